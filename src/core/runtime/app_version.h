/*
 * Exposes the build's version text and a three-number form whose array comparison puts {1, 10, 0}
 * above {1, 9, 9}.
 */
#pragma once

#include <QString>

#include <array>
#include <stdexcept>

inline constexpr const char* APP_VERSION = QH_APP_VERSION;

using VersionTriple = std::array<int, 3>;

class VersionParseError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// "v1.2.3" -> {1, 2, 3}; throws VersionParseError for anything else.
VersionTriple parse_version(const QString& text);
