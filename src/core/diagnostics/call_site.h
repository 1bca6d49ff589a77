#pragma once

// Where a call came from, filled in by default arguments. Built on the
// compiler's own builtins rather than std::source_location, which libstdc++
// 12 offers only to compilers with __builtin_source_location (so clang 14's
// tooling could not read any file that included it).
struct CallSite
{
    const char* function = "";
    int line = 0;

    static constexpr CallSite current(const char* function = __builtin_FUNCTION(), int line = __builtin_LINE())
    {
        return CallSite{function, line};
    }
    const char* function_name() const { return function; }
};
