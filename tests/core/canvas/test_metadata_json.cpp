/*
 * Holds metadata_json::parse_object against Qt's JSON parser, which serves as the reference for
 * what each text means. The reader may decline a text by returning nothing, but a map it does
 * return must match Qt's in value and type. IDRegistry::metadata_from_json is checked beside it on
 * the same texts, since it has to give Qt's result whether or not the reader declines. One test
 * covers texts the reader must take, one random documents, and one texts it must decline.
 */
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/identity/metadata_json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>

namespace {

// What Qt's own parser makes of a document, or nothing for what it refuses.
std::optional<QVariantMap> qt_map(const QByteArray& text)
{
    // fromJson also accepts an array at the top level, so isObject() is needed besides the error
    // check.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

// Equal in type as well as value: QVariant's == takes 1 and 1.0 as equal.
bool same(const QVariant& a, const QVariant& b)
{
    // Compared first and at every depth, so an integer that was read as a double fails even when
    // the two are numerically equal.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // QVariantMap keeps its keys sorted, so equal key lists mean equal key sets, and the
        // lookup in y below cannot miss.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i]))
                return false;
        return true;
    }
    // Exact comparison with no tolerance: a result one step away from Qt's double fails. 0.0 and
    // -0.0 compare equal, so the sign of a zero is not checked.
    if (a.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a == b;
}

// The adjacent literals join into one document without whitespace. It mixes nested objects,
// arrays, nulls, integers, a fraction, 1e2 and 20.0, and serves again below as the text read after
// each declined one.
const QByteArray DRAWN_RECTANGLE =
    R"({"creation_time":1798393600.19,"geometry":{"element_name":"Rectangle","is_closed":true,"pen_width":2,)"
    R"("points":[{"anchor":[0,0],"handle_in":[0,0],"handle_out":[0,0],"is_move_to":false,"is_smooth":false},)"
    R"({"anchor":[60,40.5],"handle_in":[60,40.5],"handle_out":[60,40.5],"is_move_to":false,"is_smooth":false}],)"
    R"("subtype":"rect"},"hierarchy":{"is_stage_object":true,"parent_id":null,"z_index":0},)"
    R"("identity":{"display_no":7,"element_name":"Rectangle","file_path":null,"page_num":-1},)"
    R"("transform":{"rotation":-12.75,"scene_x":1e2,"x":20.0},"visuals":{"brush_color":"#ffffffff","opacity":1}})";

} // namespace

// Documents read here give exactly Qt's map, types included.
TEST(MetadataJson, ReadsObjectsAsQtDoes)
{
    // Several numbers sit on type limits: 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, and 9223372036854775807 is the largest qlonglong, so the next case starts one past it.
    const QList<std::pair<const char*, QByteArray>> cases{
        {"a drawn rectangle", DRAWN_RECTANGLE},
        {"empty", "{}"},
        {"spaced", " \r\n\t{ \"a\" : [ 1 , { } , [ ] ] , \"b\" : { \"c\" : null } } \n"},
        {"literals", R"({"t":true,"f":false,"n":null})"},
        {"integers", R"({"a":0,"b":-0,"c":42,"d":-17,"e":9007199254740993,"f":9223372036854775807})"},
        {"past a qlonglong",
         R"({"a":9223372036854775808,"b":-9223372036854775809,"c":123456789012345678901234567890})"},
        {"whole doubles", R"({"a":1.0,"b":-0.0,"c":1e2,"d":2E+3,"e":-4.000e0})"},
        {"fractions", R"({"a":0.1,"b":2.5e-1,"c":-1.7976931348623157e308,"d":5e-324,"e":123.456e-7})"},
        {"escapes", R"({"s":"q\"b\\s\/b\bf\fn\nr\rt\tu\u00e9\u20AC"})"},
        {"raw UTF-8", "{\"caf\xc3\xa9\":\"\xe2\x82\xac \xf0\x9f\x98\x80\"}"},
        {"UTF-8 after an escape", "{\"s\":\"\\n\xc3\xa9\"}"},
        {"empty key and string", R"({"":""})"},
        {"a repeated key", R"({"a":1,"b":2,"a":"last"})"},
        {"unsorted keys", R"({"b":1,"a":2,"c":{"z":1,"y":2,"x":[{"b":0,"a":1}]}})"},
        {"a key with an escape", R"({"a\"b":1,"\u00e9":2})"},
        {"surrogate pair", R"({"s":"\ud83d\ude00","\uD83D\uDE00":1})"},
        {"a zero fraction", R"({"a":0.0,"b":-0e5})"},
        {"many digits, least subnormal", R"({"a":4.9406564584124654417656879286822137236505980e-324})"},
        {"halfway between doubles", R"({"a":9007199254740993.0,"b":2.2250738585072011e-308})"},
        {"Hangul (a lead byte 0xED)", "{\"\xed\x95\x9c\":\"\xed\x9f\xbf\"}"},
        {"18 and 19 digits",
         R"({"a":999999999999999999,"b":-999999999999999999,"c":1000000000000000000,"d":-9223372036854775808})"},
        {"leading digits of a long integer", R"({"a":-0,"b":100000000000000000,"c":-9223372036854775807})"},
        {"one key written two ways", R"({"a":1,"\u0061":2,"b":"a","c":"\u0061"})"},
        {"keys longer than the shared ones",
         R"({"a_key_of_exactly_thirty_two_by":1,"a_key_of_exactly_thirty_three_by":2,"z":3})"},
        {"a repeated key among sorted ones", R"({"a":1,"b":2,"c":3,"b":4,"c":{"x":1,"x":[2]}})"},
    };
    // Twice: the second reading takes its strings from those the first made.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [name, text] : cases) {
            const std::optional<QVariantMap> qt = qt_map(text);
            ASSERT_TRUE(qt) << name;
            const std::optional<QVariantMap> ours = metadata_json::parse_object(text);
            // Declining is a failure here, as every text in this list must be read by the reader
            // itself.
            ASSERT_TRUE(ours) << name;
            EXPECT_TRUE(same(*ours, *qt)) << name << " pass " << pass;
            EXPECT_TRUE(same(IDRegistry::metadata_from_json(text), *qt)) << name;
        }
    }
}

// Many documents of random keys (short and long, some repeated, in any
// order, some escaped) and numbers of every length, against Qt.
TEST(MetadataJson, GeneratedDocumentsReadAsQtDoes)
{
    // The fixed seed makes every run generate the same documents, so a failure can be repeated.
    std::mt19937_64 random(25);
    const auto below = [&random](quint64 n) { return random() % n; };
    // The first digit is 1 to 9 because JSON forbids leading zeros. Callers pass at least 1, and
    // one digit is written in any case.
    const auto digits = [&](int count) {
        QByteArray text;
        text += char('1' + below(9));
        while (text.size() < count)
            text += char('0' + below(10));
        return text;
    };
    for (int doc = 0; doc < 3000; ++doc) {
        QByteArray text = "{";
        const int members = int(below(12));
        for (int m = 0; m < members; ++m) {
            if (m)
                text += ',';
            QByteArray key;
            // A third of the keys have 0 to 39 letters, the rest 0 to 3. With four letters to draw
            // from there are only 1 + 4 + 16 + 64 = 85 short keys, so repeats within a document do
            // occur.
            const int length = int(below(3) == 0 ? below(40) : below(4));
            for (int i = 0; i < length; ++i)
                key += char('a' + below(4));
            // key holds JSON source text, with the escapes still written out, so it can be put
            // between quotes again as a value.
            if (below(8) == 0)
                key += "\\u00e9\\n";
            text += '"' + key + "\":";
            switch (below(5)) {
            case 0: // an integer up to past a qlonglong
                // 1 to 21 digits, while the largest qlonglong has 19, so both sides of that limit
                // are reached.
                text += (below(2) ? "-" : "") + digits(1 + int(below(21)));
                break;
            case 1: // a decimal
                text += (below(2) ? "-" : "") + digits(1 + int(below(17))) + '.' + digits(1 + int(below(6)));
                break;
            case 2: // with an exponent
                // At most 17 digits and an exponent of at most 289 stay below 1e306, inside a
                // double's range, and the smallest, 1e-289, does not underflow. Qt therefore
                // accepts every generated document, as the assertion below requires.
                text += digits(1 + int(below(17))) + 'e' + (below(2) ? "-" : "") + QByteArray::number(below(290));
                break;
            case 3:
                text += '"' + key + '"';
                break;
            default:
                text += "[0," + digits(1 + int(below(19))) + ",{\"" + key + "\":null}]";
            }
        }
        text += '}';
        const std::optional<QVariantMap> qt = qt_map(text);
        ASSERT_TRUE(qt) << text.constData();
        const std::optional<QVariantMap> ours = metadata_json::parse_object(text);
        // The reader may decline a generated document, so its map is compared only if there is
        // one; the registry's result is compared every time.
        if (ours) {
            EXPECT_TRUE(same(*ours, *qt)) << text.constData();
        }
        EXPECT_TRUE(same(IDRegistry::metadata_from_json(text), *qt)) << text.constData();
    }
}

// What the reader leaves (Qt's extensions, its repairs, its errors) is
// parsed by Qt as before.
TEST(MetadataJson, LeavesToQtWhatItDoesNotReadExactly)
{
    // The raw NUL case passes its length, 9, because QByteArray would otherwise stop at the NUL: 7
    // bytes of object, the NUL and the x.
    const QList<std::pair<const char*, QByteArray>> cases{
        {"lone surrogate", R"({"s":"\ud83d"})"},
        {"lone low surrogate", R"({"s":"\udc00x","t":1})"},
        {"NUL escape in a key", R"({"a\u0000":1})"},
        {"raw NUL after the object", QByteArray("{\"a\":1}\0x", 9)},
        {"underflow to zero", R"({"a":1e-400})"},
        {"many digits, underflow", R"({"a":128.74836467836484838364836483643636483648e-336})"},
        {"raw surrogate bytes", "{\"a\":\"\xed\xa0\x80\"}"},
        {"overlong UTF-8", "{\"a\":\"\xe0\x80\xaf\"}"},
        {"past U+10FFFF", "{\"a\":\"\xf4\x90\x80\x80\"}"},
        {"bad UTF-8 in a key", "{\"\xff\":1}"},
        {"NUL escape", R"({"s":"a\u0000b"})"},
        {"raw tab", "{\"s\":\"a\tb\"}"},
        {"bare fraction", R"({"a":.5})"},
        {"trailing point", R"({"a":1.})"},
        {"leading zero", R"({"a":01})"},
        {"trailing comma", R"({"a":1,})"},
        {"comma in an array", R"({"a":[1,]})"},
        {"bad UTF-8", "{\"a\":\"x\xff\"}"},
        {"garbage after", R"({"a":1} x)"},
        {"cut short", R"({"a":[1,2)"},
        {"too large", R"({"a":1e400})"},
        {"deep", QByteArray(R"({"a":)") + QByteArray(100, '[') + QByteArray(100, ']') + "}"},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_FALSE(metadata_json::parse_object(text)) << name;
        const std::optional<QVariantMap> qt = qt_map(text);
        const QVariant registry = IDRegistry::metadata_from_json(text);
        // Where Qt accepts the text, as with the 100 nested arrays, the registry must return Qt's
        // map.
        if (qt) {
            EXPECT_TRUE(same(registry, *qt)) << name;
        } else if (QByteArray(text).isValidUtf8()) {
            // Where Qt refuses it, as with a trailing comma, the registry must return an empty
            // map, not an invalid QVariant. Texts that are not valid UTF-8 and that Qt refuses
            // carry no expectation for the registry.
            EXPECT_TRUE(same(registry, QVariantMap{})) << name;
        }
        // A stopped reading leaves nothing behind for the next one.
        const std::optional<QVariantMap> next = metadata_json::parse_object(DRAWN_RECTANGLE);
        ASSERT_TRUE(next) << name;
        // Run after each declined text, so strings or nesting left over from a reading that
        // stopped midway would show up as a difference here.
        EXPECT_TRUE(same(*next, *qt_map(DRAWN_RECTANGLE))) << name;
    }
}
