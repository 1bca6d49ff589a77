#pragma once

#include <functional>

// Work the shared main runs after the benchmarks, while the application
// still exists (state a benchmark keeps for the whole run: windows, case
// folders), in the reverse order it was given.
void run_when_benchmarks_end(std::function<void()> work);
