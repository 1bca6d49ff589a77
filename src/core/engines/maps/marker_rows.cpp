/*
 * Turns marker rows into GeoJSON text and back, and supplies their colours, labels and drawing
 * order. Writing builds ordered member lists and hands them to JsonWriter, which recurses by
 * variant type; reading runs JsonReader over the whole text, then row_of picks the point features
 * out of the resulting tree. Bad JSON, an unsupported root or an exceeded limit throws
 * GeoJsonError and yields no rows, whereas a single unusable feature is silently left out. The
 * small type tests between the two halves rely on JsonReader producing only a few variant types.
 */
#include "core/engines/maps/marker_rows.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace maps {

namespace {

// ---- writing ---------------------------------------------------------------

// The shortest text that reads back to the same double, laid out as the
// common scripting-language form: fixed for exponents -4 to 15 with ".0" on
// whole values, else d.ddde+XX (0.00005 is 5e-05).
QString float_text(double value)
{
    // signbit tells -0.0 from 0.0, which compare equal.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    // Ample for the shortest form of a double, which needs at most 24 characters.
    char buffer[64];
    // Without a precision argument to_chars gives the shortest digits that round-trip, whatever
    // the locale; the rest only rearranges those digits around the exponent.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc())
        return QStringLiteral("0.0");
    const std::string_view text(buffer, size_t(end - buffer));
    const size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    // to_chars writes the exponent with a sign and at least two digits, as in e+02; stoi accepts
    // the plus.
    const int exponent = std::stoi(std::string(text.substr(e + 1)));
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    // With the point dropped the value is its digits, read as d.ddd, times 10^exponent: 1234.5 has
    // digits 12345 and exponent 3.
    std::string digits;
    for (const char c : mantissa)
        if (c != '.')
            digits += c;
    std::string out;
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            // 0.00123 has digits 123 and exponent -3, so two zeros go between the point and the
            // digits.
            out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        } else if (size_t(exponent) + 1 >= digits.size()) {
            // 1500 has digits 15 and exponent 3, so 3 + 1 - 2 = 2 zeros are added before the ".0".
            out = digits + std::string(size_t(exponent) + 1 - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        // At least two exponent digits: e-05, not e-5.
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

// Escapes what JSON forbids inside a string: the quote, the backslash and everything below 0x20,
// with the short forms where JSON has them.
QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c; // not escaped: the file is UTF-8
        }
    }
    out += QLatin1Char('"');
    return out;
}

using Members = QList<std::pair<QString, QVariant>>;

// Appends JSON text to m_out while walking a variant. Each nested value is written one depth
// further in, and a closing bracket returns to the depth of its opener; the caller collects the
// text once with take.
class JsonWriter
{
public:
    // A negative indent counts as 0: lines still break, but without leading spaces.
    explicit JsonWriter(int indent) : m_indent(std::max(indent, 0)) {}

    // Members of an ordered object travel as a variant of their own type.
    void value(const QVariant& v, int depth)
    {
        // Must come before the switch: this type is not one of Qt's built-in ids and would fall to
        // the default, which writes a quoted string.
        if (v.metaType() == QMetaType::fromType<Members>()) {
            object(*static_cast<const Members*>(v.constData()), depth);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            m_out += QLatin1String("null");
            return;
        case QMetaType::Bool:
            m_out += v.toBool() ? QLatin1String("true") : QLatin1String("false");
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            m_out += v.toString();
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // JSON has no NaN or infinity, so they are written as null.
            m_out += std::isfinite(d) ? float_text(d) : QStringLiteral("null");
            return;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            array(v.toList(), depth);
            return;
        case QMetaType::QVariantMap: {
            const QVariantMap map = v.toMap();
            // QVariantMap iterates by key, so these members come out sorted, unlike those of a
            // Members object.
            QList<std::pair<QString, QVariant>> members;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                members.append({it.key(), it.value()});
            object(members, depth);
            return;
        }
        default:
            // Other types go through their text form, which is empty if QVariant cannot convert
            // them.
            m_out += quoted(v.toString());
        }
    }

    void array(const QVariantList& items, int depth)
    {
        if (items.isEmpty()) {
            m_out += QLatin1String("[]");
            return;
        }
        m_out += QLatin1Char('[');
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i)
                m_out += QLatin1Char(',');
            newline(depth + 1);
            value(items[i], depth + 1);
        }
        newline(depth);
        m_out += QLatin1Char(']');
    }

    // Members in the order given.
    void object(const Members& members, int depth)
    {
        if (members.isEmpty()) {
            m_out += QLatin1String("{}");
            return;
        }
        m_out += QLatin1Char('{');
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i)
                m_out += QLatin1Char(',');
            newline(depth + 1);
            m_out += quoted(members[i].first);
            m_out += QLatin1String(": ");
            value(members[i].second, depth + 1);
        }
        newline(depth);
        m_out += QLatin1Char('}');
    }

    // Moves the text out, so the writer is spent afterwards.
    QString take() { return std::move(m_out); }

private:
    void newline(int depth)
    {
        m_out += QLatin1Char('\n');
        m_out += QString(qsizetype(depth) * m_indent, QLatin1Char(' '));
    }

    int m_indent;
    QString m_out;
};

// ---- reading ---------------------------------------------------------------

// A strict JSON reader into variants that keeps what Qt's own reader folds
// away: a literal written 3.0 or 1e2 stays a double, only 3 is an integer
// (qlonglong). Objects become QVariantMap (a repeated key: the last wins).
class JsonReader
{
public:
    explicit JsonReader(const QString& text) : m_text(text) {}

    // Reads one value with optional whitespace around it; anything left over is an error.
    QVariant document()
    {
        skip_space();
        QVariant v = value(0);
        skip_space();
        if (m_at < m_text.size())
            fail(QStringLiteral("extra data"));
        return v;
    }

private:
    // Bounds the recursion through value, object and array, so deeply nested text ends in an error
    // rather than exhausting the stack.
    static constexpr int MAX_DEPTH = 256;

    [[noreturn]] void fail(const QString& what) const
    {
        throw GeoJsonError(QStringLiteral("not valid JSON: %1 at character %2").arg(what).arg(m_at));
    }

    bool at_end() const { return m_at >= m_text.size(); }
    // A null character stands for the end of the text, so callers can compare without testing
    // at_end; it equals none of the characters they look for.
    QChar peek() const { return at_end() ? QChar() : m_text.at(m_at); }

    void skip_space()
    {
        while (!at_end()) {
            const char16_t c = m_text.at(m_at).unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_at;
        }
    }

    bool take_word(QLatin1String word)
    {
        // mid clips at the end of the text, so a word cut short simply does not match.
        if (QStringView(m_text).mid(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    // The first character decides the type; each branch starts at that character and leaves m_at
    // just past its value.
    QVariant value(int depth)
    {
        if (depth > MAX_DEPTH)
            fail(QStringLiteral("nesting too deep"));
        if (at_end())
            fail(QStringLiteral("expecting value"));
        const char16_t c = peek().unicode();
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"')
            return string();
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return number();
        if (take_word(QLatin1String("true")))
            return true;
        if (take_word(QLatin1String("false")))
            return false;
        if (take_word(QLatin1String("null")))
            return QVariant::fromValue(nullptr);
        fail(QStringLiteral("expecting value"));
    }

    QVariant object(int depth)
    {
        ++m_at;
        QVariantMap map;
        skip_space();
        if (peek() == u'}') {
            ++m_at;
            return map;
        }
        for (;;) {
            skip_space();
            if (peek() != u'"')
                fail(QStringLiteral("expecting property name enclosed in double quotes"));
            const QString key = string();
            skip_space();
            if (peek() != u':')
                fail(QStringLiteral("expecting ':' delimiter"));
            ++m_at;
            skip_space();
            map.insert(key, value(depth + 1));
            skip_space();
            // After a comma the loop requires another name, so a trailing comma fails.
            if (peek() == u',') {
                ++m_at;
                continue;
            }
            if (peek() == u'}') {
                ++m_at;
                return map;
            }
            fail(QStringLiteral("expecting ',' delimiter"));
        }
    }

    QVariant array(int depth)
    {
        ++m_at;
        QVariantList list;
        skip_space();
        if (peek() == u']') {
            ++m_at;
            return list;
        }
        for (;;) {
            skip_space();
            list.append(value(depth + 1));
            skip_space();
            // A trailing comma fails here too, as value does not accept the closing bracket.
            if (peek() == u',') {
                ++m_at;
                continue;
            }
            if (peek() == u']') {
                ++m_at;
                return list;
            }
            fail(QStringLiteral("expecting ',' delimiter"));
        }
    }

    int hex4()
    {
        if (m_at + 4 > m_text.size())
            fail(QStringLiteral("invalid \\uXXXX escape"));
        bool ok = false;
        const int code = QStringView(m_text).mid(m_at, 4).toInt(&ok, 16);
        // toInt accepts a sign, which JSON does not allow here.
        if (!ok || QStringView(m_text).mid(m_at, 4).startsWith(u'-') ||
            QStringView(m_text).mid(m_at, 4).startsWith(u'+'))
            fail(QStringLiteral("invalid \\uXXXX escape"));
        m_at += 4;
        return code;
    }

    QString string()
    {
        ++m_at;
        QString out;
        for (;;) {
            if (at_end())
                fail(QStringLiteral("unterminated string"));
            const QChar c = m_text.at(m_at++);
            if (c == u'"')
                return out;
            // JSON wants control characters escaped, so a raw line break or tab inside a string is
            // an error.
            if (c.unicode() < 0x20)
                fail(QStringLiteral("invalid control character"));
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (at_end())
                fail(QStringLiteral("unterminated string"));
            switch (m_text.at(m_at++).unicode()) {
            case u'"':
                out += u'"';
                break;
            case u'\\':
                out += u'\\';
                break;
            case u'/':
                out += u'/';
                break;
            case u'b':
                out += u'\b';
                break;
            case u'f':
                out += u'\f';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'u':
                // One UTF-16 unit per escape; a surrogate pair written as two escapes joins up in
                // the QString.
                out += QChar(char16_t(hex4()));
                break;
            default:
                // Steps back so that the reported position is that of the offending character.
                --m_at;
                fail(QStringLiteral("invalid \\escape"));
            }
        }
    }

    QVariant number()
    {
        const qsizetype start = m_at;
        // Skips a run of digits and returns its length, 0 meaning there was none.
        const auto digits = [this] {
            const qsizetype from = m_at;
            while (!at_end() && peek() >= u'0' && peek() <= u'9')
                ++m_at;
            return m_at - from;
        };
        if (peek() == u'-')
            ++m_at;
        // A leading zero stands alone: in 012 the number ends after the 0, and the caller then
        // fails on the 1.
        if (peek() == u'0')
            ++m_at;
        else if (digits() == 0)
            fail(QStringLiteral("expecting value"));
        bool integral = true;
        if (peek() == u'.') {
            ++m_at;
            integral = false;
            if (digits() == 0)
                fail(QStringLiteral("expecting digits after the point"));
        }
        if (peek() == u'e' || peek() == u'E') {
            ++m_at;
            integral = false;
            if (peek() == u'+' || peek() == u'-')
                ++m_at;
            if (digits() == 0)
                fail(QStringLiteral("expecting exponent digits"));
        }
        const QStringView literal = QStringView(m_text).mid(start, m_at - start);
        // Only literals without point or exponent can be integers; one beyond the 64-bit range
        // falls through and is read as a double.
        if (integral) {
            bool ok = false;
            const qlonglong n = literal.toLongLong(&ok);
            if (ok)
                return n;
        }
        return literal.toDouble();
    }

    // A reference, so the text must outlive the reader.
    const QString& m_text;
    qsizetype m_at = 0;
};

bool is_map(const QVariant& v) { return v.typeId() == QMetaType::QVariantMap; }
bool is_list(const QVariant& v) { return v.typeId() == QMetaType::QVariantList; }
bool is_text(const QVariant& v) { return v.typeId() == QMetaType::QString; }
// JsonReader produces no other integer type, so testing for LongLong is enough.
bool is_integer(const QVariant& v) { return v.typeId() == QMetaType::LongLong; }
bool is_number(const QVariant& v) { return is_integer(v) || v.typeId() == QMetaType::Double; }

// Absent, null, false, 0, "", [] and {} count as nothing.
bool is_falsy(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Bool:
        return !v.toBool();
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble() == 0;
    case QMetaType::QString:
        return v.toString().isEmpty();
    case QMetaType::QVariantList:
        return v.toList().isEmpty();
    case QMetaType::QVariantMap:
        return v.toMap().isEmpty();
    default:
        return false;
    }
}

// A number, or a text holding one; never true/false, never NaN or infinite.
std::optional<double> coordinate(const QVariant& v)
{
    double number = 0;
    if (is_number(v)) {
        number = v.toDouble();
    } else if (is_text(v)) {
        bool ok = false;
        number = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

QString compact(const QVariant& v)
{
    JsonWriter writer(0);
    writer.value(v, 0);
    // Indent 0 still leaves line breaks; those inside strings are already written as escapes, so
    // removing the raw ones touches layout only.
    return writer.take().remove(QLatin1Char('\n'));
}

// Texts as they are; other values as their JSON text.
QString text_of(const QVariant& v) { return is_text(v) ? v.toString() : compact(v); }

// Takes an integer or a text of plain digits with an optional minus. A double such as 2.0 is
// refused, as is anything outside the range of int.
std::optional<int> order_of(const QVariant& v)
{
    qint64 value = 0;
    if (is_integer(v)) {
        value = v.toLongLong();
    } else if (is_text(v)) {
        static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
        const QString text = v.toString();
        if (!whole.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        // The pattern admits any number of digits, so the conversion can still overflow.
        value = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Builds a row from one element, or none unless it has a Point geometry with two usable
// coordinates. The element's own "type" is not looked at.
std::optional<MarkerRow> row_of(const QVariant& element, qsizetype position)
{
    if (!is_map(element))
        return std::nullopt;
    const QVariantMap feature = element.toMap();
    const QVariant geometry_value = feature.value(QStringLiteral("geometry"));
    if (!is_map(geometry_value))
        return std::nullopt;
    const QVariantMap geometry = geometry_value.toMap();
    const QVariant type = geometry.value(QStringLiteral("type"));
    if (!is_text(type) || type.toString() != QLatin1String("Point"))
        return std::nullopt;
    const QVariant coordinates_value = geometry.value(QStringLiteral("coordinates"));
    if (!is_list(coordinates_value))
        return std::nullopt;
    const QVariantList coordinates = coordinates_value.toList();
    if (coordinates.size() < 2)
        return std::nullopt;
    // GeoJSON puts longitude first; an altitude after the pair is ignored.
    const std::optional<double> lon = coordinate(coordinates.at(0));
    const std::optional<double> lat = coordinate(coordinates.at(1));
    if (!lon || !lat)
        return std::nullopt;
    const QVariant properties_value = feature.value(QStringLiteral("properties"));
    // Missing or malformed properties do not cost the row; it gets the defaults below.
    const QVariantMap properties = is_map(properties_value) ? properties_value.toMap() : QVariantMap();

    MarkerRow row;
    row.lon = lon;
    row.lat = lat;
    const QVariant label = properties.value(QStringLiteral("label"));
    const QVariant name = properties.value(QStringLiteral("name"));
    // The label wins over the name, but a falsy one such as "" or 0 gives way to it.
    row.label = !is_falsy(label) ? text_of(label) : !is_falsy(name) ? text_of(name) : QString();
    const QVariant color = properties.value(QStringLiteral("color"));
    row.color = is_falsy(color) ? QString() : text_of(color);
    // Without a usable order the feature's place in the list is taken, capped at 2^30 so that it
    // fits an int.
    row.order =
        order_of(properties.value(QStringLiteral("order"))).value_or(int(std::min<qsizetype>(position, 1 << 30)));
    if (const QVariant tags = properties.value(QStringLiteral("tags")); is_list(tags))
        row.tags = tags.toList();
    return row;
}

} // namespace

const QStringList& marker_colors()
{
    static const QStringList colors{QStringLiteral("#D32F2F"), QStringLiteral("#1976D2"), QStringLiteral("#388E3C"),
                                    QStringLiteral("#F57C00"), QStringLiteral("#7B1FA2"), QStringLiteral("#00838F")};
    return colors;
}

QString color_for_index(qsizetype index)
{
    const qsizetype n = marker_colors().size();
    // The second modulo keeps negative indexes in range: with 6 colours, index -1 leaves -1, then
    // 5.
    return marker_colors().at(((index % n) + n) % n);
}

// The index counts from 0 and the label from 1, so index 0 is "Location Pin 1".
QString default_label(qsizetype index) { return QStringLiteral("Location Pin %1").arg(index + 1); }

// Sorts a copy and pairs each row with its index in rows, so a caller can trace it back to its
// place.
QList<std::pair<qsizetype, MarkerRow>> ordered(const QList<MarkerRow>& rows)
{
    QList<std::pair<qsizetype, MarkerRow>> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        out.append({i, rows[i]});
    // Rows with an order come first, ascending, and those without follow. The stable sort keeps
    // ties in list order: orders 2, none, 1, 2 give positions 2, 0, 3, 1.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const std::optional<int>& x = a.second.order;
        const std::optional<int>& y = b.second.order;
        if (x.has_value() != y.has_value())
            return x.has_value();
        // Both are set or both are empty here; two empty ones must compare as equal for the
        // ordering to be strict.
        return x && *x < *y;
    });
    return out;
}

QList<LonLat> connector_points(const QList<MarkerRow>& rows)
{
    QList<LonLat> points;
    for (const auto& [position, row] : ordered(rows))
        if (row.has_position())
            points.append({*row.lon, *row.lat});
    // A line needs two ends, so a single point yields none.
    if (points.size() < 2)
        points.clear();
    return points;
}

QString markers_to_geojson(const QList<MarkerRow>& rows, int indent)
{
    QVariantList features;
    for (const MarkerRow& row : rows) {
        // Rows without a finite position are dropped, so the text may hold fewer features than
        // there are rows.
        if (!row.has_position() || !std::isfinite(*row.lon) || !std::isfinite(*row.lat))
            continue;
        // Members keeps the order written here; a QVariantMap would sort the names.
        const Members geometry{{QStringLiteral("type"), QStringLiteral("Point")},
                               {QStringLiteral("coordinates"), QVariantList{*row.lon, *row.lat}}};
        const Members properties{{QStringLiteral("label"), row.label},
                                 {QStringLiteral("color"), row.color},
                                 {QStringLiteral("order"), row.order.value_or(0)},
                                 {QStringLiteral("tags"), row.tags}};
        // fromValue stores the Members type itself, which is what JsonWriter::value tests for.
        const Members feature{{QStringLiteral("type"), QStringLiteral("Feature")},
                              {QStringLiteral("geometry"), QVariant::fromValue(geometry)},
                              {QStringLiteral("properties"), QVariant::fromValue(properties)}};
        features.append(QVariant::fromValue(feature));
    }
    JsonWriter writer(indent);
    writer.object(
        {{QStringLiteral("type"), QStringLiteral("FeatureCollection")}, {QStringLiteral("features"), features}}, 0);
    return writer.take();
}

QString too_large_message()
{
    return QStringLiteral("the file is larger than the limit of %1 MB").arg(MAX_GEOJSON_BYTES / (1024 * 1024));
}

QString too_many_points_message()
{
    return QStringLiteral("the file holds more than %1 points, the limit for one map").arg(MAX_GEOJSON_POINTS);
}

// Accepts three roots: a FeatureCollection, a lone Feature, and a bare Point, which is wrapped in
// a Feature so that row_of can handle all three alike.
QList<MarkerRow> geojson_to_markers(const QString& text)
{
    // A character is at least one byte of the file it came from.
    if (text.size() > MAX_GEOJSON_BYTES)
        throw GeoJsonError(too_large_message());
    const QVariant document = JsonReader(text).document();
    if (!is_map(document))
        throw GeoJsonError(QStringLiteral("not a GeoJSON object"));
    const QVariantMap root = document.toMap();
    const QVariant type = root.value(QStringLiteral("type"));
    const QString kind = is_text(type) ? type.toString() : QString();
    QVariantList features;
    if (is_text(type) && kind == QLatin1String("FeatureCollection")) {
        const QVariant member = root.value(QStringLiteral("features"));
        // A missing, null or empty features member means no rows, not an error.
        if (!is_falsy(member)) {
            if (!is_list(member))
                throw GeoJsonError(QStringLiteral("features must be a list"));
            features = member.toList();
        }
    } else if (is_text(type) && kind == QLatin1String("Feature")) {
        features.append(root);
    } else if (is_text(type) && kind == QLatin1String("Point")) {
        features.append(
            QVariantMap{{QStringLiteral("type"), QStringLiteral("Feature")}, {QStringLiteral("geometry"), root}});
    } else {
        // A type that is present but not text is shown as its JSON, such as 5; a missing one shows
        // as empty.
        const QString shown = type.isValid() && !is_text(type) ? compact(type) : kind;
        throw GeoJsonError(QStringLiteral("unsupported GeoJSON type: '%1'").arg(shown));
    }
    QList<MarkerRow> rows;
    for (qsizetype i = 0; i < features.size(); ++i)
        if (std::optional<MarkerRow> row = row_of(features.at(i), i)) {
            // Counts the rows kept, not the features seen, and throws before one over the limit is
            // added.
            if (rows.size() == MAX_GEOJSON_POINTS)
                throw GeoJsonError(too_many_points_message());
            rows.append(std::move(*row));
        }
    return rows;
}

} // namespace maps
