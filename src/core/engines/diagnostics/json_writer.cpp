/*
 * Builds JSON text by appending to one buffer, with a stack holding one level per open container.
 * Each write first passes through before_value, which alone decides on commas and line breaks from
 * the top level's first flag and from m_after_key. The caller supplies the structure: each begin
 * needs its matching end, and inside an object a key must precede each value.
 */
#include "core/engines/diagnostics/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void append_escaped(QByteArray& out, const QString& text)
{
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20 || u > 0x7e) {
                // UTF-16 units, so characters beyond the first plane come out
                // as their surrogate pair, as JSON wants.
                out += "\\u";
                out += hex[(u >> 12) & 0xf];
                out += hex[(u >> 8) & 0xf];
                out += hex[(u >> 4) & 0xf];
                out += hex[u & 0xf];
            } else {
                out += char(u);
            }
        }
    }
    out += '"';
}

} // namespace

// Indents by the levels open at the time of the call, so two open containers give four spaces. The
// end methods drop their level first, which lines the closing bracket up with its opening line.
void JsonWriter::newline()
{
    if (m_style != Style::Indented)
        return;
    m_out += '\n';
    m_out += QByteArray(2 * m_levels.size(), ' ');
}

void JsonWriter::before_value()
{
    // The key has already written the separator for this member, so its value adds none; the flag
    // is good for one value.
    if (m_after_key) {
        m_after_key = false;
        return;
    }
    if (m_levels.isEmpty())
        return;
    Level& level = m_levels.last();
    // The indented comma has no space because a line break follows at once.
    if (!level.first)
        m_out += m_style == Style::Compact ? ", " : ",";
    level.first = false;
    newline();
}

void JsonWriter::begin_object()
{
    // Must run before the new level is pushed, since the separator belongs to the enclosing
    // container.
    before_value();
    m_out += '{';
    m_levels.append({true, false});
}

void JsonWriter::end_object()
{
    // Read before the level goes: a first flag still set means nothing was written, and the
    // container closes on the same line as {}. An open level is required here.
    const bool empty = m_levels.last().first;
    m_levels.removeLast();
    if (!empty)
        newline();
    m_out += '}';
}

void JsonWriter::begin_array()
{
    before_value();
    m_out += '[';
    m_levels.append({true, true});
}

void JsonWriter::end_array()
{
    const bool empty = m_levels.last().first;
    m_levels.removeLast();
    if (!empty)
        newline();
    m_out += ']';
}

void JsonWriter::key(const QString& name)
{
    before_value();
    append_escaped(m_out, name);
    m_out += ": ";
    m_after_key = true;
}

void JsonWriter::string(const QString& text)
{
    before_value();
    append_escaped(m_out, text);
}

void JsonWriter::number(qint64 v)
{
    before_value();
    m_out += QByteArray::number(v);
}

void JsonWriter::boolean(bool v)
{
    before_value();
    m_out += v ? "true" : "false";
}

void JsonWriter::null()
{
    before_value();
    m_out += "null";
}

void JsonWriter::value(const QJsonValue& v)
{
    switch (v.type()) {
    // Undefined becomes null too, so a key is not left without a value.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        null();
        break;
    case QJsonValue::Bool:
        boolean(v.toBool());
        break;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole doubles are written as integers, 3.0 as 3; others get 17 significant digits,
        // enough to read back the same double.
        if (d == double(qint64(d))) {
            number(qint64(d));
        } else {
            before_value();
            m_out += QByteArray::number(d, 'g', 17);
        }
        break;
    }
    case QJsonValue::String:
        string(v.toString());
        break;
    case QJsonValue::Array:
        begin_array();
        for (const QJsonValue& item : v.toArray())
            value(item);
        end_array();
        break;
    case QJsonValue::Object: {
        begin_object();
        const QJsonObject object = v.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            key(it.key());
            value(it.value());
        }
        end_object();
        break;
    }
    }
}
