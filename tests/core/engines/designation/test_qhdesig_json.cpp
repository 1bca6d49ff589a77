// The lossless designations file: exact bytes, exact round trips, and the
// refusals of malformed files.
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/qhdesig_json.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qh::designation;
using interchange::from_json;
using interchange::to_json;

namespace {

// The bytes are decoded as UTF-8 without any line-ending translation, so the comparison with the
// golden file also covers its newlines. If the file cannot be opened, the failure is recorded and
// empty text is returned.
QString fixture(const char* name)
{
    QFile f(QStringLiteral(DESIGNATION_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return QString::fromUtf8(f.readAll());
}

// Fills most fields with values that differ from their defaults, so a member lost in writing or
// reading shows up as a difference. It is rebuilt on each call, and tests that alter a copy leave
// the others unaffected.
DesignationDoc rich_doc()
{
    DesignationDoc doc;
    doc.case_info = QJsonObject{{"caption", "Doe v. Roe"},
                                {"number", 17},
                                {"court", QJsonObject{{"district", "N.D. Ill."}, {"judges", QJsonArray{"A", "B"}}}}};
    SourceRef s;
    s.source_key = "abc";
    s.deponent = QString::fromUtf8("Renée Østergaard 😀");
    s.embedded_sync = {QJsonArray{1, 1, 0}};
    doc.sources = {s};

    DesignationRecord d;
    d.designation_id = "d1";
    d.source_key = "abc";
    d.excerpt_no = 3;
    d.party = "PLAINTIFF";
    d.designation_type = "counter";
    d.parent_ref = "1";
    d.start_page = 12;
    d.start_line = 1;
    d.end_page = 12;
    d.end_line = 9;
    // Only the start time is set; end_ms stays empty, so one record covers both a present and an
    // absent optional time.
    d.start_ms = 61000;
    d.category = "damages";
    d.color = "#1F6FEB";
    // Holds a quote, a backslash and a tab, which JSON requires to be escaped. The newline in the
    // notes does the same for line breaks.
    d.label = "\"quoted\" \\ tab\there";
    d.notes = "line one\nline two";
    d.sealed = true;
    d.exchange_round = 2;
    d.objection_status = "overruled";
    d.ruling_by = "Judge";
    ObjectionRec o;
    o.objecting_party = "DEFENDANT";
    o.grounds = {"FRE802", "FORM"};
    o.basis_text = "hearsay";
    o.response_text = "goes to weight";
    o.status = "overruled";
    o.sub_range = Range{{12, 3}, {12, 4}};
    o.ruling_by = "Judge";
    // The quarter second is exact in binary, so the value has one short decimal form. The
    // round-trip test replaces it with 0.1, which is not exact.
    o.ruling_ts = 1700000000.25;
    d.objections = {o};

    // A record and an objection with nothing set pin down how the default values are written.
    DesignationRecord plain;
    plain.objections = {ObjectionRec{}};
    doc.designations = {d, plain};
    return doc;
}

} // namespace

// Pins spacing, member order and number format as well as content, so any change to the writer's
// layout needs a new golden file.
TEST(QhdesigJson, WritesTheFileByteForByte)
{
    const QString written = to_json(rich_doc());
    EXPECT_EQ(written, fixture("golden.qhdesig"));
    EXPECT_FALSE(written.endsWith('\n'));
    // Checks UTF-16 units, so the halves of a surrogate pair would be caught too. The fatal
    // assertion stops at the first bad character instead of reporting each one.
    for (const QChar c : written)
        ASSERT_LT(c.unicode(), 0x80) << "non-ASCII written raw";
}

// Comparing the first and second output catches values that change form when read, and the later
// document comparisons catch members that are dropped from both texts.
TEST(QhdesigJson, WriteReadWriteIsIdentical)
{
    DesignationDoc odd = rich_doc();
    // A format name and version other than the defaults must be kept as they are, neither refused
    // nor reset.
    odd.format = "other.kind";
    odd.version = "9.9";
    odd.exchange = QJsonObject{{"round", 1.5}, {"big", 1e300}, {"neg", -0.0}, {"nul", QJsonValue()}, {"t", true}};
    // Doubles of this size are 128 apart, so a detour through a double would change the last
    // digits. The later check for the literal digits shows that the integer survives.
    odd.exchange["huge"] = QJsonValue(qint64(666666666666666661)); // beyond a double's exact integers
    odd.exchange["tiny"] = 1.5e-7;
    odd.designations[0].objections[0].ruling_ts = 0.1;
    odd.designations[1].start_ms = -5;
    odd.designations[1].end_ms = 9007199254740000LL;
    for (const DesignationDoc& doc : {DesignationDoc{}, rich_doc(), odd}) {
        const QString first = to_json(doc);
        const DesignationDoc back = from_json(first);
        EXPECT_EQ(to_json(back), first);
    }
    // Equal documents, every field included (the carried objects compare by value).
    EXPECT_EQ(from_json(to_json(rich_doc())), rich_doc());
    EXPECT_EQ(from_json(to_json(odd)), odd);
    // Odd bytes inside carried members (a raw byte-order mark in a key) read
    // back equal after one write.
    const DesignationDoc odd_key = from_json(QString::fromUtf8("{\"case\":{\"\xef\xbb\xbf\":{\"k\":[]}}}"));
    EXPECT_EQ(from_json(to_json(odd_key)), odd_key);
    EXPECT_TRUE(to_json(odd).contains("\"huge\": 666666666666666661,"));
    // The exponent is written with two digits, 1.5e-07 rather than 1.5e-7.
    EXPECT_TRUE(to_json(odd).contains("\"tiny\": 1.5e-07"));
    EXPECT_EQ(from_json(fixture("golden.qhdesig")), rich_doc());
}

// Absent members take the same defaults as a freshly built document, so an empty object reads as
// DesignationDoc{}.
TEST(QhdesigJson, ReadsPartialFilesWithDefaults)
{
    const DesignationDoc empty = from_json(fixture("empty_object.qhdesig"));
    EXPECT_EQ(empty, DesignationDoc{});
    EXPECT_EQ(empty.format, "quillharbor.designations");
    EXPECT_EQ(empty.version, "1.0");

    const DesignationDoc only_id = from_json(fixture("only_id.qhdesig"));
    ASSERT_EQ(only_id.designations.size(), 1);
    const DesignationRecord& r = only_id.designations[0];
    EXPECT_EQ(r.designation_id, "x");
    // A record without a range gets 0:0 to 0:0 instead of being refused.
    EXPECT_EQ(r.range(), (Range{{0, 0}, {0, 0}}));
    EXPECT_EQ(r.designation_type, "affirmative");
    EXPECT_EQ(r.objection_status, "none");
    EXPECT_EQ(r.exchange_round, 1);
    // A missing time stays unset, which is different from a time of 0 ms.
    EXPECT_FALSE(r.start_ms.has_value());
    EXPECT_FALSE(r.end_ms.has_value());

    const DesignationDoc crlf = from_json(fixture("crlf_members.qhdesig"));
    EXPECT_EQ(crlf.version, "2.0");
    ASSERT_EQ(crlf.designations.size(), 1);
    EXPECT_EQ(crlf.designations[0].parent_ref, std::optional<QString>("3"));
    EXPECT_FALSE(crlf.designations[0].start_ms.has_value());
    ASSERT_EQ(crlf.designations[0].objections.size(), 2);
    // An objection without a sub-range keeps the optional empty instead of turning it into
    // 0:0-0:0, while the second objection shows a range that is present.
    EXPECT_FALSE(crlf.designations[0].objections[0].sub_range.has_value());
    EXPECT_EQ(crlf.designations[0].objections[1].sub_range, (Range{{10, 3}, {10, 4}}));
    // An unset time is written as an explicit null, so the member is present in the output even
    // without a value.
    EXPECT_TRUE(to_json(crlf).contains("\"start_ms\": null"));

    EXPECT_EQ(from_json(fixture("bom.qhdesig")).case_info.value("a").toInt(), 1);
}

// Tells three kinds of refusal apart: text that is not JSON, JSON whose top level is not an
// object, and an object with a member of the wrong shape. The last kind names the path to the
// member, counting from zero, as in designations[0].range.start[0].
TEST(QhdesigJson, RefusesMalformedFiles)
{
    const struct
    {
        const char* file;
        const char* code;
        // Only the start of the message is compared, so the wording after it, such as the parser's
        // own detail for broken JSON, can differ.
        const char* message_start;
    } cases[] = {
        {"top_array.qhdesig", "not_an_object", "designation JSON must be an object"},
        {"top_string.qhdesig", "not_an_object", "designation JSON must be an object"},
        {"truncated.qhdesig", "invalid_json", "invalid designation JSON: "},
        {"short_position.qhdesig", "malformed_json", "malformed designation JSON: designations[0].range.start"},
        {"designation_not_object.qhdesig", "malformed_json", "malformed designation JSON: designations[0] must be"},
        {"source_not_object.qhdesig", "malformed_json", "malformed designation JSON: sources[0] must be"},
        {"page_as_text.qhdesig", "malformed_json", "malformed designation JSON: designations[0].range.start[0]"},
        {"fractional_excerpt.qhdesig", "malformed_json", "malformed designation JSON: designations[0].excerpt_no"},
    };
    for (const auto& c : cases) {
        try {
            from_json(fixture(c.file));
            ADD_FAILURE() << "accepted " << c.file;
        } catch (const InterchangeError& e) {
            EXPECT_EQ(e.code(), c.code) << c.file;
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message_start))) << c.file << ": " << e.what();
        }
    }
    EXPECT_THROW(from_json("not json"), InterchangeError);
    // Empty text is refused, while an empty object is a valid file.
    EXPECT_THROW(from_json(""), InterchangeError);
}
