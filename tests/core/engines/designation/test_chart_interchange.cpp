// Court-chart rows, CSV and XLSX: lossy projections that keep what they
// can carry, name what they drop and never hand a formula to a spreadsheet.
#include "core/engines/designation/chart_csv.h"
#include "core/engines/designation/chart_rows.h"
#include "core/engines/designation/chart_xlsx.h"
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/formula_guard.h"

#include <QFile>

#include <limits>
#include <optional>

#include <gtest/gtest.h>

using namespace qh::designation;
using namespace qh::designation::interchange;

namespace {

// The macro is a string literal joined to the path at compile time. A file that cannot be opened
// records a failure and yields empty bytes, so the calling test goes on instead of aborting.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(DESIGNATION_FIXTURES "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return f.readAll();
}

// A document holding only what a chart can carry, in canonical form.
DesignationDoc chart_doc()
{
    // The odd texts below are deliberate. They start with each character the formula guard has to
    // handle (=, +, -, @, tab, carriage return) or with an apostrophe, and the round-trip tests
    // need every one of them back unchanged.
    DesignationDoc doc;
    doc.sources = {{"dep-1", "Jane Roe", {}, {}, {}, {}}, {"dep-2", QString::fromUtf8("Jörg Ünal"), {}, {}, {}, {}}};
    DesignationRecord a;
    a.source_key = "dep-1";
    a.excerpt_no = 1;
    a.party = "PLAINTIFF";
    a.start_page = 12;
    a.start_line = 1;
    a.end_page = 12;
    a.end_line = 9;
    a.start_ms = 61000;
    a.end_ms = 75000;
    a.category = "damages";
    a.color = "#1F6FEB";
    a.label = "=HYPERLINK(\"http://x\",\"click\")";
    // Quotes, a comma and a line break in one value force the CSV writer to quote the cell and
    // double the inner quotes.
    a.notes = "said \"no\",\non two lines";
    ObjectionRec o;
    o.objecting_party = "DEFENDANT";
    o.grounds = {"FRE802", "LOCAL_7"};
    o.response_text = "+goes to weight";
    o.status = "sustained";
    // One objection is all a chart row can hold; a second one is reported as dropped.
    a.objections = {o};
    // The times stay unset here, so the chart must keep "no time" apart from time 0. With no
    // objections the row says N.
    DesignationRecord b;
    b.source_key = "dep-2";
    b.excerpt_no = 2;
    b.party = "DEFENDANT";
    b.designation_type = "counter";
    b.parent_ref = "1";
    b.start_page = 3;
    b.start_line = 4;
    b.end_page = 4;
    b.end_line = 2;
    b.label = "@SUM(A1)";
    b.notes = "-1";
    b.category = "\tcmd";
    b.color = "\r=1";
    // This record has no source key. Reading it back must not create a source for the empty key,
    // or the comparison with this document would fail.
    DesignationRecord c;
    c.label = "'=already escaped";
    c.notes = "'plain apostrophe";
    doc.designations = {a, b, c};
    return doc;
}

} // namespace

TEST(ChartRows, FullRowHoldsTheTwentyOneColumns)
{
    const QList<ChartRow> rows = to_rows(chart_doc());
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(QStringList(rows[0].keys()).size(), 21);
    EXPECT_EQ(rows[0]["witness"], "Jane Roe");
    EXPECT_EQ(rows[0]["objection"], "Y");
    // Several grounds share one cell, joined with semicolons, and are split again on reading.
    EXPECT_EQ(rows[0]["objection_basis"], "FRE802;LOCAL_7");
    EXPECT_EQ(rows[0]["ruling"], "sustained");
    EXPECT_EQ(rows[1]["objection"], "N");
    EXPECT_EQ(rows[1]["counter_of"], "1");
    // An unset time becomes an empty text, not 0.
    EXPECT_EQ(rows[1]["start_ms"], "");
    EXPECT_EQ(rows[2]["witness"], ""); // source not listed

    // The named profile narrows the row to six columns. Keys of the others are absent, not present
    // with empty values.
    const QList<ChartRow> short_rows = to_rows(chart_doc(), "pl_only");
    EXPECT_EQ(QStringList(short_rows[0].keys()),
              QStringList({"end_line", "end_page", "party", "start_line", "start_page", "witness"}));
}

TEST(ChartRows, ReadingTakesDefaultsAndNeverInventsFields)
{
    const DesignationDoc doc = from_rows(decode_chart_csv(fixture("chart_lf.csv")));
    ASSERT_EQ(doc.designations.size(), 3);
    // Sources are collected by key, so three rows yield a single source.
    ASSERT_EQ(doc.sources.size(), 1);
    EXPECT_EQ(doc.sources[0].source_key, "dep-1");
    EXPECT_EQ(doc.sources[0].deponent, "Jane Roe"); // the first row of a key names its deponent

    const DesignationRecord& a = doc.designations[0];
    ASSERT_EQ(a.objections.size(), 1);
    EXPECT_EQ(a.objections[0].grounds, QStringList({"FRE802", "FRE403"}));
    EXPECT_EQ(a.objections[0].status, "pending");
    EXPECT_EQ(a.objections[0].response_text, "goes to weight, not admissibility");
    EXPECT_EQ(a.label, "Opening, part 1");
    EXPECT_EQ(a.notes, "said \"no\"\non two lines");
    EXPECT_EQ(a.start_ms, 61000);
    // No chart column carries the id, the exchange round or the objection status, so these three
    // must hold the defaults of a new record.
    EXPECT_EQ(a.designation_id, "");
    EXPECT_EQ(a.exchange_round, 1);
    EXPECT_EQ(a.objection_status, "none");

    const DesignationRecord& b = doc.designations[1];
    EXPECT_EQ(b.excerpt_no, 0); // "7.0" is not an integer
    EXPECT_FALSE(b.start_ms.has_value());
    EXPECT_TRUE(b.objections.isEmpty());
    EXPECT_EQ(b.parent_ref, std::optional<QString>("1"));

    const DesignationRecord& c = doc.designations[2];
    EXPECT_EQ(c.designation_type, "affirmative");
    EXPECT_FALSE(c.start_ms.has_value());
    // A negative time is kept as read, neither clamped to 0 nor treated as missing.
    EXPECT_EQ(c.end_ms, -20);
    EXPECT_EQ(c.objections.at(0).status, "sustained");
    EXPECT_FALSE(c.parent_ref.has_value());
}

TEST(ChartRows, ReaderTableOverFixtures)
{
    // A refused file is compared by its whole message, including the list of its columns in
    // alphabetical order.
    const struct
    {
        const char* file;
        int designations; // -1: refused
        const char* message;
    } cases[] = {
        {"chart_lf.csv", 3, nullptr},
        {"chart_bom_crlf.csv", 1, nullptr},
        {"chart_with_text_column.csv", 1, nullptr},
        {"ragged.csv", 2, nullptr},
        {"transcript_lines.csv", -1,
         "these rows are a transcript line export, not a designation chart (columns: ['line', 'page', 'speaker', 'text'])"},
        {"witness_transcript_lines.csv", -1,
         "these rows are a transcript line export, not a designation chart (columns: ['line', 'page', 'speaker', "
         "'text', 'witness'])"},
    };
    for (const auto& c : cases) {
        try {
            const DesignationDoc doc = from_rows(decode_chart_csv(fixture(c.file)));
            // If a file that should be refused is read after all, this check fails, because a size
            // can never equal -1.
            EXPECT_EQ(doc.designations.size(), c.designations) << c.file;
        } catch (const InterchangeError& e) {
            EXPECT_EQ(c.designations, -1) << c.file << ": " << e.what();
            EXPECT_EQ(e.code(), "transcript_export");
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // BOM and CRLF: the first column keeps its name and the values are clean.
    const DesignationDoc bom = from_rows(decode_chart_csv(fixture("chart_bom_crlf.csv")));
    // value(0) returns a default object on an empty list, so a missing source or objection shows
    // as a failed comparison and not as a crash.
    EXPECT_EQ(bom.sources.value(0).deponent, "Jane Roe");
    EXPECT_EQ(bom.designations[0].label, "label");
    EXPECT_EQ(bom.designations[0].objections.value(0).status, "overruled");
    // Ragged lines: surplus under the empty name, missing columns absent.
    const QList<ChartRow> ragged = decode_chart_csv(fixture("ragged.csv"));
    // The surplus cells of a line are kept together as one list, in their order.
    EXPECT_EQ(ragged[0].value(""), QStringList({"surplus", "more"}));
    EXPECT_FALSE(ragged[1].contains("label"));
}

// The import reads a chart straight into designations; whatever a file
// holds, it must come out as the row-by-row reading does, refusals included.
TEST(ChartCsv, TheDirectReadingAgreesWithTheRowReading)
{
    const QByteArray encoded = encode_chart_csv(to_rows(chart_doc()));
    // The rows state no expected result: the reading by rows is the reference, and the direct
    // reading has to match it. The odd inputs cover repeated names, names differing only in case
    // and spaces, short lines, an unclosed quote and escaped formulas.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"chart_lf.csv", fixture("chart_lf.csv")},
        {"chart_bom_crlf.csv", fixture("chart_bom_crlf.csv")},
        {"chart_with_text_column.csv", fixture("chart_with_text_column.csv")},
        {"ragged.csv", fixture("ragged.csv")},
        {"transcript_lines.csv", fixture("transcript_lines.csv")},
        {"written chart", encoded},
        {"empty", ""},
        {"header only, transcript columns", "page,line,text\r\n"},
        {"transcript columns, every row short", "party,text,line\nP\n"},
        {"names folding together", " Party ,party,PARTY,start_page\r\nA,B,C,4\r\nD,E\r\nF\r\n"},
        {"one name twice", "label,start_page,label\nfirst,2,second\nonly,3\n"},
        {"quotes, breaks and a cut", "label,notes\n\"a \"\"q\"\",\r\nb\"tail,x\n\"open"},
        {"formula escapes", "label,notes,start_ms\n'=1,''x,'-5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly one of these two gets filled: the document if the rows were accepted, the
        // message if they were refused.
        std::optional<DesignationDoc> by_rows;
        QString refused_by_rows;
        try {
            by_rows = from_rows(decode_chart_csv(c.bytes));
        } catch (const InterchangeError& e) {
            refused_by_rows = e.message();
        }
        try {
            const DesignationDoc direct = decode_chart_csv_document(c.bytes);
            // The direct reading succeeded, so the rows must have too. Stopping here also protects
            // the dereference on the next line.
            ASSERT_TRUE(by_rows) << "the rows were refused: " << refused_by_rows.toStdString();
            EXPECT_EQ(direct, *by_rows);
        } catch (const InterchangeError& e) {
            // If only the direct reading refuses, refused_by_rows is still empty, and the
            // comparison fails as it should.
            EXPECT_EQ(e.message(), refused_by_rows);
        }
    }
}

// Times and numbers in chart cells: a whole number or nothing, never a wrap.
TEST(ChartRows, TimeCellsAreWholeNumbersOrNothing)
{
    // The limits of a signed 64-bit number are accepted, and one step beyond them gives no value.
    // Spaces around a number are ignored, but a space inside it is not. The last row is a digit
    // outside ASCII: it counts as a digit in Unicode but must not be read as one here.
    const struct
    {
        const char* cell;
        std::optional<qint64> ms;
    } cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"+3", 3},
        {"-4", -4},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1e3", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"1 2", std::nullopt},
        {"\u0663", std::nullopt},
    };
    for (const auto& c : cases) {
        // The row is built directly, so only the reading of the cell is tested and no CSV rule can
        // affect the result.
        const DesignationDoc doc = from_rows({ChartRow{{"start_page", "1"}, {"start_ms", QString::fromUtf8(c.cell)}}});
        ASSERT_EQ(doc.designations.size(), 1);
        EXPECT_EQ(doc.designations[0].start_ms, c.ms) << "'" << c.cell << "'";
    }
}

TEST(ChartCsv, WritesTheFileFormat)
{
    // The record names a source the document does not list, so the witness cell stays empty while
    // the source id is still written.
    DesignationDoc doc;
    DesignationRecord r;
    r.source_key = "s";
    r.label = "a,b";
    doc.designations = {r};
    const QByteArray csv = encode_chart_csv(to_rows(doc));
    // Lines end in CR LF and the split is at LF, so each expected line below keeps its trailing
    // carriage return.
    const QList<QByteArray> lines = csv.split('\n');
    EXPECT_EQ(lines[0],
              "witness,source_id,excerpt_no,party,role,counter_of,start_page,start_line,end_page,end_line,"
              "start_ms,end_ms,objection,objection_basis,objecting_party,response,ruling,category,color,"
              "label,notes\r");
    // Unset numbers are written as 0 but unset times as empty cells, and only the label is quoted,
    // because it contains a comma.
    EXPECT_EQ(lines[1], ",s,0,,affirmative,,0,0,0,0,,,N,,,,,,,\"a,b\",\r");
    EXPECT_TRUE(csv.endsWith("\r\n"));
    // The writer puts no byte order mark in front, although the reader accepts one.
    EXPECT_FALSE(csv.startsWith("\xef\xbb\xbf"));
    // A value outside the 21 columns is dropped; a missing one is written empty.
    EXPECT_EQ(encode_chart_csv({ChartRow{{"bogus", "x"}, {"notes", "n"}}}).split('\n')[1], ",,,,,,,,,,,,,,,,,,,,n\r");
}

TEST(ChartCsv, NeutralisesFormulasAndRoundTripsTheText)
{
    const QByteArray csv = encode_chart_csv(to_rows(chart_doc()));
    // Most fragments include the comma or quote before the cell, which shows that the apostrophe
    // is the cell's first character. The text that already began with '= gets a second apostrophe,
    // so reading can take off exactly one. An apostrophe before plain text is left alone, since no
    // formula follows it.
    const struct
    {
        const char* cell;
    } guarded[] = {{"\"'=HYPERLINK(\"\"http://x\"\",\"\"click\"\")\""},
                   {",'@SUM(A1),"},
                   {",'-1\r\n"},
                   {",'+goes to weight,"},
                   {",'\tcmd,"},
                   {",\"'\r=1\","},
                   {",''=already escaped,"},
                   {",'plain apostrophe\r\n"}};
    for (const auto& g : guarded)
        EXPECT_TRUE(csv.contains(g.cell)) << g.cell;
    EXPECT_FALSE(csv.contains(",=")) << "a cell starts with a formula";
    EXPECT_FALSE(csv.contains(",@"));
    EXPECT_FALSE(csv.contains(",+"));

    // Comparing whole documents covers every field at once: the guards are removed again, and
    // unset times and the missing parent stay unset.
    const DesignationDoc back = from_rows(decode_chart_csv(csv));
    EXPECT_EQ(back, chart_doc());
    EXPECT_TRUE(dropped_fields(chart_doc(), "csv").isEmpty());
}

TEST(ChartCsv, NamesWhatTheProjectionDrops)
{
    // Starting from a document that loses nothing, each line below adds one thing the chart has no
    // column for, so every name in the expected list traces back to one line.
    DesignationDoc doc = chart_doc();
    doc.case_info = QJsonObject{{"caption", "x"}};
    doc.sources[0].media_path = "/v.mp4";
    doc.designations[0].designation_id = "id-1";
    doc.designations[0].sealed = true;
    doc.designations[0].exchange_round = 3;
    doc.designations[0].objections[0].ruling_note = "see order";
    // The row keeps the first objection only, which is reported under the name of the list.
    doc.designations[0].objections.append(ObjectionRec{});
    // The order counts in this comparison: first the case, then the source, the designation and
    // last the objection.
    const QStringList dropped = dropped_fields(doc, "csv");
    EXPECT_EQ(
        dropped,
        QStringList({"case", "media_path", "designation_id", "sealed", "exchange_round", "objections", "ruling_note"}));
    // And exactly those differ after the round trip.
    const DesignationDoc back = from_rows(decode_chart_csv(encode_chart_csv(to_rows(doc))));
    // Equality with the untouched document shows both sides: the additions are gone and nothing
    // else has changed.
    EXPECT_EQ(back, chart_doc());
}

TEST(FormulaGuard, EscapeIsReversible)
{
    // The hard samples already start with an apostrophe. If '=x were written as it stands, reading
    // would strip its apostrophe and return =x. A lone apostrophe and the empty text check that
    // nothing is read past the end.
    const QString samples[] = {"=1+2", "+1", "-1", "@x", "\tx", "\rx", "'=x", "''x", "'x", "'", "", "plain", "a=b"};
    for (const QString& s : samples)
        EXPECT_EQ(formula_guard::restore(formula_guard::neutralise(s)), s) << s.toStdString();
    EXPECT_EQ(formula_guard::neutralise("=1+2"), "'=1+2");
    EXPECT_EQ(formula_guard::neutralise("plain"), "plain");
}

TEST(ChartXlsx, RoundTripsTheChartAndNeutralisesFormulas)
{
    ASSERT_TRUE(xlsx_available());
    QString reason;
    DesignationDoc doc = chart_doc();
    // The text _x0041_ has the form in which XLSX writes an escaped character, here the letter A.
    // The writer has to escape it as well, or it would come back as A. The note also begins with
    // an apostrophe, so the formula guard and this escape meet in one cell.
    doc.designations[2].notes += QString(QChar(0x01)) + "_x0041_ control"; // XML cannot hold U+0001
    const QByteArray xlsx = encode_chart_xlsx(to_rows(doc), &reason);
    ASSERT_FALSE(xlsx.isEmpty()) << reason.toStdString();
    // An XLSX file is a ZIP archive, and those begin with these two letters.
    EXPECT_TRUE(xlsx.startsWith("PK"));
    // A time stamp or a varying order of parts in the archive would break this equality.
    EXPECT_EQ(encode_chart_xlsx(to_rows(doc)), xlsx) << "same chart, same bytes";
    const QList<ChartRow> rows = decode_chart_xlsx(xlsx, &reason);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(rows[0].value("start_page").typeId(), QMetaType::LongLong); // numbers as numbers
    // The reading has to accept numeric cells here as well as the text cells that CSV gives.
    EXPECT_EQ(from_rows(rows), doc);
}

TEST(ChartXlsx, ReaderTableOverFixtures)
{
    // Each refusal is told apart by its code, and a null code marks the workbook that must be
    // read.
    const struct
    {
        const char* file;
        const char* code; // nullptr: read
        const char* message_start;
    } cases[] = {
        {"foreign.xlsx", nullptr, nullptr},
        {"entity_expansion.xlsx", "xml_dtd", "spreadsheet XML declares a document type"},
        {"escaping_part.xlsx", "zip_unsafe_name", "spreadsheet part path leaves the workbook: ../../../etc/passwd"},
        {"oversized_entry.xlsx", "zip_entry_too_large",
         "spreadsheet part is larger than 64 MiB: xl/worksheets/sheet1.xml"},
        {"not_a_zip.xlsx", "xlsx_malformed", "not a readable XLSX workbook: "},
    };
    for (const auto& c : cases) {
        try {
            // The rows are discarded, since only acceptance or refusal counts here; the next test
            // looks at the content.
            decode_chart_xlsx(fixture(c.file));
            EXPECT_EQ(c.code, nullptr) << c.file << " was read";
        } catch (const InterchangeError& e) {
            // The code is null for a file that should have been read, so the test must stop before
            // comparing with it.
            ASSERT_NE(c.code, nullptr) << c.file << ": " << e.what();
            EXPECT_EQ(e.code(), c.code) << c.file;
            // Only the start is compared, because the message for a file that is not a ZIP goes on
            // with details after the colon.
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message_start))) << c.file << ": " << e.what();
        }
    }
}

TEST(ChartXlsx, ReadsAnotherProgramsWorkbook)
{
    const QList<ChartRow> rows = decode_chart_xlsx(fixture("foreign.xlsx"));
    ASSERT_EQ(rows.size(), 2); // the active sheet; the empty row is skipped
    EXPECT_EQ(rows[0]["source_id"], "dep-1");
    EXPECT_EQ(rows[0]["label"], "Rich label"); // rich text runs joined, phonetics left out
    EXPECT_EQ(rows[0]["start_ms"].toLongLong(), 12000); // a formula gives its stored value
    EXPECT_EQ(rows[0]["objection"].toBool(), true);
    EXPECT_EQ(rows[1]["source_id"], "dep-2");
    EXPECT_EQ(rows[1]["label"], "=HYPERLINK(\"x\")"); // one escaping apostrophe removed
    // A single cell without a heading keeps its own value under the empty name and can be read as
    // a number, whereas the ragged CSV gave a list of texts.
    EXPECT_EQ(rows[1][""].toLongLong(), 99); // a cell under no heading

    const DesignationDoc doc = from_rows(rows);
    ASSERT_EQ(doc.designations.size(), 2);
    EXPECT_EQ(doc.designations[0].start_page, 12);
    // The stored result of the formula cell reaches the record like a typed number.
    EXPECT_EQ(doc.designations[0].start_ms, 12000);
    // The objection cell is a true boolean here and must count like the Y of a written chart.
    EXPECT_EQ(doc.designations[0].objections.size(), 1);
    EXPECT_EQ(doc.designations[0].excerpt_no, 7);
}
