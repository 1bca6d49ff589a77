/*
 * Hands the arguments to run_application and returns its result as the exit code.
 */
#include "app/app_entry.h"

int main(int argc, char** argv) { return run_application(argc, argv); }
