/*
 * Turns transcript bytes into text and provides the line splitting and blank trimming that the
 * readers share. A byte order mark selects the decoding; detection_head() applies the same marks
 * but returns bytes for the content tests. The functions keep no state.
 */
#include "core/engines/transcript/transcript_text.h"

#include <QStringDecoder>

namespace qh::transcript::transcript_text {

namespace {

bool starts_with(const QByteArray& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    // Bytes are compared as unsigned because plain char may be signed, and 0xEF would then never
    // match.
    qsizetype i = 0;
    for (unsigned char b : mark)
        if (static_cast<unsigned char>(bytes[i++]) != b)
            return false;
    return true;
}

QString decode_with(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString decode(const QByteArray& bytes)
{
    if (starts_with(bytes, {0xEF, 0xBB, 0xBF}))
        return decode_with(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (starts_with(bytes, {0xFF, 0xFE}))
        return decode_with(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (starts_with(bytes, {0xFE, 0xFF}))
        return decode_with(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    return QString::fromLatin1(bytes);
}

QByteArray detection_head(const QByteArray& head)
{
    if (starts_with(head, {0xEF, 0xBB, 0xBF}))
        return head.sliced(3);
    if (starts_with(head, {0xFF, 0xFE}) || starts_with(head, {0xFE, 0xFF}))
        return decode(head).toLatin1();
    return head;
}

QStringList split_lines(const QString& text)
{
    QString normal = text;
    // CR LF must go first, or each pair would become two line ends. "a\r\nb" gives two entries;
    // text ending in a line end gives a last empty one.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

bool is_space(QChar c)
{
    const char16_t u = c.unicode();
    // Spelled out because QChar::isSpace() does not count U+001C to U+001F.
    if (u < 0x100)
        return (u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x20) || u == 0x85 || u == 0xA0;
    return c.isSpace();
}

QString strip(const QString& s) { return lstrip(rstrip(s)); }

QString rstrip(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && is_space(s[end - 1]))
        --end;
    return s.left(end);
}

QString lstrip(const QString& s)
{
    qsizetype start = 0;
    while (start < s.size() && is_space(s[start]))
        ++start;
    return s.mid(start);
}

} // namespace qh::transcript::transcript_text
