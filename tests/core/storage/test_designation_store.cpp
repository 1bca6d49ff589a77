/*
 * Exercises the store of designations, objections and colour rules against a case file of its own
 * for each test. Rows go in through single adds, whole records or the bulk writer, and are read
 * back as maps, as records, or by the sqlite3 program from outside the connection. The fixture's
 * write counter shows which calls count as a write and which are turned away before one.
 */
#include "core/storage/designation_store.h"
#include "core/storage/storage_error.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

class DesignationStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { f.open_case(); }
    DesignationStore& d() { return f.db().designations(); }
    // Searches the designations of every source. An unknown id gives an empty map, whose values
    // read as 0 or empty text, so a check for 0 alone does not show that the row exists.
    QVariantMap row(const QString& id)
    {
        for (const QVariant& v : d().get_designations())
            if (v.toMap().value("designation_id").toString() == id)
                return v.toMap();
        return {};
    }
    StorageFixture f;
};

TEST_F(DesignationStoreTest, AddReplacesWholeRowsAndClampsTrims)
{
    // A negative trim is stored as 0, so -250 becomes 0, while 500 is kept.
    d().add_designation("d1", "src", 1, 2, 3, 4, 1000, 2000,
                        {.label = "L", .party = "PLAINTIFF", .start_trim_ms = -250, .end_trim_ms = 500});
    QVariantMap r = row("d1");
    // The column count also proves that the row was found, since a missing one would give an empty
    // map.
    EXPECT_EQ(r.size(), 25);
    EXPECT_EQ(r.value("start_trim_ms").toLongLong(), 0);
    EXPECT_EQ(r.value("end_trim_ms").toLongLong(), 500);
    EXPECT_EQ(r.value("designation_type").toString(), QStringLiteral("affirmative"));
    EXPECT_EQ(r.value("objection_status").toString(), QStringLiteral("none"));
    EXPECT_TRUE(r.value("parent_designation_id").isNull());
    // With no time given, the store fills in the current one in seconds since 1970; 1.6e9 falls in
    // September 2020.
    EXPECT_GT(r.value("created_ts").toDouble(), 1.6e9);
    // The same id again replaces the row as a whole: every option left out goes back to its
    // default instead of keeping the earlier value.
    d().add_designation("d1", "src", 1, 2, 3, 4, 1000, 2000, {.created_ts = 5.0});
    r = row("d1");
    EXPECT_EQ(r.value("end_trim_ms").toLongLong(), 0) << "re-adding without the trim clears it";
    EXPECT_EQ(r.value("party").toString(), QString());
    EXPECT_EQ(r.value("created_ts").toDouble(), 5.0);
}

TEST_F(DesignationStoreTest, RangeEditsKeepTimesAscending)
{
    d().add_designation("d1", "src", 1, 1, 1, 5, 100, 200);
    const struct
    {
        const char* what;
        std::function<void()> edit;
        // In the order start page, start line, end page, end line, start ms, end ms.
        QList<qint64> expect;
    } cases[] = {
        {"update_designation swaps", [&] { d().update_designation("d1", 9000, 4000); }, {1, 1, 1, 5, 4000, 9000}},
        {"range swaps times",
         [&] { d().update_designation_range("d1", 2, 3, 4, 5, 800, 700); },
         {2, 3, 4, 5, 700, 800}},
        {"end does not reorder", [&] { d().set_designation_end("d1", 1, 9, 10); }, {2, 3, 1, 9, 700, 10}},
    };
    // The edits build on one another in the same row, so their order matters. 9000 and 4000 are
    // stored as 4000 and 9000, then 800 and 700 as 700 and 800. The last edit sets only the end,
    // to 10, and leaves the start at 700: that call does not swap.
    for (const auto& c : cases) {
        c.edit();
        const QVariantMap r = row("d1");
        const QList<qint64> got{r.value("start_page").toLongLong(), r.value("start_line").toLongLong(),
                                r.value("end_page").toLongLong(),   r.value("end_line").toLongLong(),
                                r.value("start_ms").toLongLong(),   r.value("end_ms").toLongLong()};
        EXPECT_EQ(got, c.expect) << c.what;
    }
}

TEST_F(DesignationStoreTest, PartialEditsAcceptOnlyTheirFields)
{
    d().add_designation("d1", "src", 1, 1, 1, 5, 100, 200);
    d().add_objection("o1", "d1", {.grounds = "hearsay"});
    const struct
    {
        // Chooses the call under test: true edits the designation, false the objection.
        bool designation;
        QVariantMap fields;
        // Empty means that the edit must be accepted.
        QString error;
    } cases[] = {
        {true, {{"label", "New"}, {"sealed", 1}}, {}},
        {true, {{"source_id", "other"}, {"label", "x"}}, "unknown designation field(s): source_id"},
        {true, {{"zeta", 1}, {"created_ts", 0}}, "unknown designation field(s): created_ts, zeta"},
        {false, {{"status", "sustained"}, {"ruling_ts", 12.5}}, {}},
        {false, {{"designation_id", "d2"}}, "unknown objection field(s): designation_id"},
    };
    for (const auto& c : cases) {
        const int writes = f.writes;
        try {
            if (c.designation)
                d().set_designation_fields("d1", c.fields);
            else
                d().update_objection("o1", c.fields);
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_TRUE(c.error.isEmpty()) << c.error.toStdString();
            EXPECT_EQ(f.writes, writes + 1);
        } catch (const StorageError& e) {
            EXPECT_EQ(e.code(), QStringLiteral("invalid_argument"));
            // The message lists the refused names in alphabetical order, so created_ts comes
            // before zeta although zeta was given first.
            EXPECT_EQ(e.message(), c.error);
            EXPECT_EQ(f.writes, writes);
        }
    }
    // The second case paired a known label, "x", with a field that is refused. The label is still
    // "New", so one unknown field rejects the whole edit and nothing of it is stored.
    EXPECT_EQ(row("d1").value("label").toString(), QStringLiteral("New"));
    EXPECT_EQ(row("d1").value("source_id").toString(), QStringLiteral("src"));
    EXPECT_EQ(d().get_objections("d1").first().toMap().value("status").toString(), QStringLiteral("sustained"));
    const int writes = f.writes;
    // An empty set of fields is accepted but is not a write.
    d().set_designation_fields("d1", {});
    EXPECT_EQ(f.writes, writes);
}

TEST_F(DesignationStoreTest, ListsObjectionsReassignAndColourRules)
{
    // Added in the reverse of their place in the source, and the objections likewise out of time
    // order, so the sorted results below cannot come from insertion order.
    d().add_designation("late", "a", 5, 1, 5, 2, 5000, 6000);
    d().add_designation("early", "a", 1, 1, 1, 2, 100, 200);
    d().add_designation("other", "b", 1, 1, 1, 2, 50, 60);
    d().add_objection("o2", "early", {.created_ts = 20.0});
    d().add_objection("o1", "early", {.sub_start_page = 1, .created_ts = 10.0});
    QVariantList rows = d().get_designations("a", true);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("designation_id").toString(), QStringLiteral("early"));
    const QVariantList objections = rows[0].toMap().value("objections").toList();
    ASSERT_EQ(objections.size(), 2);
    // Objections come oldest first: o1 with time 10 before o2 with time 20, although o2 was added
    // first.
    EXPECT_EQ(objections[0].toMap().value("objection_id").toString(), QStringLiteral("o1"));
    EXPECT_EQ(objections[0].toMap().value("sub_start_page").toLongLong(), 1);
    EXPECT_TRUE(objections[1].toMap().value("sub_start_page").isNull());
    // The key is there even for a designation with no objections, so a reader gets an empty list
    // and need not test for the key.
    EXPECT_TRUE(rows[1].toMap().contains("objections"));
    EXPECT_TRUE(rows[1].toMap().value("objections").toList().isEmpty());
    EXPECT_EQ(d().get_designations().size(), 3);
    EXPECT_EQ(d().objection_designation_id("o1"), QStringLiteral("early"));
    EXPECT_FALSE(d().objection_designation_id("zz"));

    const int writes = f.writes;
    // Moving a source onto itself, or from an empty id, returns 0 and is not counted as a write.
    EXPECT_EQ(d().reassign_designations("a", "a"), 0);
    EXPECT_EQ(d().reassign_designations("", "b"), 0);
    EXPECT_EQ(f.writes, writes);
    // The result is the number of rows moved: two leave "a" and join the one already in "b", which
    // makes three.
    EXPECT_EQ(d().reassign_designations("a", "b"), 2);
    EXPECT_EQ(d().get_designations("b").size(), 3);

    d().delete_objection("o1");
    EXPECT_EQ(d().get_objections("early").size(), 1);

    d().set_color_scheme_entry("r1", "PLAINTIFF", "*", "#123456", {.category = "", .legend_name = "P", .ord = 1});
    const QVariantMap first = d().get_color_scheme().first().toMap();
    EXPECT_EQ(first.value("scheme_id").toString(), QStringLiteral("r1"));
    // The empty category passed in is stored as "*".
    EXPECT_EQ(first.value("category").toString(), QStringLiteral("*"));
    // The test adds one rule, so the scheme of a new case already holds others.
    EXPECT_EQ(d().get_color_scheme().size(), 8);

    f.db().close_project();
    // With the case closed, reads give empty results and a reassignment moves nothing; none of
    // them throws.
    EXPECT_TRUE(d().get_designations().isEmpty());
    EXPECT_EQ(d().reassign_designations("b", "c"), 0);
    EXPECT_FALSE(d().objection_designation_id("o2"));
}

TEST(DesignationStoreDelete, TakesOnlyTheDesignationsRowAndLeavesItsObjectionsAndChildren)
{
    StorageFixture f;
    const QString file = f.open_case();
    DesignationStore& d = f.db().designations();
    d.add_designation("parent", "a", 1, 1, 1, 9, 100, 900);
    d.add_designation("counter", "a", 1, 3, 1, 4, 300, 400, {.parent_designation_id = QStringLiteral("parent")});
    d.add_objection("o1", "parent", {.objecting_party = "DEFENDANT", .grounds = "hearsay"});
    // No designation "other" exists, yet the objection is accepted: adding one does not require
    // its designation to be there.
    d.add_objection("o2", "other", {});
    const int writes = f.writes;

    d.delete_designation("parent");

    EXPECT_EQ(f.writes, writes + 1);
    EXPECT_EQ(sqlite3_cli(file, "SELECT designation_id FROM designations"), QStringList{"counter"});
    // The counter keeps the id of its deleted parent, so code that follows this column must cope
    // with an id that has no row.
    EXPECT_EQ(sqlite3_cli(file, "SELECT designation_id, parent_designation_id FROM designations"),
              QStringList{"counter|parent"});
    EXPECT_EQ(sqlite3_cli(file, "SELECT objection_id, designation_id, grounds FROM objections ORDER BY objection_id"),
              (QStringList{"o1|parent|hearsay", "o2|other|"}));
    EXPECT_EQ(d.objection_designation_id("o1"), QStringLiteral("parent"));
    EXPECT_EQ(d.get_objections("parent").size(), 1);
    EXPECT_EQ(d.get_designations("a", true).size(), 1);

    // Deleting an id that has no row changes nothing, yet is still a write.
    d.delete_designation("parent");
    // The counter follows calls, not changed rows.
    EXPECT_EQ(f.writes, writes + 2);
    EXPECT_EQ(sqlite3_cli(file, "SELECT count(*) FROM objections"), QStringList{"2"});
}

TEST_F(DesignationStoreTest, OneRecordRoundTripsThroughTheRow)
{
    // Nearly every field gets a value of its own, so a column that is dropped or swapped with
    // another shows up in the comparison of the whole record.
    DesignationRecord in;
    in.designation_id = "d9";
    in.source_id = "src";
    in.source_key = "hash";
    in.excerpt_no = 4;
    in.label = "L";
    in.party = "DEFENDANT";
    in.designation_type = "counter";
    in.parent_designation_id = "d1";
    in.start_page = 3;
    in.start_line = 2;
    in.end_page = 4;
    in.end_line = 9;
    in.start_ms = 1500;
    in.end_ms = 9000;
    in.category = "damages";
    in.color = "#112233";
    in.notes = "n";
    in.sealed = true;
    in.exchange_round = 2;
    in.objection_status = "mixed";
    in.ruling_by = "J";
    in.created_ts = 12.5;
    in.start_trim_ms = 100;
    in.end_trim_ms = 200;
    d().add_designation(in);
    EXPECT_EQ(row("d9").value("sealed").toLongLong(), 1);
    const QList<DesignationRecord> back = d().designation_records("src");
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first(), in);

    DesignationRecord pending = in;
    pending.designation_id = "d10";
    pending.sync_status = "pending_sync";
    // The times and the parent are optional in the record. In the row the missing start becomes 0
    // and the missing parent NULL, yet the record read back must have no times rather than times
    // of 0.
    pending.start_ms.reset();
    pending.end_ms.reset();
    pending.parent_designation_id.reset();
    d().add_designation(pending);
    EXPECT_EQ(row("d10").value("start_ms").toLongLong(), 0);
    EXPECT_TRUE(row("d10").value("parent_designation_id").isNull());
    const QList<DesignationRecord> both = d().designation_records("src");
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.first(), pending) << "a pending row reads back without times";
}

// The bulk writer binds its text without copies: each stored value must be
// what a single add writes (same SQL type, same bytes), the previous row's
// text must not leak into the next, and text beyond ASCII survives.
TEST_F(DesignationStoreTest, BulkRowsAreStoredExactlyAsSingleAdds)
{
    // The creation time is fixed, since one filled in from the clock could differ between the
    // single and the bulk row.
    const auto record = [](const QString& id, const QString& label, const QString& party) {
        DesignationRecord r;
        r.designation_id = id;
        r.source_id = "src";
        r.label = label;
        r.party = party;
        r.start_page = 1;
        r.end_page = 2;
        r.created_ts = 7.25;
        return r;
    };
    // The order counts: one character straight after 300, and empty text last, would show remains
    // of the previous row's text if the writer kept any.
    const struct
    {
        const char* name;
        QString label;
        QString party;
    } rows[] = {
        {"long text", QString(300, QLatin1Char('x')), "PLAINTIFF"},
        {"short after long", "y", ""},
        {"beyond ASCII", QStringLiteral("Zeugin M\u00fcller \u2014 \U0001F4C4"), "D\u00c9FENSE"},
        {"empty", "", ""},
    };
    int n = 0;
    for (const auto& r : rows)
        d().add_designation(record(QStringLiteral("single%1").arg(++n), r.label, r.party));
    {
        // The block ends the writer's life before the rows are read, so the outside program looks
        // at finished work.
        DesignationStore::RowWriter writer(d());
        n = 0;
        for (const auto& r : rows)
            writer.write(record(QStringLiteral("bulk%1").arg(++n), r.label, r.party));
    }
    // typeof tells NULL from empty text and a real from an integer, and quote shows the exact
    // value. Neither ever yields NULL, which matters because joining a bare NULL with || would
    // make the whole line NULL. For the empty row the line begins text''text''null.
    const QString columns = QStringLiteral(
        "typeof(label)||quote(label)||typeof(party)||quote(party)||typeof(parent_designation_id)||"
        "typeof(color)||quote(color)||typeof(created_ts)||quote(created_ts)||typeof(sealed)||quote(sealed)");
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(rows[i - 1].name);
        const QStringList single = sqlite3_cli(
            f.db().project_path(),
            QStringLiteral("SELECT %1 FROM designations WHERE designation_id='single%2'").arg(columns).arg(i));
        const QStringList bulk = sqlite3_cli(
            f.db().project_path(),
            QStringLiteral("SELECT %1 FROM designations WHERE designation_id='bulk%2'").arg(columns).arg(i));
        ASSERT_EQ(single.size(), 1);
        EXPECT_EQ(bulk, single);
        EXPECT_TRUE(single.first().contains(QStringLiteral("null"))) << "no parent is NULL";
        EXPECT_TRUE(single.first().startsWith(QStringLiteral("text'"))) << "an empty label is '' (not NULL)";
        // The comparison above would also pass if both ways stored the same wrong text, so the
        // bulk row is checked against the original strings as well.
        EXPECT_EQ(row(QStringLiteral("bulk%1").arg(i)).value("label").toString(), rows[i - 1].label);
        EXPECT_EQ(row(QStringLiteral("bulk%1").arg(i)).value("party").toString(), rows[i - 1].party);
    }
}
