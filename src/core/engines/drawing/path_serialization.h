#pragma once

#include <QPainterPath>
#include <QString>
#include <QVariant>

// Painter paths stored as base64 text of their Qt stream form. The text comes
// from project files and the clipboard, so it is untrusted: it is bounded in
// size and element count and checked for a well-formed element sequence before
// Qt decodes it.
namespace path_serialization {

// Longest stored text accepted (base64 characters).
inline constexpr qsizetype MAX_PATH_BLOB_CHARS = 8 * 1024 * 1024;
// Most elements a stored path may hold.
inline constexpr qint32 MAX_PATH_ELEMENTS = 200000;

// Base64 of the path's Qt stream form (default stream version).
QString serialize_painter_path(const QPainterPath& path);

// The stored path, or an empty path for no value, empty or oversized text,
// bad base64 or a malformed or truncated blob (logged as a warning). Never throws.
QPainterPath deserialize_painter_path(const QVariant& stored);

} // namespace path_serialization

using path_serialization::deserialize_painter_path;
using path_serialization::serialize_painter_path;
