#include "core/canvas/identity/metadata_json.h"

#include <QString>
#include <QVariantList>

// On x86-64 the build turns on the reader's 16-byte string scans.
#include <rapidjson/reader.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace metadata_json {

namespace {

// Far below Qt's own limit; a deeper document is left to QJsonDocument.
constexpr int MAX_DEPTH = 64;

// Strict RFC 8259, without recursing on this thread's stack for nesting.
// Numbers come as their checked text and are converted by Qt's own
// routines: the reader's full-precision conversion (1.1.0) reads past its
// table of powers for some long mantissas with exponents near -330, and
// takes an underflow to zero that Qt refuses. Strings' UTF-8 is checked in
// the builder (to_qstring).
constexpr unsigned PARSE_FLAGS = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag |
    rapidjson::kParseIterativeFlag;

// A whole number a qlonglong holds comes back as one (1.0, 1e2, -0.0), and
// one just past its minimum saturates to it, as Qt gives them.
QVariant number_from_double(double d)
{
    constexpr double LIMIT = 9223372036854775808.0; // 2^63
    if (d == std::trunc(d) && d >= -LIMIT && d < LIMIT)
        return qlonglong(d);
    return d;
}

// Keys, and short values such as an element's name, repeat within a row and
// across rows: each is made into a QString once per thread and then shared,
// without an allocation or a conversion per occurrence. Direct-mapped and
// bounded, so a file of distinct strings only evicts.
class StringCache
{
public:
    static constexpr size_t MAX_BYTES = 32;

    // The cached string for these bytes, or nullptr.
    const QString* find(const char* text, size_t size, size_t& slot) const
    {
        slot = hash(text, size) % m_entries.size();
        const Entry& entry = m_entries[slot];
        if (entry.size == size && !entry.text.isNull() && std::memcmp(entry.bytes.data(), text, size) == 0)
            return &entry.text;
        return nullptr;
    }

    void store(size_t slot, const char* text, size_t size, const QString& value)
    {
        Entry& entry = m_entries[slot];
        std::memcpy(entry.bytes.data(), text, size);
        entry.size = size;
        entry.text = value;
    }

private:
    struct Entry
    {
        std::array<char, MAX_BYTES> bytes{};
        size_t size = 0;
        QString text;
    };

    static size_t hash(const char* text, size_t size)
    {
        size_t h = 14695981039346656037ULL;
        for (size_t i = 0; i < size; ++i)
            h = (h ^ static_cast<unsigned char>(text[i])) * 1099511628211ULL;
        return h ^ (h >> 29);
    }

    std::array<Entry, 512> m_entries;
};

// An open object or array while the reader is inside it. Frames are kept
// for the next object or array at their depth: a list's items gather in
// `items`, whose room stays, and go into a list made at its final size.
// An object's members gather in a std::map, which takes the values by move
// and is then moved whole into the QVariantMap.
struct Frame
{
    std::map<QString, QVariant> map;
    std::vector<QVariant> items;
    QString key;
    bool is_list = false;
};

// Builds the maps and lists from the reader's events. Returning false stops
// the reader, which then reports an error: the caller falls back to Qt.
class MapBuilder
{
public:
    // `frames` holds no values; kept per thread by the caller, so a parse does not
    // allocate it again.
    MapBuilder(std::vector<Frame>& frames, StringCache& strings) : m_frames(frames), m_strings(strings) {}

    // The top object, once its closing brace was read.
    QVariantMap& result() { return m_result; }
    bool done() const { return m_done; }

    bool Null() { return put(QVariant::fromValue(nullptr)); }
    bool Bool(bool b) { return put(b); }
    // Numbers arrive as text (RawNumber) only.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* text, rapidjson::SizeType size, bool)
    {
        const QByteArrayView digits(text, size);
        bool ok = false;
        if (is_integer(digits)) {
            // Up to 18 digits cannot pass a qlonglong: summed here, the same
            // value toLongLong gives (the reader has checked the grammar).
            const bool negative = digits.front() == '-';
            if (digits.size() - negative <= 18) {
                qlonglong n = 0;
                for (qsizetype i = negative; i < digits.size(); ++i)
                    n = n * 10 + (digits[i] - '0');
                return put(negative ? -n : n);
            }
            const qlonglong n = digits.toLongLong(&ok);
            if (ok)
                return put(n);
        }
        // Past a qlonglong Qt reads the digits as a double too; an
        // underflow to zero or an overflow is an error there.
        const double d = digits.toDouble(&ok);
        return ok && std::isfinite(d) && put(number_from_double(d));
    }

    bool String(const char* text, rapidjson::SizeType size, bool)
    {
        QString value;
        return shared_qstring(text, size, value) && put(std::move(value));
    }
    bool Key(const char* text, rapidjson::SizeType size, bool)
    {
        return m_depth > 0 && shared_qstring(text, size, top().key);
    }

    bool StartObject()
    {
        if (m_done || m_depth >= MAX_DEPTH)
            return false;
        open(false);
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        QVariantMap map(std::move(top().map));
        top().map.clear();
        --m_depth;
        if (m_depth == 0) {
            m_result = std::move(map);
            m_done = true;
            return true;
        }
        return put(std::move(map));
    }
    // A list has a frame of its own, its items gathered there; the top value
    // must be an object.
    bool StartArray()
    {
        if (m_depth == 0 || m_depth >= MAX_DEPTH)
            return false;
        open(true);
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        std::vector<QVariant>& items = top().items;
        QVariantList list;
        list.reserve(qsizetype(items.size()));
        for (QVariant& item : items)
            list.append(std::move(item));
        items.clear();
        --m_depth;
        return put(std::move(list));
    }

private:
    static bool is_ascii(const char* text, size_t size)
    {
        quint64 bits = 0;
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            quint64 word;
            std::memcpy(&word, text + i, 8);
            bits |= word;
        }
        for (; i < size; ++i)
            bits |= static_cast<unsigned char>(text[i]);
        return !(bits & 0x8080808080808080ULL);
    }

    static bool is_integer(QByteArrayView digits)
    {
        for (const char c : digits)
            if (c == '.' || c == 'e' || c == 'E')
                return false;
        return true;
    }

    Frame& top() { return m_frames[size_t(m_depth - 1)]; }

    void open(bool is_list)
    {
        if (size_t(m_depth) == m_frames.size())
            m_frames.emplace_back();
        m_frames[size_t(m_depth++)].is_list = is_list;
    }

    bool put(QVariant value)
    {
        if (m_depth == 0)
            return false;
        Frame& frame = top();
        if (frame.is_list) {
            frame.items.push_back(std::move(value));
        } else {
            // Qt writes keys sorted: most go at the end, after one compare.
            // A repeated key keeps its last value, as Qt's parser does.
            if (frame.map.empty() || frame.map.crbegin()->first < frame.key)
                frame.map.emplace_hint(frame.map.cend(), frame.key, std::move(value));
            else
                frame.map.insert_or_assign(frame.key, std::move(value));
        }
        return true;
    }

    bool shared_qstring(const char* text, rapidjson::SizeType size, QString& out)
    {
        if (size > StringCache::MAX_BYTES)
            return to_qstring(text, size, out);
        size_t slot = 0;
        if (const QString* cached = m_strings.find(text, size, slot)) {
            out = *cached;
            return true;
        }
        if (!to_qstring(text, size, out))
            return false;
        m_strings.store(slot, text, size, out);
        return true;
    }

    // The text as the reader decoded it. Its UTF-8 is checked here, once per
    // string and only where a byte is not ASCII, by Qt's own validator: the
    // reader's check runs byte by byte through every string (a tenth of a
    // row's parse). What an escape decodes to needs a look as well: \u0000
    // comes out as a NUL byte and a lone low surrogate (\udc00) as its
    // three-byte form, which Qt keeps as a lone QChar; both are left to Qt.
    static bool to_qstring(const char* text, rapidjson::SizeType size, QString& out)
    {
        if (std::memchr(text, 0, size))
            return false;
        if (is_ascii(text, size)) {
            out = QString::fromLatin1(text, size);
            return true;
        }
        // Refuses a surrogate's three-byte form too.
        const QByteArrayView bytes(text, size);
        if (!bytes.isValidUtf8())
            return false;
        out = QString::fromUtf8(bytes);
        return true;
    }

    std::vector<Frame>& m_frames;
    int m_depth = 0;
    StringCache& m_strings;
    QVariantMap m_result;
    bool m_done = false;
};

} // namespace

std::optional<QVariantMap> parse_object(QByteArrayView utf8)
{
    // Read in place, in a copy of the text per thread: its strings are
    // decoded where they lie, not copied out. The copy ends in 16 zero bytes,
    // so the 16-byte loads that find a string's end stay in the buffer.
    constexpr qsizetype PADDING = 16;
    thread_local std::vector<char> buffer;
    buffer.assign(size_t(utf8.size() + PADDING), '\0');
    std::memcpy(buffer.data(), utf8.data(), size_t(utf8.size()));
    rapidjson::InsituStringStream stream(buffer.data());
    thread_local std::vector<Frame> frames;
    // A stopped parse leaves values in its open frames.
    for (Frame& frame : frames) {
        frame.map.clear();
        frame.items.clear();
        // Nor does a rare long list stay held by the thread.
        if (frame.items.capacity() > 4096)
            std::vector<QVariant>().swap(frame.items);
    }
    thread_local StringCache strings;
    MapBuilder builder(frames, strings);
    // Kept per thread, so its stack is not allocated again for every row.
    thread_local rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<PARSE_FLAGS>(stream, builder);
    // A rare large document does not stay held by the thread.
    if (buffer.size() > size_t(1) << 20)
        std::vector<char>().swap(buffer);
    // The stream reads a NUL byte as its end: text after one is not read.
    if (result.IsError() || !builder.done() || stream.Tell() != size_t(utf8.size()))
        return std::nullopt;
    return std::move(builder.result());
}

} // namespace metadata_json
