#pragma once

#include "core/engines/ocr/word.h"

#include <QByteArray>

namespace ocr {

inline constexpr int FORMAT_VERSION = 1;
inline constexpr int COORD_PLACES = 2;

// The stored form of a page's words: compact UTF-8 JSON
// {"v":1,"w":[[text,x0,y0,x1,y1,confidence],...]}, numbers to 2 places.
QByteArray encode_words(const Words& words);
// Anything unreadable (bad UTF-8 or JSON, another version, a short entry, a
// value that is not a number) reads as an empty page; never throws.
Words decode_words(const QByteArray& data);

} // namespace ocr
