// Court chart, objection report, designation list and excerpt report.
#include "core/engines/designation/designation_report.h"

#include <gtest/gtest.h>

using namespace qh::designation;
using namespace qh::designation::report;

namespace {

const QString EM = QString::fromUtf8(" — ");

// Fields not passed here, such as the colour, parent reference and objections, keep their
// defaults; callers set them afterwards when a case needs them.
DesignationRecord rec(const QString& id, const QString& src, int excerpt, const QString& party, const QString& type,
                      Range r)
{
    DesignationRecord d;
    d.designation_id = id;
    d.source_key = src;
    d.excerpt_no = excerpt;
    d.party = party;
    d.designation_type = type;
    d.start_page = r.start.page;
    d.start_line = r.start.line;
    d.end_page = r.end.page;
    d.end_line = r.end.line;
    return d;
}

ObjectionRec objection(const QString& by, QStringList grounds, const QString& status, const QString& response = {})
{
    ObjectionRec o;
    o.objecting_party = by;
    o.grounds = std::move(grounds);
    o.status = status;
    o.response_text = response;
    return o;
}

// The tests index rows by position, so the record order, excerpt numbers and source keys all carry
// meaning. The records are deliberately unsorted: dep-b comes first by use, dep-a first by key,
// and the excerpt numbers run 5, 1, 3, 2.
DesignationDoc sample()
{
    DesignationDoc doc;
    // dep-a has an empty witness name, which lets the tests tell apart the outputs that fall back
    // to the source key and those that leave the name blank.
    doc.sources = {{"dep-b", "Witness B", {}, {}, {}, {}}, {"dep-a", "", {}, {}, {}, {}}};
    DesignationRecord parent = rec("p3", "dep-b", 3, "DEFENDANT", "affirmative", {{10, 1}, {10, 9}});
    DesignationRecord counter = rec("c1", "dep-b", 5, "PLAINTIFF", "counter", {{12, 1}, {12, 9}});
    // The reference is the parent's id, while the reports print its excerpt number: "p3" is found
    // as excerpt 3 and shown as #3.
    counter.parent_ref = "p3";
    counter.objections = {objection("DEFENDANT", {"FRE802", "FORM"}, "overruled", "goes to weight")};
    DesignationRecord bare = rec("n1", "dep-a", 1, "", "affirmative", {{35, 1}, {36, 2}});
    // One objection lacks its party and the other lacks its grounds, so the formatting of each
    // missing half is covered. The designation itself has no party either.
    bare.objections = {objection("", {"LOCAL_7"}, "sustained"), objection("PLAINTIFF", {}, "pending")};
    DesignationRecord conditional = rec("k1", "dep-b", 2, "PLAINTIFF", "conditional", {{20, 1}, {20, 3}});
    // No record has the id "99", so the reference cannot be turned into an excerpt number and is
    // printed as it stands, as #99.
    conditional.parent_ref = "99";
    doc.designations = {counter, bare, parent, conditional};
    return doc;
}

} // namespace

TEST(DesignationReport, CourtChartColumns)
{
    const QList<WitnessChart> charts = court_chart(sample());
    ASSERT_EQ(charts.size(), 2);
    EXPECT_EQ(charts[0].source_key, "dep-b"); // order of first use
    EXPECT_EQ(charts[0].witness, "Witness B");
    ASSERT_EQ(charts[0].rows.size(), 3);
    EXPECT_EQ(charts[0].rows[0].excerpt_no, 2); // by excerpt number
    EXPECT_EQ(charts[0].rows[0].objection, ""); // a conditional shows no relationship here
    // Row 2 is the counter-designation: excerpt 5 comes after 2 and 3, although it is the first
    // record in the document.
    const ChartRow& c = charts[0].rows[2];
    EXPECT_EQ(c.designation, "Plaintiff" + EM + "12:1-12:9");
    // The relationship comes first, then the objections, joined by "; ". Within one objection the
    // grounds are joined by ", ".
    EXPECT_EQ(c.objection, "Counter-Designation of #3; Defendant: Hearsay (FRE 802), Form of the question");
    EXPECT_EQ(c.response, "goes to weight");
    EXPECT_EQ(c.ruling, "Overruled");
    // Neither a scheme nor a stored colour is present, so this is the fallback colour.
    EXPECT_EQ(c.color, "#57606A");
    const ChartRow& b = charts[1].rows[0];
    EXPECT_EQ(b.designation, "35:1-36:2");
    // An objection without a party shows just its grounds, and one without grounds just the party,
    // with no colon in either case. The ground is not in the vocabulary and is shown as its key.
    EXPECT_EQ(b.objection, "LOCAL_7; Plaintiff");
    EXPECT_EQ(b.ruling, "Sustained; Pending");

    // The rule has no status entry and still matches an overruled row, since an empty status in a
    // rule acts as a wildcard.
    const color::Scheme scheme{{{"party", "PLAINTIFF"}, {"designation_type", "*"}, {"color", "#0000DD"}}};
    EXPECT_EQ(court_chart(sample(), scheme)[0].rows[2].color, "#0000DD");
}

TEST(DesignationReport, ListsAndObjections)
{
    const QList<ObjectionRow> objections = objection_report(sample());
    // There is one row per objection, in stored order: the counter's single objection, then the
    // two on the dep-a record. Designations without objections add no rows.
    ASSERT_EQ(objections.size(), 3);
    EXPECT_EQ(objections[0].offering_party, "PLAINTIFF"); // keys as stored here
    EXPECT_EQ(objections[0].objecting_party, "DEFENDANT");
    EXPECT_EQ(objections[0].grounds, "Hearsay (FRE 802), Form of the question");
    EXPECT_EQ(objections[0].ruling, "Overruled");
    // The witness stays blank here, unlike the chart heading, which falls back to the source key.
    EXPECT_EQ(objections[1].witness, "");

    const QList<DesignationListRow> list = designation_list(sample());
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].range, "35:1-36:2"); // dep-a sorts first
    // Unlike the chart, this column keeps the colon when grounds are missing. The double space is
    // the empty grounds text between "Plaintiff: " and " (Pending)".
    EXPECT_EQ(list[0].objections, "LOCAL_7 (Sustained); Plaintiff:  (Pending)");
    EXPECT_EQ(list[1].relationship, "Conditional Designation of #99");
    EXPECT_EQ(list[1].party, "Plaintiff");
    EXPECT_EQ(list[3].relationship, "Counter-Designation of #3");
    EXPECT_EQ(list[3].objections, "Defendant: Hearsay (FRE 802), Form of the question (Overruled)");

    // Texts are looked up by designation id. The counter comes last because rows follow source key
    // and then excerpt number; a record without a text gets an empty one.
    const QList<ExcerptRow> excerpts = excerpt_report(sample(), {{"c1", "Q. And then?\nA. Nothing."}});
    EXPECT_EQ(excerpts[3].text, "Q. And then?\nA. Nothing.");
    EXPECT_EQ(excerpts[0].text, "");
}

TEST(DesignationReport, HtmlDocumentsAreExact)
{
    // The chart document is checked by its start and end, which leaves the style rules in between
    // free to change. The objection report below is compared in full, so a change to its styles
    // must be made here too.
    const QString head_chart = "<!doctype html><meta charset='utf-8'><title>T</title><style>body{font:13px/1.4 "
                               "system-ui,Arial,sans-serif;color:#111;margin:24px}h1{font-size:18px}";
    EXPECT_TRUE(to_html({}, "T").startsWith(head_chart));
    // An empty chart or excerpt report ends after the heading, whereas the objection report and
    // designation list still write a table with its header row.
    EXPECT_TRUE(to_html({}, "T").endsWith("</style><h1>T</h1>"));
    EXPECT_EQ(objection_html({}, "Objection Report"),
              "<!doctype html><meta charset='utf-8'><title>Objection Report</title><style>body{font:13px/1.4 "
              "system-ui,Arial,sans-serif;color:#111;margin:24px}table{border-collapse:collapse;width:100%}th,td{"
              "border:1px solid #bbb;padding:5px 7px;text-align:left;vertical-align:top}th{background:#f0f0f0}"
              "</style><h1>Objection Report</h1><table><tr><th>Witness</th><th>Offering Party</th><th>Range</th>"
              "<th>Objecting Party</th><th>Grounds</th><th>Response</th><th>Ruling</th></tr></table>");
    EXPECT_TRUE(designation_list_html({}, "L").endsWith(
        "<table><tr><th>Witness</th><th>#</th><th>Party</th><th>Type</th><th>Range</th><th>Relationship</th>"
        "<th>Objection(s)</th></tr></table>"));
    EXPECT_TRUE(excerpt_html({}, {}, "E").endsWith("</style><h1>E</h1>"));

    const QString chart = to_html(court_chart(sample()), "Designation Chart");
    EXPECT_TRUE(chart.contains("<h2>Witness B</h2><table><tr><th>#</th><th>Offering Party's Designation</th>"
                               "<th>Cross-Designation / Objection(s)</th><th>Response to Objection(s)</th>"
                               "<th>Court Ruling</th></tr>"));
    EXPECT_TRUE(chart.contains("<tr><td>5</td><td><span class='sw' style='background:#57606A'></span>Plaintiff" + EM +
                               "12:1-12:9</td><td>Counter-Designation of #3; Defendant: Hearsay (FRE 802), Form of "
                               "the question</td><td>goes to weight</td><td>Overruled</td></tr>"));
    EXPECT_TRUE(chart.contains("<h2>dep-a</h2>")); // no deponent: the source key

    const QString excerpt = excerpt_html(sample(), {{"c1", "A. <none>"}}, "E");
    EXPECT_TRUE(excerpt.contains("<div class='hd'>#5" + EM + "Plaintiff" + EM + "12:1-12:9" + EM +
                                 "Witness B</div><pre>A. &lt;none&gt;</pre>"));
    // Separators are written even around empty values: the missing party leaves two in a row, and
    // the missing witness leaves one at the end.
    EXPECT_TRUE(excerpt.contains("<div class='hd'>#1" + EM + EM + "35:1-36:2" + EM + "</div><pre></pre>"));
}

TEST(DesignationReport, EveryEmbeddedTextIsEscaped)
{
    const QString hostile = "<script>alert('x')</script> & \"quotes\"";
    // Angle brackets, ampersands and double quotes are replaced while the apostrophe stays.
    // Comparing with the exact text also catches escaping applied twice, which would turn the
    // leading entity's ampersand into another entity.
    const QString escaped = "&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;quotes&quot;";
    DesignationDoc doc;
    doc.sources = {{"s", hostile, {}, {}, {}, {}}};
    // One string fills the party, type, witness, parent reference, objection fields, excerpt text
    // and title, so a field printed raw shows up whichever output it lands in.
    DesignationRecord r = rec("x", "s", 1, hostile, hostile, {{1, 1}, {1, 2}});
    r.parent_ref = hostile;
    r.objections = {objection(hostile, {hostile}, hostile, hostile)};
    doc.designations = {r};

    const QString outputs[] = {
        to_html(court_chart(doc), hostile),
        objection_html(objection_report(doc), hostile),
        designation_list_html(designation_list(doc), hostile),
        excerpt_html(doc, {{"x", hostile}}, hostile),
    };
    for (const QString& html : outputs) {
        EXPECT_FALSE(html.contains("<script>")) << html.toStdString();
        EXPECT_FALSE(html.contains("\"quotes\""));
        EXPECT_TRUE(html.contains("<title>" + escaped + "</title>"));
        EXPECT_TRUE(html.contains("<h1>" + escaped + "</h1>"));
    }
}

TEST(DesignationReport, OnlyHexColoursReachTheStyleAttribute)
{
    // A swatch needs a hash sign and six hex digits, in either letter case. The three-digit form
    // and colour names are valid CSS but get none.
    const struct
    {
        QString stored;
        bool swatch;
    } cases[] = {
        {"#1F6FEB", true},
        {"#abcdef", true},
        {"red", false},
        {"#FFF", false},
        {"#1F6FEB;background-image:url(http://evil/)", false},
        {"#1F6FEB' onmouseover='alert(1)", false},
        {"expression(alert(1))", false},
    };
    for (const auto& c : cases) {
        DesignationDoc doc;
        DesignationRecord r = rec("x", "s", 1, "PLAINTIFF", "affirmative", {{1, 1}, {1, 2}});
        // The chart is built without a scheme, so the stored colour is the one that reaches the
        // swatch.
        r.color = c.stored;
        doc.designations = {r};
        const QString html = to_html(court_chart(doc), "T");
        EXPECT_EQ(html.contains("<span class='sw' style='background:" + c.stored + "'></span>"), c.swatch)
            << c.stored.toStdString();
        // A rejected value drops the swatch altogether; it is not replaced by the fallback colour,
        // which is used when no colour is stored.
        EXPECT_EQ(html.contains("class='sw'"), c.swatch) << c.stored.toStdString();
        EXPECT_FALSE(html.contains("url(")) << c.stored.toStdString();
        EXPECT_FALSE(html.contains("onmouseover=")) << c.stored.toStdString();
    }
    EXPECT_EQ(default_title("court"), "Designation Chart");
    EXPECT_EQ(default_title("excerpt"), "Excerpt Report");
}
