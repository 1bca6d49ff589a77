/*
 * Writes a page's words as compact JSON by hand and reads them back through Qt's JSON parser. The
 * writer controls number formatting and escaping itself, so equal words give equal bytes. The
 * reader checks encoding, syntax, version and entry shape in that order, and gives up with an
 * empty list at the first mismatch.
 */
#include "core/engines/ocr/word_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>

namespace ocr {

namespace {

void append_number(QByteArray& out, double value)
{
    // JSON has no notation for NaN or infinity, so they are stored as 0.
    if (!std::isfinite(value))
        value = 0.0;
    const double scale = std::pow(10.0, COORD_PLACES);
    double rounded = std::nearbyint(value * scale) / scale;
    // -0.001 rounds to negative zero, which compares equal to 0.0 and is replaced here by the
    // positive one.
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.0"
    QByteArray text = QByteArray::number(rounded, 'g', QLocale::FloatingPointShortest);
    // Whole numbers keep a decimal part, so 12 is written as 12.0; text with an exponent is
    // already a valid JSON number.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    out += text;
}

void append_string(QByteArray& out, const QString& text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, UTF-8 bytes above 0x7F are negative and would pass the control
        // character test below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

QByteArray encode_words(const Words& words)
{
    QByteArray out = "{\"v\":" + QByteArray::number(FORMAT_VERSION) + ",\"w\":[";
    bool first = true;
    for (const Word& w : words) {
        if (!first)
            out += ',';
        first = false;
        out += '[';
        append_string(out, w.text);
        for (const double v : {w.x0, w.y0, w.x1, w.y1, w.confidence}) {
            out += ',';
            append_number(out, v);
        }
        out += ']';
    }
    out += "]}";
    return out;
}

Words decode_words(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    // Stateless makes a sequence cut off at the end count as an error. Decoding happens on
    // conversion to QString, so that must come before hasError().
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(data));
    if (utf8.hasError())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("v"));
    if (!version.isDouble() || version.toDouble() != FORMAT_VERSION)
        return {};
    const QJsonValue entries = root.value(QStringLiteral("w"));
    if (entries.isUndefined())
        return {};
    if (!entries.isArray())
        return {};
    // One bad entry discards the whole page, including words already read, so callers don't get a
    // partial list.
    Words words;
    for (const QJsonValue& entry : entries.toArray()) {
        if (!entry.isArray())
            return {};
        const QJsonArray a = entry.toArray();
        if (a.size() < 5 || !a.at(0).isString())
            return {};
        // Checks the four coordinates and, when present, the confidence; elements after the sixth
        // are ignored.
        for (int i = 1; i < std::min<qsizetype>(a.size(), 6); ++i)
            if (!a.at(i).isDouble())
                return {};
        Word w;
        w.text = a.at(0).toString();
        w.x0 = a.at(1).toDouble();
        w.y0 = a.at(2).toDouble();
        w.x1 = a.at(3).toDouble();
        w.y1 = a.at(4).toDouble();
        // A five-element entry has no confidence and counts as fully confident.
        w.confidence = a.size() > 5 ? a.at(5).toDouble() : 1.0;
        words.append(w);
    }
    return words;
}

} // namespace ocr
