#pragma once

#include <QString>

#include <exception>

// Crash capture, installed once before the application object exists.
// Fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) append the
// faulting thread's stack to faulthandler.log and a block to the error log,
// using only async-signal-safe calls, then die as they would have. An
// exception nobody caught (std::terminate, or one that escaped an event
// handler) sets a flag, is logged, and is appended to the error log with a
// timestamp. Neither layer keeps the process alive that would have died.
namespace crash_capture {

inline constexpr const char* FAULT_LOG = "faulthandler.log";
inline constexpr const char* ERROR_LOG = "errors.log";

// Returns the folder; a folder or log that cannot be made leaves that layer
// off and start-up goes on.
QString install(const QString& crash_dir);

bool had_unhandled_exception();

// The hook itself, for a guard that catches what escaped an event handler:
// sets the flag, logs "Uncaught exception" and appends the block. The run
// goes on.
void record_unhandled(const QString& trace);
// The trace of an exception in the form the C++ runtime prints it.
QString trace_of(std::exception_ptr error);

} // namespace crash_capture
