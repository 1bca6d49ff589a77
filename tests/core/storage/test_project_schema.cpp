/*
 * Checks the tables, seed rows and migrations that a project file has after it is opened, starting
 * from an empty database, a current case and a legacy file built from a script. Opening through
 * the fixture triggers the work, and opening again must change nothing that is already in place.
 * Snapshots of the schema and of generated ids are compared before and after, so an unwanted
 * rebuild shows as a difference. A reopen may replace the connection, so tests fetch
 * project_conn() anew after it.
 */
#include "core/storage/project_schema.h"
#include "core/storage/sqlite_connection.h"
#include "storage_fixture.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Gives one line per schema entry, sorted by name so that two dumps can be compared directly.
// Automatic indexes have a NULL sql column, and joining NULL with || makes the whole line NULL, so
// COALESCE keeps their type and name in the dump.
QStringList schema_dump(const SqliteConnection& conn)
{
    QStringList out;
    auto st = conn.prepare("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY name");
    while (st.step())
        out.append(st.column(0).toString());
    return out;
}

qint64 count(const SqliteConnection& conn, const char* sql) { return conn.prepare(sql).scalar().toLongLong(); }

// Anchored at both ends and lower case only, so an id that is too short, too long or in capitals
// does not match.
const QRegularExpression HEX32(QStringLiteral("^[0-9a-f]{32}$"));

} // namespace

TEST(ProjectSchema, EmptyDatabaseBecomesCompleteEmptyCase)
{
    StorageFixture f;
    const QString file = f.path("empty.qhproj");
    {
        SqliteConnection c;
        c.open(file);
        // Opening alone writes nothing to disk. Creating and dropping a table makes SQLite write a
        // real database file that has no tables.
        c.exec("CREATE TABLE scratch(x); DROP TABLE scratch;");
    }
    f.db().open_project(file);
    const SqliteConnection& conn = *f.db().project_conn();
    EXPECT_EQ(conn.table_names().size(), 26);
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%'"), 5);
    EXPECT_EQ(count(conn, "SELECT COUNT(*) FROM designation_color_scheme"), 7);
    qint64 rows = 0;
    // The sum over all 26 tables must equal the 7 rules counted above, which proves the other 25
    // empty. Table names cannot be bound as parameters, so each is joined into the SQL text.
    for (const QString& table : conn.table_names()) {
        const QByteArray sql = ("SELECT COUNT(*) FROM " + table).toUtf8();
        rows += count(conn, sql.constData());
    }
    EXPECT_EQ(rows, 7) << "only the seeded colour rules";
    auto st = conn.prepare("SELECT scheme_id, party, designation_type, objection_status, category, color, ord"
                           " FROM designation_color_scheme ORDER BY ord");
    QStringList seen;
    while (st.step()) {
        // The ids are generated afresh, so only their form can be checked here; the other columns
        // are compared value by value below.
        EXPECT_TRUE(HEX32.match(st.column(0).toString()).hasMatch());
        EXPECT_EQ(st.column(4).toString(), QStringLiteral("*"));
        seen.append(st.column(1).toString() + "/" + st.column(2).toString() + "/" + st.column(3).toString() + "/" +
                    st.column(5).toString() + "/" + st.column(6).toString());
    }
    EXPECT_EQ(seen,
              (QStringList{"PLAINTIFF/*/*/#1F6FEB/10", "DEFENDANT/*/*/#D1242F/20", "THIRD_PARTY/*/*/#8250DF/30",
                           "*/completeness/*/#8250DF/40", "*/counter/*/#BF8700/50", "*/*/sustained/#6E7781/60",
                           "*/*/*/#57606A/99"}));
}

TEST(ProjectSchema, SecondOpenChangesNothingAndRulesAreReseededOnlyWhenAllGone)
{
    StorageFixture f;
    const QString file = f.open_case();
    const QStringList before = schema_dump(*f.db().project_conn());
    // Rules written a second time would get new ids, so comparing ids reveals a reseed that a
    // count of 7 would hide.
    const QStringList ids_before = sqlite3_cli(file, "SELECT scheme_id FROM designation_color_scheme ORDER BY ord");
    f.db().open_project(file);
    EXPECT_EQ(schema_dump(*f.db().project_conn()), before);
    EXPECT_EQ(sqlite3_cli(file, "SELECT scheme_id FROM designation_color_scheme ORDER BY ord"), ids_before);

    // Only the rule with ord 10 remains of the seven. The reopen must leave it alone: seeding
    // depends on the table being empty, not on particular rules being absent, so a user's
    // deletions last.
    f.db().project_conn()->exec("DELETE FROM designation_color_scheme WHERE ord > 10");
    f.db().open_project(file);
    EXPECT_EQ(count(*f.db().project_conn(), "SELECT COUNT(*) FROM designation_color_scheme"), 1);

    f.db().project_conn()->exec("DELETE FROM designation_color_scheme");
    f.db().open_project(file);
    const QStringList reseeded = sqlite3_cli(file, "SELECT scheme_id FROM designation_color_scheme ORDER BY ord");
    EXPECT_EQ(reseeded.size(), 7);
    EXPECT_NE(reseeded, ids_before) << "new ids";
}

TEST(ProjectSchema, LegacyFileIsMigratedAdditivelyAndIdempotently)
{
    StorageFixture f;
    const QString file = f.path("legacy.qhproj");
    // The macro has to expand to a string literal, as it is joined with the file name at compile
    // time.
    create_database_from_script(file, QStringLiteral(QH_STORAGE_FIXTURES "/legacy_case.sql"));
    f.db().open_project(file);
    const SqliteConnection& conn = *f.db().project_conn();

    // Added columns at the end, in list order.
    const QStringList sources = conn.table_columns("video_sources");
    EXPECT_EQ(sources.mid(sources.size() - 3), (QStringList{"video_path", "witness_name", "transcript_id"}));
    EXPECT_EQ(conn.table_columns("designations").size(), 25);
    EXPECT_EQ(conn.table_columns("designations").last(), QStringLiteral("end_trim_ms"));
    EXPECT_EQ(conn.table_columns("designation_color_scheme").last(), QStringLiteral("category"));
    EXPECT_EQ(conn.table_columns("audio_setup").last(), QStringLiteral("envelope_json"));
    EXPECT_EQ(sqlite3_cli(file, "SELECT category FROM designation_color_scheme"), QStringList{"*"})
        << "a file holding one rule is not reseeded";

    // Exhibits reshaped to 32-hex keys; old integer ids gone.
    EXPECT_FALSE(conn.table_exists("_exhibits_legacy"));
    EXPECT_FALSE(conn.table_columns("exhibits").contains("id"));
    auto ex = conn.prepare("SELECT exhibit_id, relative_path, alias, page_count, page_w_pt, page_h_pt, import_state"
                           " FROM exhibits ORDER BY alias");
    QStringList aliases;
    while (ex.step()) {
        EXPECT_TRUE(HEX32.match(ex.column(0).toString()).hasMatch());
        // Page sizes the old file did not know stay NULL rather than turning into 0, which would
        // read as a real measurement.
        EXPECT_TRUE(ex.column(4).isNull());
        EXPECT_TRUE(ex.column(5).isNull());
        EXPECT_EQ(ex.column(6).toString(), QStringLiteral("landed"));
        aliases.append(ex.column(2).toString() + ":" + ex.column(3).toString());
    }
    EXPECT_EQ(aliases, (QStringList{"Brief:12", "Memo:3"}));

    // Backfills: one shared creation time for unknown ones; numbering per source.
    EXPECT_EQ(sqlite3_cli(file, "SELECT designation_id || ':' || excerpt_no FROM designations ORDER BY designation_id"),
              (QStringList{"d1:1", "d2:2", "d3:1"}));
    const QStringList times = sqlite3_cli(file, "SELECT created_ts FROM designations ORDER BY designation_id");
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times[0], times[1]);
    // The bound rules out 0 and other small placeholders for the filled-in time. The third row
    // already had 1234.5, and a stored time must be kept.
    EXPECT_GT(times[0].toDouble(), 1.6e9);
    EXPECT_EQ(times[2].toDouble(), 1234.5);

    // Migrating again changes nothing.
    const QStringList dump = schema_dump(conn);
    const QStringList rows = sqlite3_cli(file, "SELECT exhibit_id FROM exhibits ORDER BY alias");
    f.db().open_project(file);
    // Calling the migrations directly on an open, migrated case must be as harmless to schema, ids
    // and rules as the reopen just before it.
    ProjectSchema::run_migrations(*f.db().project_conn());
    EXPECT_EQ(schema_dump(*f.db().project_conn()), dump);
    EXPECT_EQ(sqlite3_cli(file, "SELECT exhibit_id FROM exhibits ORDER BY alias"), rows);
    EXPECT_EQ(sqlite3_cli(file, "SELECT COUNT(*) FROM designation_color_scheme"), QStringList{"1"});
}

TEST(ProjectSchema, UnnumberedDesignationIsNumberedFromOneWhateverItsNeighboursCarry)
{
    StorageFixture f;
    const QString file = f.open_case();
    const SqliteConnection& conn = *f.db().project_conn();
    // All three rows share source 's': a and b already carry 1 and 2, and c has 0, which counts as
    // unnumbered. The reopen gives c the number 1, not 3, so numbers already taken are not
    // considered and can occur twice.
    conn.exec("INSERT INTO designations (designation_id, source_id, start_page, start_line, end_page, end_line,"
              " start_ms, end_ms, excerpt_no) VALUES ('a','s',1,1,1,2,0,10,1), ('b','s',2,1,2,2,20,30,2),"
              " ('c','s',3,1,3,2,40,50,0)");
    f.db().open_project(file);
    EXPECT_EQ(sqlite3_cli(file, "SELECT excerpt_no FROM designations WHERE designation_id='c'"), QStringList{"1"});
}

TEST(ProjectSchema, FilesWePassAnOutsideIntegrityCheckInWalMode)
{
    StorageFixture f;
    const QString file = f.open_case();
    f.db().project_conn()->exec("INSERT INTO canvas_objects (object_id) VALUES ('o1')");
    f.db().close_project();
    EXPECT_EQ(sqlite3_cli(file, "PRAGMA integrity_check;"), QStringList{"ok"});
    EXPECT_EQ(sqlite3_cli(file, "PRAGMA journal_mode;"), QStringList{"wal"});
    // The per-user database is still open in the fixture here, unlike the case file, and has to
    // pass the same outside checks.
    const QString global = QDir(f.path("state")).filePath("quillharbor_db.sqlite");
    EXPECT_EQ(sqlite3_cli(global, "PRAGMA integrity_check;"), QStringList{"ok"});
    EXPECT_EQ(sqlite3_cli(global, "PRAGMA journal_mode;"), QStringList{"wal"});
}
