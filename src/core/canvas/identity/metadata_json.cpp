#include "core/canvas/identity/metadata_json.h"

#include <QString>
#include <QVariantList>

#include <cmath>

namespace metadata_json {

namespace {

// Far below Qt's own limit; a deeper document is left to QJsonDocument.
constexpr int MAX_DEPTH = 64;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict JSON (RFC 8259) over one buffer; false means "not read here".
class Reader
{
public:
    explicit Reader(QByteArrayView text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool top_object(QVariantMap& out)
    {
        skip_space();
        if (m_at == m_end || *m_at != '{' || !object(out, 1))
            return false;
        skip_space();
        return m_at == m_end;
    }

private:
    void skip_space()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }
    bool take(char c)
    {
        skip_space();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // At '{'.
    bool object(QVariantMap& out, int depth)
    {
        ++m_at;
        skip_space();
        if (m_at < m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        while (true) {
            skip_space();
            QString key;
            if (m_at == m_end || *m_at != '"' || !string(key) || !take(':'))
                return false;
            QVariant value;
            if (!read_value(value, depth))
                return false;
            // A repeated key keeps its last value, as Qt's parser does.
            out.insert(key, value);
            skip_space();
            if (m_at == m_end)
                return false;
            if (*m_at == ',') {
                ++m_at;
                continue;
            }
            if (*m_at != '}')
                return false;
            ++m_at;
            return true;
        }
    }

    // At '['.
    bool array(QVariantList& out, int depth)
    {
        ++m_at;
        skip_space();
        if (m_at < m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        while (true) {
            QVariant value;
            if (!read_value(value, depth))
                return false;
            out.append(value);
            skip_space();
            if (m_at == m_end)
                return false;
            if (*m_at == ',') {
                ++m_at;
                continue;
            }
            if (*m_at != ']')
                return false;
            ++m_at;
            return true;
        }
    }

    bool read_value(QVariant& out, int depth)
    {
        skip_space();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{': {
            if (depth >= MAX_DEPTH)
                return false;
            QVariantMap map;
            if (!object(map, depth + 1))
                return false;
            out = std::move(map);
            return true;
        }
        case '[': {
            if (depth >= MAX_DEPTH)
                return false;
            QVariantList list;
            if (!array(list, depth + 1))
                return false;
            out = std::move(list);
            return true;
        }
        case '"': {
            QString text;
            if (!string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return word("true");
        case 'f':
            out = false;
            return word("false");
        case 'n':
            out = QVariant::fromValue(nullptr);
            return word("null");
        default:
            return number(out);
        }
    }

    bool word(QByteArrayView expected)
    {
        if (m_end - m_at < expected.size() || QByteArrayView(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    // Appends the raw run [from, to) as UTF-8; false for bad UTF-8.
    static bool append_run(QString& out, const char* from, const char* to, bool high)
    {
        const QByteArrayView run(from, to - from);
        if (high && !run.isValidUtf8())
            return false;
        out += high ? QString::fromUtf8(run) : QString::fromLatin1(run);
        return true;
    }

    // At '"'.
    bool string(QString& out)
    {
        ++m_at;
        const char* run = m_at;
        bool high = false;
        bool escaped = false;
        while (m_at < m_end) {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                if (!escaped) {
                    const QByteArrayView text(run, m_at - run);
                    if (high && !text.isValidUtf8())
                        return false;
                    out = high ? QString::fromUtf8(text) : QString::fromLatin1(text);
                } else if (!append_run(out, run, m_at, high)) {
                    return false;
                }
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                high = true;
                ++m_at;
                continue;
            }
            if (c != '\\') {
                ++m_at;
                continue;
            }
            if (!append_run(out, run, m_at, high) || m_end - m_at < 2)
                return false;
            escaped = true;
            high = false;
            const char kind = m_at[1];
            m_at += 2;
            switch (kind) {
            case '"':
            case '\\':
            case '/':
                out += QLatin1Char(kind);
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                if (m_end - m_at < 4)
                    return false;
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hex_value(m_at[i]);
                    if (digit < 0)
                        return false;
                    code = code * 16 + digit;
                }
                m_at += 4;
                // Surrogates (paired or lone) and NUL are left to Qt.
                if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                    return false;
                out += QChar(char16_t(code));
                break;
            }
            default:
                return false;
            }
            run = m_at;
        }
        return false;
    }

    bool number(QVariant& out)
    {
        const char* start = m_at;
        if (m_at < m_end && *m_at == '-')
            ++m_at;
        if (m_at < m_end && *m_at == '0') {
            ++m_at;
        } else {
            if (m_at == m_end || !is_digit(*m_at))
                return false;
            while (m_at < m_end && is_digit(*m_at))
                ++m_at;
        }
        bool integer = true;
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            if (m_at == m_end || !is_digit(*m_at))
                return false;
            while (m_at < m_end && is_digit(*m_at))
                ++m_at;
            integer = false;
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (m_at == m_end || !is_digit(*m_at))
                return false;
            while (m_at < m_end && is_digit(*m_at))
                ++m_at;
            integer = false;
        }
        const QByteArrayView text(start, m_at - start);
        bool ok = false;
        if (integer) {
            const qlonglong n = text.toLongLong(&ok);
            if (ok) {
                out = n;
                return true;
            }
        }
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        // A whole number a qlonglong holds comes back as one (1.0, 1e2,
        // -0.0), as Qt gives it.
        constexpr double LIMIT = 9223372036854775808.0; // 2^63
        if (d == std::trunc(d) && d >= -LIMIT && d < LIMIT)
            out = qlonglong(d);
        else
            out = d;
        return true;
    }

    const char* m_at;
    const char* m_end;
};

} // namespace

std::optional<QVariantMap> parse_object(QByteArrayView utf8)
{
    QVariantMap out;
    Reader reader(utf8);
    if (!reader.top_object(out))
        return std::nullopt;
    return out;
}

} // namespace metadata_json
