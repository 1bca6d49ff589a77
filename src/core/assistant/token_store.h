#pragma once

#include <QString>

// The bearer token of the local assistant endpoint. It is a secret: it lives
// only in an owner-only file in the state folder, never in the settings store
// and never in a log line.
namespace assistant_token {

inline constexpr const char* TOKEN_FILENAME = "mcp_token.json";

// The token file in the state folder.
QString default_path();

// 32 random bytes from the system's secure source, URL-safe Base64 without
// padding (43 characters).
QString generate();

// The stored token when the file holds a non-empty one; otherwise a new one,
// written first. Empty only when the new token cannot be written.
QString get_or_create_token(const QString& path = default_path());

// Always a new token, written at once; a running server keeps its own until
// it is started again. Empty when it cannot be written.
QString regenerate_token(const QString& path = default_path());

// The token the file holds, or empty for a missing, unreadable or malformed
// file.
QString read_token(const QString& path = default_path());

} // namespace assistant_token
