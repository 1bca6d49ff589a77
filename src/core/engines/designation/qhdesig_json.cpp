/*
 * Writes a designation document as JSON with a fixed member order and layout, and reads it back
 * with strict type checks. Writing goes through one JsonWriter buffer: OrderedObject lays out the
 * known records member by member, while the free-form case and exchange objects are walked as Qt
 * JSON values. Reading parses with Qt, then builds each record from its object; a missing or null
 * member takes a default, and one of the wrong type throws InterchangeError naming its path.
 * Unknown members of records are ignored and so are not written back.
 */
#include "core/engines/designation/qhdesig_json.h"

#include "core/engines/designation/designation_error.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <limits>

namespace qh::designation::interchange {

namespace {

// ---- writing ---------------------------------------------------------------

// Integral doubles below this are written as integers (exact in a double).
constexpr double EXACT_INTEGER_LIMIT = 9007199254740992.0; // 2^53

// Appends JSON text to out as it goes, so calls must come in document order. Depth counts nesting
// levels, two blanks each, and is passed along by the callers. Everything appended is ASCII, which
// to_json relies on.
class JsonWriter
{
public:
    QByteArray out;

    void string(const QString& s)
    {
        static const char hex[] = "0123456789abcdef";
        out += '"';
        for (const QChar ch : s) {
            const char16_t c = ch.unicode();
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    out += char(c);
                } else {
                    // Outside printable ASCII, one escape per UTF-16 unit: a
                    // character beyond the BMP becomes its surrogate pair.
                    out += "\\u";
                    out += hex[(c >> 12) & 0xF];
                    out += hex[(c >> 8) & 0xF];
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                }
            }
        }
        out += '"';
    }

    void integer(qint64 n) { out += QByteArray::number(n); }

    // Shortest text that reads back to the same double, always with a
    // fractional part or an exponent; exponents below -4 or from 16 up, as
    // the files written by other tools have them.
    void real(double d)
    {
        // JSON has no form for infinity or NaN. Here they become 0.0, whereas value writes null
        // for them.
        if (!std::isfinite(d))
            d = 0.0;
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
        const QByteArray sci(buf, int(res.ptr - buf));
        // The scientific form is made first just to learn the exponent: 1234.5 gives 1.2345e+03,
        // so 3, and is then written in fixed form. 1e16 stays 1e+16.
        const int exponent = sci.mid(sci.indexOf('e') + 1).toInt();
        if (exponent < -4 || exponent >= 16) {
            out += sci;
            return;
        }
        res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        QByteArray text(buf, int(res.ptr - buf));
        // Fixed form drops the point for whole numbers, so 5 becomes 5.0 here.
        if (!text.contains('.'))
            text += ".0";
        out += text;
    }

    void value(const QJsonValue& v, int depth)
    {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            out += "null";
            break;
        case QJsonValue::Bool:
            out += v.toBool() ? "true" : "false";
            break;
        case QJsonValue::String:
            string(v.toString());
            break;
        case QJsonValue::Double: {
            // Integers the file gave as integers keep every digit.
            const QVariant held = v.toVariant();
            // Tested before going through a double: 9007199254740993 has no exact double and would
            // come out as 9007199254740992.
            if (held.typeId() == QMetaType::LongLong) {
                integer(held.toLongLong());
                break;
            }
            const double d = v.toDouble();
            // The limit also protects the cast to qint64. A whole double below it loses its point,
            // so 3.0 is written as 3, while 1e300 goes to real.
            if (!std::isfinite(d))
                out += "null";
            else if (std::floor(d) == d && std::fabs(d) < EXACT_INTEGER_LIMIT)
                integer(qint64(d));
            else
                real(d);
            break;
        }
        case QJsonValue::Array:
            array(v.toArray(), depth);
            break;
        case QJsonValue::Object:
            object(v.toObject(), depth);
            break;
        }
    }

    // Depth is the level of the line that holds the opening bracket; items go one level deeper and
    // the closing bracket returns to it.
    void array(const QJsonArray& a, int depth)
    {
        if (a.isEmpty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (i)
                out += ',';
            newline(depth + 1);
            value(a.at(i), depth + 1);
        }
        newline(depth);
        out += ']';
    }

    // Members follow QJsonObject's own iteration order, not the order they had in a file. Records
    // that need a fixed order go through OrderedObject instead.
    void object(const QJsonObject& o, int depth)
    {
        if (o.isEmpty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            string(it.key());
            out += ": ";
            value(it.value(), depth + 1);
        }
        newline(depth);
        out += '}';
    }

    void newline(int depth)
    {
        out += '\n';
        out += QByteArray(depth * 2, ' ');
    }
};

// Members in a fixed order; values are pre-built so order is ours, not Qt's.
class OrderedObject
{
public:
    // Keeps a reference to the writer, which must outlive it. Nothing is written until the first
    // member or close.
    explicit OrderedObject(JsonWriter& w, int depth) : m_w(w), m_depth(depth) {}

    // The first member opens the brace and later ones add the comma. write receives the depth of
    // the member's value and must append exactly one JSON value, or the text becomes invalid.
    template <typename Fn>
    void member(const char* name, Fn&& write)
    {
        m_w.out += m_first ? "{" : ",";
        m_first = false;
        m_w.newline(m_depth + 1);
        m_w.string(QString::fromLatin1(name));
        m_w.out += ": ";
        write(m_depth + 1);
    }

    // Must be called once, after the last member; the destructor does not close the brace. Without
    // members it writes the {} that no member has opened.
    void close()
    {
        if (m_first) {
            m_w.out += "{}";
            return;
        }
        m_w.newline(m_depth);
        m_w.out += '}';
    }

private:
    JsonWriter& m_w;
    int m_depth;
    bool m_first = true;
};

// 35:1 is stored as [35, 1], the order that position reads.
QJsonArray position_array(int page, int line) { return QJsonArray{page, line}; }

// Callbacks that write a plain value ignore the depth; only nested arrays and objects need it for
// their indentation.
void write_source(JsonWriter& w, const SourceRef& s, int depth)
{
    OrderedObject o(w, depth);
    o.member("source_key", [&](int) { w.string(s.source_key); });
    o.member("deponent", [&](int) { w.string(s.deponent); });
    o.member("media_path", [&](int) { w.string(s.media_path); });
    o.member("container", [&](int) { w.string(s.container); });
    o.member("sync_kind", [&](int) { w.string(s.sync_kind); });
    o.member("embedded_sync", [&](int d) {
        // The entries are stored as separate arrays and gathered into one outer array for writing;
        // read_source takes them apart again.
        QJsonArray a;
        for (const QJsonArray& entry : s.embedded_sync)
            a.append(entry);
        w.array(a, d);
    });
    o.close();
}

// null keeps "no time" distinct from a time of 0, and ms_member reads it back as no value.
void write_optional_ms(JsonWriter& w, const std::optional<qint64>& ms)
{
    if (ms)
        w.integer(*ms);
    else
        w.out += "null";
}

void write_objection(JsonWriter& w, const ObjectionRec& ob, int depth)
{
    OrderedObject o(w, depth);
    o.member("objecting_party", [&](int) { w.string(ob.objecting_party); });
    o.member("grounds", [&](int d) { w.array(QJsonArray::fromStringList(ob.grounds), d); });
    o.member("basis_text", [&](int) { w.string(ob.basis_text); });
    o.member("response_text", [&](int) { w.string(ob.response_text); });
    o.member("status", [&](int) { w.string(ob.status); });
    o.member("sub_range", [&](int d) {
        // null says there is no sub-range, which 0:0 positions could not express. A range of
        // 35:1-36:2 becomes [[35, 1], [36, 2]].
        if (!ob.sub_range) {
            w.out += "null";
            return;
        }
        const Range& r = *ob.sub_range;
        w.array(QJsonArray{position_array(r.start.page, r.start.line), position_array(r.end.page, r.end.line)}, d);
    });
    o.member("ruling_by", [&](int) { w.string(ob.ruling_by); });
    // Written through real, so the time always has a fraction or an exponent, even when it is a
    // whole number.
    o.member("ruling_ts", [&](int) { w.real(ob.ruling_ts); });
    o.member("ruling_note", [&](int) { w.string(ob.ruling_note); });
    o.close();
}

void write_designation(JsonWriter& w, const DesignationRecord& r, int depth)
{
    OrderedObject o(w, depth);
    o.member("designation_id", [&](int) { w.string(r.designation_id); });
    o.member("source_key", [&](int) { w.string(r.source_key); });
    o.member("excerpt_no", [&](int) { w.integer(r.excerpt_no); });
    o.member("party", [&](int) { w.string(r.party); });
    o.member("designation_type", [&](int) { w.string(r.designation_type); });
    // An empty optional becomes null and an empty string becomes "", a difference that
    // read_designation keeps.
    o.member("parent_ref", [&](int) {
        if (r.parent_ref)
            w.string(*r.parent_ref);
        else
            w.out += "null";
    });
    o.member("range", [&](int d) {
        // The flat page, line and time fields are nested under "range" here. This inner object
        // writes to the same buffer, so it has to be closed before the callback returns and the
        // next member begins.
        OrderedObject range(w, d);
        range.member("start", [&](int dd) { w.array(position_array(r.start_page, r.start_line), dd); });
        range.member("end", [&](int dd) { w.array(position_array(r.end_page, r.end_line), dd); });
        range.member("start_ms", [&](int) { write_optional_ms(w, r.start_ms); });
        range.member("end_ms", [&](int) { write_optional_ms(w, r.end_ms); });
        range.close();
    });
    o.member("category", [&](int) { w.string(r.category); });
    o.member("color", [&](int) { w.string(r.color); });
    o.member("label", [&](int) { w.string(r.label); });
    o.member("notes", [&](int) { w.string(r.notes); });
    o.member("sealed", [&](int) { w.out += r.sealed ? "true" : "false"; });
    o.member("exchange_round", [&](int) { w.integer(r.exchange_round); });
    o.member("objection_status", [&](int) { w.string(r.objection_status); });
    o.member("ruling_by", [&](int) { w.string(r.ruling_by); });
    // Objections are nested in their designation and carry no reference to it; position in the
    // list is the only link.
    o.member("objections", [&](int d) {
        if (r.objections.isEmpty()) {
            w.out += "[]";
            return;
        }
        w.out += '[';
        for (qsizetype i = 0; i < r.objections.size(); ++i) {
            if (i)
                w.out += ',';
            w.newline(d + 1);
            write_objection(w, r.objections[i], d + 1);
        }
        w.newline(d);
        w.out += ']';
    });
    o.close();
}

// Same layout as JsonWriter::array, but each item is written by a callback. Turning records into
// QJsonObject first would lose their member order.
template <typename T, typename Fn>
void write_list(JsonWriter& w, const QList<T>& items, int depth, Fn&& write_item)
{
    if (items.isEmpty()) {
        w.out += "[]";
        return;
    }
    w.out += '[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            w.out += ',';
        w.newline(depth + 1);
        write_item(w, items[i], depth + 1);
    }
    w.newline(depth);
    w.out += ']';
}

// ---- reading ---------------------------------------------------------------

// A fresh copy built through Qt's public setters. Qt's parser can keep odd
// input (a raw byte-order mark inside a key) in a form that compares unequal
// to the same text read back; the copy holds what the writer will write.
QJsonValue normalised(const QJsonValue& v)
{
    // Rebuilds keys and values at every level, since nested objects can hold such text too.
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(QString(it.key()), normalised(it.value()));
        return out;
    }
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : v.toArray())
            out.append(normalised(item));
        return out;
    }
    if (v.isString())
        return QString(v.toString());
    // Numbers, booleans and null pass through unchanged, so integers keep the exact form that
    // value looks for.
    return v;
}

// Never returns, so code after a failed check can rely on the type. A message reads like
// "malformed designation JSON: sources[2].deponent must be a string".
[[noreturn]] void malformed(const QString& where, const char* expectation)
{
    throw InterchangeError(
        QStringLiteral("malformed_json"),
        QStringLiteral("malformed designation JSON: %1 %2").arg(where, QString::fromLatin1(expectation)));
}

// Looking up a missing key gives Undefined, so a member left out and one set to null are treated
// alike.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

QString path(const QString& where, const char* name)
{
    // An empty prefix means the top level, where the name stands alone without a dot.
    return where.isEmpty() ? QString::fromLatin1(name) : where + QLatin1Char('.') + QLatin1String(name);
}

// Callers with a non-empty default pass the record's own initial value as fallback, so an absent
// member leaves it as it was. An empty string is a value and does not trigger the fallback, and
// numbers are not turned into text.
QString text_member(const QJsonObject& o, const char* name, const QString& where, const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (absent(v))
        return fallback;
    if (!v.isString())
        malformed(path(where, name), "must be a string");
    return v.toString();
}

std::optional<qint64> integral(const QJsonValue& v, double lo, double hi)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined. Both bounds are allowed; 3.0 passes and 3.5 does not.
    if (!std::isfinite(d) || std::floor(d) != d || d < lo || d > hi)
        return std::nullopt;
    return qint64(d);
}

// Has no fallback: a missing or null number is an error here, which matters for the two halves of
// a position.
int int_value(const QJsonValue& v, const QString& where)
{
    const auto n = integral(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n)
        malformed(where, "must be an integer");
    return int(*n);
}

int int_member(const QJsonObject& o, const char* name, const QString& where, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (absent(v))
        return fallback;
    return int_value(v, path(where, name));
}

std::optional<qint64> ms_member(const QJsonObject& o, const char* name, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (absent(v))
        return std::nullopt;
    // Up to 2^53 whole numbers are exact in a double, so reading through one loses nothing within
    // these bounds.
    const auto n = integral(v, -EXACT_INTEGER_LIMIT, EXACT_INTEGER_LIMIT);
    if (!n)
        malformed(path(where, name), "must be an integer or null");
    return n;
}

QJsonObject object_member(const QJsonObject& o, const char* name, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(name));
    // An empty value of any kind means an empty object, as the writer's {} does.
    if (absent(v) || (v.isString() && v.toString().isEmpty()) || (v.isArray() && v.toArray().isEmpty()))
        return {};
    // Only empty strings and arrays are let through above; 0 and false are refused here.
    if (!v.isObject())
        malformed(path(where, name), "must be an object");
    return v.toObject();
}

QJsonArray array_member(const QJsonObject& o, const char* name, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (absent(v))
        return {};
    // Stricter than object_member: an empty string or {} is refused, and only an absent member
    // gives an empty array.
    if (!v.isArray())
        malformed(path(where, name), "must be an array");
    return v.toArray();
}

// An absent position is 0:0. [35, 1] gives 35:1 and further elements are ignored, but [35] and
// [35, null] are refused.
Pos position(const QJsonValue& v, const QString& where)
{
    if (absent(v))
        return {0, 0};
    const QJsonArray a = v.toArray();
    // toArray gives an empty array for any other type, so the size can be read before the type is
    // known to be right.
    if (!v.isArray() || a.size() < 2)
        malformed(where, "must be [page, line]");
    return {int_value(a.at(0), where + QStringLiteral("[0]")), int_value(a.at(1), where + QStringLiteral("[1]"))};
}

SourceRef read_source(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        malformed(where, "must be an object");
    const QJsonObject o = v.toObject();
    SourceRef s;
    s.source_key = text_member(o, "source_key", where);
    s.deponent = text_member(o, "deponent", where);
    s.media_path = text_member(o, "media_path", where);
    s.container = text_member(o, "container", where);
    s.sync_kind = text_member(o, "sync_kind", where);
    const QJsonArray sync = array_member(o, "embedded_sync", where);
    // Walked by index so that an error can name the entry, as in sources[0].embedded_sync[3].
    for (qsizetype i = 0; i < sync.size(); ++i) {
        if (!sync.at(i).isArray())
            malformed(where + QStringLiteral(".embedded_sync[%1]").arg(i), "must be an array");
        // Only the outer shape is checked; what an entry contains is copied through normalised
        // without being interpreted.
        s.embedded_sync.append(normalised(sync.at(i)).toArray());
    }
    return s;
}

ObjectionRec read_objection(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        malformed(where, "must be an object");
    const QJsonObject o = v.toObject();
    ObjectionRec r;
    r.objecting_party = text_member(o, "objecting_party", where);
    const QJsonArray grounds = array_member(o, "grounds", where);
    for (qsizetype i = 0; i < grounds.size(); ++i) {
        // A ground has to be text, but it is not compared with the vocabulary, so unknown keys are
        // kept.
        if (!grounds.at(i).isString())
            malformed(where + QStringLiteral(".grounds[%1]").arg(i), "must be a string");
        r.grounds.append(grounds.at(i).toString());
    }
    r.basis_text = text_member(o, "basis_text", where);
    r.response_text = text_member(o, "response_text", where);
    r.status = text_member(o, "status", where, r.status);
    const QJsonValue sub = o.value(QStringLiteral("sub_range"));
    // null, [], "" and {} all mean that there is no sub-range.
    const bool empty_sub = absent(sub) || (sub.isArray() && sub.toArray().isEmpty()) ||
        (sub.isString() && sub.toString().isEmpty()) || (sub.isObject() && sub.toObject().isEmpty());
    if (!empty_sub) {
        const QJsonArray ends = sub.toArray();
        // Exactly two ends are required here, although each end may itself hold extra elements.
        if (!sub.isArray() || ends.size() != 2)
            malformed(where + QStringLiteral(".sub_range"), "must be [[page, line], [page, line]] or null");
        r.sub_range = Range{position(ends.at(0), where + QStringLiteral(".sub_range[0]")),
                            position(ends.at(1), where + QStringLiteral(".sub_range[1]"))};
    }
    r.ruling_by = text_member(o, "ruling_by", where);
    const QJsonValue ts = o.value(QStringLiteral("ruling_ts"));
    if (!absent(ts)) {
        // Any finite number will do, whole or fractional; when absent, the record keeps its
        // initial value.
        if (!ts.isDouble() || !std::isfinite(ts.toDouble()))
            malformed(where + QStringLiteral(".ruling_ts"), "must be a number");
        r.ruling_ts = ts.toDouble();
    }
    r.ruling_note = text_member(o, "ruling_note", where);
    return r;
}

DesignationRecord read_designation(const QJsonValue& v, const QString& where)
{
    if (!v.isObject())
        malformed(where, "must be an object");
    const QJsonObject o = v.toObject();
    DesignationRecord r;
    r.designation_id = text_member(o, "designation_id", where);
    r.source_key = text_member(o, "source_key", where);
    r.excerpt_no = int_member(o, "excerpt_no", where, 0);
    r.party = text_member(o, "party", where);
    // Type, exchange round and objection status start from the record's initial values, which stay
    // in force when the file does not give them.
    r.designation_type = text_member(o, "designation_type", where, r.designation_type);
    const QJsonValue parent = o.value(QStringLiteral("parent_ref"));
    // Absent leaves the optional empty, while "" sets it to an empty string.
    if (!absent(parent)) {
        if (!parent.isString())
            malformed(where + QStringLiteral(".parent_ref"), "must be a string or null");
        r.parent_ref = parent.toString();
    }
    // Without a range this object is empty, so both positions become 0:0 and both times stay
    // unset.
    const QJsonObject range = object_member(o, "range", where);
    const QString rw = where + QStringLiteral(".range");
    const Pos start = position(range.value(QStringLiteral("start")), rw + QStringLiteral(".start"));
    const Pos end = position(range.value(QStringLiteral("end")), rw + QStringLiteral(".end"));
    r.start_page = start.page;
    r.start_line = start.line;
    r.end_page = end.page;
    r.end_line = end.line;
    r.start_ms = ms_member(range, "start_ms", rw);
    r.end_ms = ms_member(range, "end_ms", rw);
    r.category = text_member(o, "category", where);
    r.color = text_member(o, "color", where);
    r.label = text_member(o, "label", where);
    r.notes = text_member(o, "notes", where);
    const QJsonValue sealed = o.value(QStringLiteral("sealed"));
    if (!absent(sealed)) {
        // Only a JSON true or false counts; 1 or "true" is refused rather than guessed at.
        if (!sealed.isBool())
            malformed(where + QStringLiteral(".sealed"), "must be true or false");
        r.sealed = sealed.toBool();
    }
    r.exchange_round = int_member(o, "exchange_round", where, r.exchange_round);
    r.objection_status = text_member(o, "objection_status", where, r.objection_status);
    r.ruling_by = text_member(o, "ruling_by", where);
    const QJsonArray objections = array_member(o, "objections", where);
    // The index extends the path, so a fault deep inside is reported as, for example,
    // designations[4].objections[1].status.
    for (qsizetype i = 0; i < objections.size(); ++i)
        r.objections.append(read_objection(objections.at(i), where + QStringLiteral(".objections[%1]").arg(i)));
    return r;
}

} // namespace

// Members appear in the file in the order of these calls, so moving one changes the output for
// every document.
QString to_json(const DesignationDoc& doc)
{
    JsonWriter w;
    OrderedObject top(w, 0);
    top.member("format", [&](int) { w.string(doc.format); });
    top.member("version", [&](int) { w.string(doc.version); });
    top.member("case", [&](int d) { w.object(doc.case_info, d); });
    top.member("exchange", [&](int d) { w.object(doc.exchange, d); });
    top.member("sources", [&](int d) { write_list(w, doc.sources, d, write_source); });
    top.member("designations", [&](int d) { write_list(w, doc.designations, d, write_designation); });
    top.close();
    // Latin-1 decoding is exact because the writer escapes everything outside ASCII.
    return QString::fromLatin1(w.out);
}

DesignationDoc from_json(const QString& text)
{
    // A byte-order mark left by an editor is not part of the document.
    const QByteArray bytes = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).toUtf8();
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // A lone scalar is valid JSON that Qt will not hold as a document.
        QJsonParseError wrapped_error{};
        // Brackets turn a lone scalar into an array: 42 fails on its own, but [42] parses, so the
        // error becomes not_an_object. Empty text takes the same way, since [] parses too.
        QJsonDocument::fromJson("[" + bytes + "]", &wrapped_error);
        if (wrapped_error.error == QJsonParseError::NoError)
            throw InterchangeError(QStringLiteral("not_an_object"),
                                   QStringLiteral("designation JSON must be an object"));
        // The offset counts bytes of the UTF-8 text after any byte-order mark, so it can differ
        // from the character position.
        throw InterchangeError(
            QStringLiteral("invalid_json"),
            QStringLiteral("invalid designation JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    }
    // A top-level array parses without error and is refused here.
    if (!json.isObject())
        throw InterchangeError(QStringLiteral("not_an_object"), QStringLiteral("designation JSON must be an object"));

    const QJsonObject top = json.object();
    DesignationDoc doc;
    // An absent format or version keeps the document's initial value; a given one is stored as it
    // is, without comparing it to a known value.
    doc.format = text_member(top, "format", {}, doc.format);
    doc.version = text_member(top, "version", {}, doc.version);
    const QString none;
    // case and exchange have no fixed members, so they are kept whole, unknown keys included.
    doc.case_info = normalised(object_member(top, "case", none)).toObject();
    doc.exchange = normalised(object_member(top, "exchange", none)).toObject();
    const QJsonArray sources = array_member(top, "sources", none);
    // The first bad entry throws and ends the read, so callers never receive a partly filled
    // document.
    for (qsizetype i = 0; i < sources.size(); ++i)
        doc.sources.append(read_source(sources.at(i), QStringLiteral("sources[%1]").arg(i)));
    const QJsonArray designations = array_member(top, "designations", none);
    for (qsizetype i = 0; i < designations.size(); ++i)
        doc.designations.append(read_designation(designations.at(i), QStringLiteral("designations[%1]").arg(i)));
    return doc;
}

} // namespace qh::designation::interchange
