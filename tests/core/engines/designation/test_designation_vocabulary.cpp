// Vocabulary tables, court paper, grounds codec, row keys and colours.
#include "core/engines/designation/court_paper.h"
#include "core/engines/designation/designation_color.h"
#include "core/engines/designation/designation_keys.h"
#include "core/engines/designation/grounds.h"
#include "core/engines/designation/terminology.h"

#include <gtest/gtest.h>

using namespace qh::designation;

namespace {

// Rules share ord 0 unless a case sets it, so their specificity decides and not their order. An
// empty category marks a rule that belongs to no group.
QVariantMap rule(const QString& party, const QString& type, const QString& status, const QString& colour, int ord = 0,
                 const QString& category = {})
{
    return {{"party", party}, {"designation_type", type}, {"objection_status", status}, {"color", colour},
            {"ord", ord},     {"category", category}};
}

// The defaults describe an affirmative designation without objections, group or stored colour, so
// a case names just what it varies.
QVariantMap row(const QString& party, const QString& type = "affirmative", const QString& status = "none",
                const QString& category = {}, const QString& colour = {})
{
    return {{"party", party},
            {"designation_type", type},
            {"objection_status", status},
            {"category", category},
            {"color", colour}};
}

} // namespace

// Counts, first and last keys and some positions are fixed here. Adding, removing or moving a
// table entry therefore means updating these numbers along with it.
TEST(DesignationVocabulary, TablesHoldTheirKeysInDisplayOrder)
{
    QStringList parties;
    for (const Term& t : terminology::parties())
        parties << t.key;
    EXPECT_EQ(parties, QStringList({"PLAINTIFF", "DEFENDANT", "THIRD_PARTY"}));
    EXPECT_EQ(terminology::grounds().size(), 15);
    EXPECT_EQ(terminology::grounds().first().key, "FRE401");
    EXPECT_EQ(terminology::grounds().last().key, "ARGUMENTATIVE");
    EXPECT_EQ(terminology::chart_csv_columns().size(), 21);
    EXPECT_EQ(terminology::chart_csv_columns().first(), "witness");
    EXPECT_EQ(terminology::chart_csv_columns().last(), "notes");
    EXPECT_EQ(terminology::designation_list_groups().size(), 8);
    EXPECT_TRUE(terminology::designation_list_groups().at(6).computed);
    EXPECT_EQ(terminology::court_chart_columns().at(1).label, "Cross-Designation / Objection(s)");
    EXPECT_EQ(terminology::find(terminology::designation_types(), "counter")->rule, "FRCP 32(a)(6)");
    // The abbreviation is an em dash, given by its code point so that the check does not depend on
    // how the source file is encoded.
    EXPECT_EQ(terminology::find(terminology::objection_rollup(), "none")->abbrev, QString(QChar(0x2014)));
}

// The key constants and the tables are written separately, so renaming a key on one side makes
// find return null. "none" and "mixed" are looked up in the roll-up table, the other objection
// states in the status table.
TEST(DesignationVocabulary, KeysNeverDriftFromTheTables)
{
    const struct
    {
        const char* key;
        const QList<Term>& table;
    } cases[] = {
        {keys::PARTY_PLAINTIFF, terminology::parties()},
        {keys::PARTY_DEFENDANT, terminology::parties()},
        {keys::PARTY_THIRD, terminology::parties()},
        {keys::TYPE_AFFIRMATIVE, terminology::designation_types()},
        {keys::TYPE_COUNTER, terminology::designation_types()},
        {keys::TYPE_CROSS, terminology::designation_types()},
        {keys::TYPE_COMPLETENESS, terminology::designation_types()},
        {keys::TYPE_CONDITIONAL, terminology::designation_types()},
        {keys::OBJ_NONE, terminology::objection_rollup()},
        {keys::OBJ_MIXED, terminology::objection_rollup()},
        {keys::OBJ_PENDING, terminology::objection_statuses()},
        {keys::OBJ_SUSTAINED, terminology::objection_statuses()},
        {keys::OBJ_OVERRULED, terminology::objection_statuses()},
        {keys::OBJ_RESERVED, terminology::objection_statuses()},
        {keys::OBJ_WITHDRAWN, terminology::objection_statuses()},
        {keys::SYNC_SYNCED, terminology::sync_statuses()},
        {keys::SYNC_PENDING, terminology::sync_statuses()},
    };
    for (const auto& c : cases)
        EXPECT_NE(terminology::find(c.table, QString::fromLatin1(c.key)), nullptr) << c.key;
}

TEST(DesignationVocabulary, LabelLookupsShowUnknownKeysAsTheyStand)
{
    EXPECT_EQ(terminology::party_label("PLAINTIFF"), "Plaintiff");
    EXPECT_EQ(terminology::type_label("counter"), "Counter-Designation");
    EXPECT_EQ(terminology::status_label("sustained"), "Sustained");
    EXPECT_EQ(terminology::status_label("none"), "No Objection"); // roll-up after statuses
    EXPECT_EQ(terminology::ground_label("FRE802"), "Hearsay (FRE 802)");
    // A ground outside the table is shown as its key, so grounds specific to one matter stay
    // readable in reports.
    EXPECT_EQ(terminology::ground_label("MATTER_SPECIFIC"), "MATTER_SPECIFIC");
    EXPECT_EQ(terminology::party_label(""), "");
    EXPECT_FALSE(terminology::describe_rule("FRE 106").isEmpty());
    // describe_rule differs from the label lookups: an unknown rule gives an empty text and not
    // the rule's own name.
    EXPECT_EQ(terminology::describe_rule("FRE 999"), "");
}

TEST(CourtPaper, PaperForIgnoresCaseAndFallsBackToLetter)
{
    const struct
    {
        QString key;
        QString paper;
    } cases[] = {{"gb", "A4"},     {"US", "Letter"}, {"us_scotus", "Statement"},
                 {"XX", "Letter"}, {"", "Letter"},   {QString(), "Letter"}};
    // Lookup ignores case, as "gb" and "us_scotus" show. Unknown, empty and null keys alike give
    // Letter, so callers get a usable paper name without checking first.
    for (const auto& c : cases)
        EXPECT_EQ(court_paper::paper_for(c.key), c.paper) << c.key.toStdString();
    // The total agrees with the watermark cases below: 6 countries on Letter and 17 on A4 make 23,
    // and the us_scotus entry on Statement is the 24th.
    EXPECT_EQ(court_paper::jurisdictions().size(), 24);
}

// Up to the limit, names are written out and the remainder is counted: with 6 Letter countries and
// a limit of 3 the text ends in +3, and with a limit of 6 the suffix goes away. A limit of 0 gives
// an empty text, not a bare count.
TEST(CourtPaper, WatermarkListsCountriesOnly)
{
    const struct
    {
        QString paper;
        int limit;
        QString text;
    } cases[] = {
        {"Letter", 3, QString::fromUtf8("United States · Canada · Mexico +3")},
        {"A4", 3, QString::fromUtf8("United Kingdom · Ireland · Australia +14")},
        {"Letter", 6, QString::fromUtf8("United States · Canada · Mexico · Philippines · Chile · Colombia")},
        {"Statement", 3, ""},
        {"Legal", 3, ""},
        {"Letter", 0, ""},
        {"", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(court_paper::watermark_text(c.paper, c.limit), c.text) << c.paper.toStdString() << c.limit;
    // The optional callback supplies the name shown for an entry, here its key. The count is
    // unaffected: one of six is shown, so +5 remains.
    const QString translated = court_paper::watermark_text("Letter", 1, [](const CourtPaper& p) { return p.key; });
    EXPECT_EQ(translated, "US +5");
}

TEST(Grounds, ParseAndFormatNormalise)
{
    // Entries are split at semicolons and trimmed, blanks are dropped, and a repeat keeps its
    // first position. Of the four entries here, the blank and the second FRE802 go.
    const QStringList parsed = grounds::parse_grounds(" FRE802 ; ;HEARSAY;FRE802");
    EXPECT_EQ(parsed, QStringList({"FRE802", "HEARSAY"}));
    EXPECT_EQ(grounds::format_grounds(parsed), "FRE802;HEARSAY");
    // Grounds outside the vocabulary are kept, and case matters, so "fre802" and "FRE802" are two
    // different entries.
    EXPECT_EQ(grounds::parse_grounds("LOCAL_RULE_7;fre802;FRE802"), QStringList({"LOCAL_RULE_7", "fre802", "FRE802"}));
    // Formatting trims, drops blanks and removes repeats by itself, so a list that never went
    // through parse_grounds is stored in the same form.
    EXPECT_EQ(grounds::format_grounds({" LOCAL_RULE_7 ", "", "LOCAL_RULE_7"}), "LOCAL_RULE_7");
    EXPECT_TRUE(grounds::parse_grounds("").isEmpty());
    EXPECT_EQ(grounds::format_grounds({}), "");
    EXPECT_TRUE(grounds::is_known("FORM"));
    EXPECT_FALSE(grounds::is_known("LOCAL_RULE_7"));
    EXPECT_EQ(grounds::known_keys().size(), 15);
}

// A clip may really start at 0 ms, so zero times cannot mean that sync is outstanding. The status
// alone decides, and a row without one is not pending.
TEST(DesignationKeys, PendingSyncIsAskedNeverInferredFromZero)
{
    EXPECT_TRUE(keys::is_pending_sync({{"sync_status", "pending_sync"}, {"start_ms", 0}, {"end_ms", 0}}));
    EXPECT_FALSE(keys::is_pending_sync({{"sync_status", "synced"}, {"start_ms", 0}, {"end_ms", 1200}}));
    EXPECT_FALSE(keys::is_pending_sync({{"start_ms", 0}}));
}

// The cases fix this order: a rule for the row's group, then party with type and status, party
// with type, party alone, and last the catch-all. for_row uses the stored colour when resolve
// finds nothing, and the fallback after that. Rules of any other shape sit in no tier and are
// ignored.
TEST(DesignationColor, TiersPickTheMostSpecificRule)
{
    const color::Scheme party_scheme{rule("PLAINTIFF", "*", "*", "#0000FF", 10), rule("*", "*", "*", "#999999", 99)};
    const color::Scheme typed{rule("PLAINTIFF", "*", "*", "#222222"), rule("PLAINTIFF", "affirmative", "*", "#111111")};
    const color::Scheme status{rule("PLAINTIFF", "affirmative", "sustained", "#AA0000"),
                               rule("PLAINTIFF", "*", "*", "#0000FF")};
    // Both rules fall in the same tier, and the one with the lower ord wins although it is listed
    // second: 5 beats 20.
    const color::Scheme ordered{rule("PLAINTIFF", "*", "*", "#200000", 20), rule("PLAINTIFF", "*", "*", "#050000", 5)};
    // The rule with ord 5 is picked first in the party tier, but its colour is empty. The search
    // then moves on to the catch-all and does not try the rule with ord 20, so the result is
    // #999999.
    const color::Scheme empty_first{rule("PLAINTIFF", "*", "*", "", 5), rule("PLAINTIFF", "*", "*", "#200000", 20),
                                    rule("*", "*", "*", "#999999")};
    // Apart from the catch-all, these rules pair a wildcard party with a type or status, or a
    // party with a status but no type. None of those shapes is a tier, so the rows tested against
    // them get the catch-all colour.
    const color::Scheme wildcards{rule("*", "counter", "*", "#CC00CC"), rule("*", "*", "sustained", "#DD00DD"),
                                  rule("PLAINTIFF", "*", "sustained", "#EE00EE"), rule("*", "*", "*", "#999999")};
    // There is no catch-all here, so a failed match shows as an empty result. An empty party or
    // type in a rule is compared literally, whereas an empty status counts as a wildcard; party
    // names must also match in case.
    const color::Scheme exact{rule("", "affirmative", "*", "#0A0A0A"), rule("PLAINTIFF", "", "*", "#0B0B0B"),
                              rule("plaintiff", "*", "*", "#0C0C0C"), rule("DEFENDANT", "counter", "", "#0D0D0D")};
    const color::Scheme no_catch_all{rule("PLAINTIFF", "*", "*", "#0000FF")};
    // The "damages" rule has wildcards everywhere else and still beats the party rule for a row in
    // that group. A row in the "notice" group ignores it and takes the party colour.
    const color::Scheme grouped{rule("PLAINTIFF", "*", "*", "#0000FF"), rule("*", "*", "*", "#999999"),
                                rule("*", "*", "*", "#00AA00", 0, "damages")};
    const struct
    {
        const char* name;
        color::Scheme scheme;
        QVariantMap row;
        QString colour;
    } cases[] = {
        {"party rule", party_scheme, row("PLAINTIFF"), "#0000FF"},
        {"catch-all for the other party", party_scheme, row("DEFENDANT"), "#999999"},
        {"catch-all without party", party_scheme, row(""), "#999999"},
        {"type beats party", typed, row("PLAINTIFF"), "#111111"},
        {"party for another type", typed, row("PLAINTIFF", "counter"), "#222222"},
        {"status rule while sustained", status, row("PLAINTIFF", "affirmative", "sustained"), "#AA0000"},
        {"status rule otherwise", status, row("PLAINTIFF", "affirmative", "overruled"), "#0000FF"},
        {"lower ord decides", ordered, row("PLAINTIFF"), "#050000"},
        {"empty first pick falls to next tier", empty_first, row("PLAINTIFF"), "#999999"},
        {"party wildcard with a type never matches", wildcards, row("PLAINTIFF", "counter"), "#999999"},
        {"party wildcard never matches a party-less row", wildcards, row("", "counter"), "#999999"},
        {"party wildcard with a status never matches", wildcards, row("", "affirmative", "sustained"), "#999999"},
        {"any type with a status is no tier", wildcards, row("PLAINTIFF", "affirmative", "sustained"), "#999999"},
        {"empty rule party only for a party-less row", exact, row("", "affirmative"), "#0A0A0A"},
        {"empty rule party is not a wildcard", exact, row("DEFENDANT", "affirmative"), ""},
        {"empty rule type is not a wildcard", exact, row("PLAINTIFF", "counter"), ""},
        {"party compares case and all", exact, row("PLAINTIFF", "cross"), ""},
        {"empty rule status is a wildcard", exact, row("DEFENDANT", "counter", "sustained"), "#0D0D0D"},
        {"catch-all beats a stored colour", party_scheme, row("DEFENDANT", "affirmative", "none", {}, "#123456"),
         "#999999"},
        {"stored colour when no rule matches", no_catch_all, row("DEFENDANT", "affirmative", "none", {}, "#123456"),
         "#123456"},
        {"party rule beats a stored colour", party_scheme, row("PLAINTIFF", "affirmative", "none", {}, "#123456"),
         "#0000FF"},
        {"group wins over party", grouped, row("PLAINTIFF", "affirmative", "none", "damages"), "#00AA00"},
        {"other group ignored", grouped, row("PLAINTIFF", "affirmative", "none", "notice"), "#0000FF"},
        {"empty scheme: stored colour", {}, row("PLAINTIFF", "affirmative", "none", {}, "#123456"), "#123456"},
        {"empty scheme: fallback", {}, row("PLAINTIFF"), "#57606A"},
        {"ribbon swatch of a group", grouped, QVariantMap{{"category", "damages"}}, "#00AA00"},
    };
    for (const auto& c : cases) {
        // A key absent from the row reads as an empty string. That is how the ribbon case works:
        // its row holds just a category, and the group rule is found without party, type or
        // status.
        const QString resolved = color::resolve(c.row.value("party").toString(),
                                                c.row.value("designation_type").toString(),
                                                c.row.value("objection_status").toString(), c.scheme,
                                                c.row.value("category").toString());
        // An empty expectation is resolve()'s "no rule"; the row then shows the fallback.
        if (c.colour.isEmpty()) {
            // resolve is checked directly only where no colour is expected. In the stored-colour
            // cases it may also return an empty string, while the expected value is what for_row
            // shows.
            EXPECT_EQ(resolved, "") << c.name;
        }
        EXPECT_EQ(color::for_row(c.row, c.scheme), c.colour.isEmpty() ? QString("#57606A") : c.colour) << c.name;
    }
    EXPECT_EQ(color::resolve("PLAINTIFF", "affirmative", "none", {}), "");
    // A scheme whose rules all miss gives the same empty result as an empty scheme, so callers
    // cannot tell the two apart and must supply their own fallback.
    EXPECT_EQ(color::resolve("DEFENDANT", "affirmative", "none", {rule("PLAINTIFF", "*", "*", "#0000FF")}), "");
}

// The seeded scheme's party-less rules ("*", counter, "*") and the like sit
// in no tier: a row without a party takes the catch-all, and so does a
// stored colour.
TEST(DesignationColor, SeededRulesGivePartylessRowsTheCatchAll)
{
    // Only four of these rules can win: the three party rules and the catch-all. The completeness,
    // counter and sustained rules have a wildcard party, so their low ord values of 40 to 60 do
    // not help them against the catch-all at 99.
    const color::Scheme seeded{rule("PLAINTIFF", "*", "*", "#1F6FEB", 10),
                               rule("DEFENDANT", "*", "*", "#D1242F", 20),
                               rule("THIRD_PARTY", "*", "*", "#8250DF", 30),
                               rule("*", "completeness", "*", "#8250DF", 40),
                               rule("*", "counter", "*", "#BF8700", 50),
                               rule("*", "*", "sustained", "#6E7781", 60),
                               rule("*", "*", "*", "#57606A", 99)};
    // Rows with a party take its colour whatever their type or status: a sustained completeness
    // row of the defendant gives #D1242F. The last row shows the catch-all also outranking a
    // stored colour.
    const struct
    {
        QVariantMap row;
        QString colour;
    } cases[] = {
        {row("", "counter"), "#57606A"},
        {row("", "completeness"), "#57606A"},
        {row("", "affirmative", "sustained"), "#57606A"},
        {row("", "counter", "sustained"), "#57606A"},
        {row("PLAINTIFF", "counter"), "#1F6FEB"},
        {row("DEFENDANT", "completeness", "sustained"), "#D1242F"},
        {row("", "affirmative"), "#57606A"},
        {row("", "affirmative", "none", {}, "#ABCDEF"), "#57606A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(color::for_row(c.row, seeded), c.colour) << c.row.value("designation_type").toString().toStdString();
}
