#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// JSON text with the keys in the order written. Compact form puts a space
// after every comma and colon and writes every non-ASCII character as a \u
// escape, so the text a report's size cap measures is byte for byte the
// text that is sent; the indented form (two spaces) is for reading.
class JsonWriter
{
public:
    enum class Style { Compact, Indented };

    explicit JsonWriter(Style style = Style::Compact) : m_style(style) {}

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(const QString& name);
    void string(const QString& text);
    void number(qint64 value);
    void boolean(bool value);
    void null();
    // Any value; objects inside it keep QJsonObject's (sorted) key order.
    void value(const QJsonValue& v);

    const QByteArray& text() const { return m_out; }

private:
    void before_value();
    void newline();

    Style m_style;
    QByteArray m_out;
    struct Level
    {
        bool first = true;
        bool array = false;
    };
    QList<Level> m_levels;
    bool m_after_key = false;
};
