#pragma once

// Where a call came from, filled in by a default argument.
//
// libstdc++ 12 offers std::source_location only to compilers that provide
// it a builtin, which clang 14 lacks, so clang's tooling could not read any
// file including this header. Tooling runs define
// QH_TOOLING_WITHOUT_SOURCE_LOCATION (see .clang-tidy) and get a stand-in
// that names no caller; every build uses the real one.
#ifndef QH_TOOLING_WITHOUT_SOURCE_LOCATION
#include <source_location>

using CallSite = std::source_location;
#else
struct CallSite
{
    static constexpr CallSite current() { return {}; }
    constexpr const char* function_name() const { return ""; }
    constexpr unsigned line() const { return 0; }
};
#endif
