/*
 * Folds ASCII text with toLower and everything else with ICU's full folding, falling back on Qt's
 * toCaseFolded when ICU reports an error.
 */
#include "core/engines/ocr/case_fold.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace ocr {

QString full_case_fold(const QString& text)
{
    if (text.isEmpty())
        return text;
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLower();
    static_assert(sizeof(UChar) == sizeof(char16_t));
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    // Folding can lengthen text, as when ß becomes ss, so the buffer starts at three units per
    // input unit.
    std::vector<UChar> buffer(std::size_t(text.size()) * 3 + 4);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(buffer.data(), int32_t(buffer.size()), source, int32_t(text.size()),
                                   U_FOLD_CASE_DEFAULT, &status);
    // On overflow ICU returns the length it needs; the status is reset because ICU functions do
    // nothing when handed a failure code.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(std::size_t(length) + 1);
        status = U_ZERO_ERROR;
        length = u_strFoldCase(buffer.data(), int32_t(buffer.size()), source, int32_t(text.size()), U_FOLD_CASE_DEFAULT,
                               &status);
    }
    if (U_FAILURE(status))
        return text.toCaseFolded();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
}

} // namespace ocr
