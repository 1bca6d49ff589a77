#pragma once

#include <QString>

namespace ocr {

// Full Unicode case folding ("Straße" and "STRASSE" fold alike), which
// QString::toCaseFolded does not do: it folds one code point to one.
QString full_case_fold(const QString& text);

} // namespace ocr
