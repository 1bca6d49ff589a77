#pragma once

#include <stdexcept>
#include <string>

// The message a call refuses its input with, or empty when it accepts it.
template <typename F>
std::string refusal(F&& call)
{
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}
