/*
 * Brings a case file to the tables, columns and starting rows that the program expects.
 * initialize_project_schema asks is_current first and runs full_setup only when something is
 * missing. full_setup creates tables, adds columns, fills in old rows, seeds colours and reshapes
 * an old exhibits table, all in one transaction. The layout a file is measured against comes from
 * running that same full_setup on a database in memory, so a table or column added to the setup is
 * demanded of existing files without a second list to maintain. The steps check what is already
 * there, so they can run again on a file that has part of it.
 */
#include "core/storage/project_schema.h"

#include "core/diagnostics/logger.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_transaction.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <future>

static Logger& logger = get_logger(QStringLiteral("core.storage.project_schema"));

namespace {

// IF NOT EXISTS leaves a table that is already there untouched, so a column added to one of these
// texts reaches new files only. For existing files it must also stand in a column list that
// run_migrations applies.
const char* const CREATE_TABLES[] = {
    "CREATE TABLE IF NOT EXISTS canvas_objects ("
    " object_id TEXT PRIMARY KEY, object_type TEXT, slide_id TEXT, parent_id TEXT,"
    " rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0, rel_w REAL DEFAULT 0.0, rel_h REAL DEFAULT 0.0,"
    " rel_rect_x REAL DEFAULT 0.0, rel_rect_y REAL DEFAULT 0.0, rotation REAL DEFAULT 0.0,"
    " z_index INTEGER DEFAULT 0, is_locked INTEGER DEFAULT 0, metadata_json TEXT DEFAULT NULL)",
    "CREATE INDEX IF NOT EXISTS idx_canvas_objects_parent ON canvas_objects(parent_id)",
    "CREATE INDEX IF NOT EXISTS idx_canvas_objects_slide ON canvas_objects(slide_id)",
    "CREATE TABLE IF NOT EXISTS exhibits ("
    " exhibit_id TEXT PRIMARY KEY, relative_path TEXT, alias TEXT, bates_prefix TEXT, page_count INTEGER,"
    " page_w_pt REAL DEFAULT NULL, page_h_pt REAL DEFAULT NULL, import_state TEXT DEFAULT 'landed')",
    "CREATE TABLE IF NOT EXISTS pdf_books (book_uid TEXT PRIMARY KEY, path_key TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS pdf_pages (page_uid TEXT PRIMARY KEY, book_uid TEXT NOT NULL,"
    " page_no INTEGER NOT NULL, UNIQUE(book_uid, page_no))",
    "CREATE TABLE IF NOT EXISTS image_files (image_uid TEXT PRIMARY KEY, path_key TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS transcripts (transcript_id TEXT PRIMARY KEY, path_key TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS transcript_pages (page_id TEXT PRIMARY KEY, transcript_id TEXT NOT NULL,"
    " page_no INTEGER NOT NULL, UNIQUE(transcript_id, page_no))",
    "CREATE TABLE IF NOT EXISTS project_metadata (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS slide_thumbnails (slide_id TEXT PRIMARY KEY, image_data BLOB)",
    "CREATE TABLE IF NOT EXISTS slides (slide_id TEXT PRIMARY KEY, deck_id TEXT DEFAULT '',"
    " title TEXT DEFAULT '', slide_order INTEGER DEFAULT 0, page_number INTEGER DEFAULT 0,"
    " pdf_path TEXT DEFAULT '', state_json TEXT DEFAULT '{}', metadata_json TEXT DEFAULT '{}')",
    "CREATE TABLE IF NOT EXISTS decks (deck_id TEXT PRIMARY KEY, title TEXT DEFAULT '', deck_order INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS object_placements (object_id TEXT NOT NULL, slide_id TEXT NOT NULL,"
    " rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0, rel_w REAL DEFAULT 0.0, rel_h REAL DEFAULT 0.0,"
    " rel_rect_x REAL DEFAULT 0.0, rel_rect_y REAL DEFAULT 0.0, rotation REAL DEFAULT 0.0,"
    " z_index INTEGER DEFAULT 0, instance_data_json TEXT DEFAULT '{}', PRIMARY KEY(object_id, slide_id))",
    "CREATE TABLE IF NOT EXISTS tags (tag_id TEXT PRIMARY KEY, name TEXT NOT NULL, tag_type TEXT DEFAULT '',"
    " color TEXT DEFAULT '', UNIQUE(name, tag_type))",
    "CREATE TABLE IF NOT EXISTS tag_links (tag_id TEXT NOT NULL, target_type TEXT NOT NULL,"
    " target_id TEXT NOT NULL, PRIMARY KEY(tag_id, target_type, target_id))",
    "CREATE TABLE IF NOT EXISTS designations (designation_id TEXT PRIMARY KEY, source_id TEXT NOT NULL,"
    " start_page INTEGER NOT NULL, start_line INTEGER NOT NULL, end_page INTEGER NOT NULL,"
    " end_line INTEGER NOT NULL, start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL,"
    " label TEXT DEFAULT '', created_ts REAL DEFAULT 0.0)",
    "CREATE TABLE IF NOT EXISTS video_snips (source_id TEXT NOT NULL, ms INTEGER NOT NULL, PRIMARY KEY(source_id, ms))",
    "CREATE TABLE IF NOT EXISTS transcript_play_spans (source_id TEXT NOT NULL, start_ms INTEGER NOT NULL,"
    " end_ms INTEGER NOT NULL, PRIMARY KEY(source_id, start_ms))",
    "CREATE TABLE IF NOT EXISTS sync_points (source_id TEXT NOT NULL, page INTEGER NOT NULL, line INTEGER NOT NULL,"
    " global_ms INTEGER NOT NULL, PRIMARY KEY(source_id, page, line))",
    "CREATE TABLE IF NOT EXISTS media_overlays (overlay_id TEXT PRIMARY KEY, source_id TEXT NOT NULL,"
    " label TEXT DEFAULT '', ref TEXT DEFAULT '', start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL,"
    " created_ts REAL DEFAULT 0.0)",
    "CREATE TABLE IF NOT EXISTS audio_setup (source_id TEXT PRIMARY KEY, volume REAL DEFAULT 0.8,"
    " muted INTEGER DEFAULT 0, envelope_json TEXT DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS video_sources (source_id TEXT PRIMARY KEY, display_name TEXT DEFAULT '',"
    " depo_folder TEXT DEFAULT '', transcript_path TEXT DEFAULT '', sbf_path TEXT DEFAULT '',"
    " video_path TEXT DEFAULT '', content_hash TEXT DEFAULT '')",
};

// Also part of the CREATE TABLE text, so this adds something only to an audio_setup table made
// without it.
const ProjectSchema::ColumnList AUDIO_ADDED = {{"envelope_json", "TEXT DEFAULT ''"}};
// witness_name and transcript_id are not in the CREATE TABLE text: a new file gets them from this
// list too.
const ProjectSchema::ColumnList VIDEO_SOURCE_ADDED = {
    {"video_path", "TEXT DEFAULT ''"}, {"witness_name", "TEXT DEFAULT ''"}, {"transcript_id", "TEXT DEFAULT ''"}};
// None of these is in the CREATE TABLE text, so new files depend on this list as much as old ones.
// The defaults also apply to rows already stored; excerpt_no 0 is what backfill_designations takes
// as not yet numbered. SQLite's ADD COLUMN accepts neither PRIMARY KEY nor UNIQUE, and NOT NULL
// only with a default that is not null.
const ProjectSchema::ColumnList DESIGNATION_ADDED = {
    {"party", "TEXT DEFAULT ''"},
    {"designation_type", "TEXT DEFAULT 'affirmative'"},
    {"parent_designation_id", "TEXT DEFAULT NULL"},
    {"category", "TEXT DEFAULT ''"},
    {"color", "TEXT DEFAULT ''"},
    {"exchange_round", "INTEGER DEFAULT 1"},
    {"excerpt_no", "INTEGER DEFAULT 0"},
    {"notes", "TEXT DEFAULT ''"},
    {"objection_status", "TEXT DEFAULT 'none'"},
    {"ruling_by", "TEXT DEFAULT ''"},
    {"sealed", "INTEGER DEFAULT 0"},
    {"source_key", "TEXT DEFAULT ''"},
    {"sync_status", "TEXT DEFAULT 'synced'"},
    {"start_trim_ms", "INTEGER DEFAULT 0"},
    {"end_trim_ms", "INTEGER DEFAULT 0"},
};
// The default matters for seeded rows as well, since the seeding insert does not name this column.
const ProjectSchema::ColumnList COLOR_SCHEME_ADDED = {{"category", "TEXT DEFAULT '*'"}};
// Columns every exhibits table is read and reshaped by; a case from an early
// build may lack some (bates_prefix came later than the table).
const ProjectSchema::ColumnList EXHIBIT_READ_COLUMNS = {
    {"relative_path", "TEXT"}, {"alias", "TEXT"}, {"bates_prefix", "TEXT"}, {"page_count", "INTEGER"}};

// The literal part of one designation_color_scheme row; the scheme_id is made when the row is
// inserted.
struct SeedRule
{
    const char* party;
    const char* type;
    const char* status;
    const char* color;
    const char* legend;
    int ord;
};

// These reach a file only while its scheme table is empty, so a changed colour here does not alter
// a case that already has rows. The rule with "*" in party, type and status has the highest ord,
// 99.
const SeedRule SEED_RULES[] = {
    {"PLAINTIFF", "*", "*", "#1F6FEB", "Plaintiff", 10},
    {"DEFENDANT", "*", "*", "#D1242F", "Defendant", 20},
    {"THIRD_PARTY", "*", "*", "#8250DF", "Third Party", 30},
    {"*", "completeness", "*", "#8250DF", "Completeness (FRE 106)", 40},
    {"*", "counter", "*", "#BF8700", "Counter-Designation", 50},
    {"*", "*", "sustained", "#6E7781", "Sustained (excluded)", 60},
    {"*", "*", "*", "#57606A", "Designation", 99},
};

} // namespace

// Shared by run_migrations and the exhibits reshaping, so both end with the same columns.
const ProjectSchema::ColumnList& ProjectSchema::EXHIBIT_ADDED_COLUMNS()
{
    // Built on the first call and never deleted, so the reference stays valid until the process
    // ends, whatever the order in which static objects are destroyed.
    static const ColumnList* columns = new ColumnList{
        {"page_w_pt", "REAL"}, {"page_h_pt", "REAL"}, {"import_state", "TEXT DEFAULT 'landed'"}};
    return *columns;
}

// Id128 gives 32 hex digits without braces or hyphens.
QString ProjectSchema::new_hex_id() { return QUuid::createUuid().toString(QUuid::Id128); }

// Adds only the columns that are missing, so a second run changes nothing. For audio_setup without
// envelope_json it runs ALTER TABLE audio_setup ADD COLUMN envelope_json TEXT DEFAULT ''; with the
// column present it runs nothing. The table must exist already, because ALTER TABLE fails on a
// missing one.
void ProjectSchema::migrate_add_columns(const SqliteConnection& conn, const char* table, const ColumnList& columns)
{
    const QStringList existing = conn.table_columns(QString::fromLatin1(table));
    for (const auto& [name, declaration] : columns) {
        if (existing.contains(QString::fromLatin1(name)))
            continue;
        // Identifiers are compile-time constants of this file; DDL cannot bind them.
        const QByteArray sql = QByteArray("ALTER TABLE ") + table + " ADD COLUMN " + name + " " + declaration;
        conn.exec(sql.constData());
    }
}

void ProjectSchema::create_objections_table(const SqliteConnection& conn)
{
    conn.exec("CREATE TABLE IF NOT EXISTS objections (objection_id TEXT PRIMARY KEY,"
              " designation_id TEXT NOT NULL, objecting_party TEXT DEFAULT '', grounds TEXT DEFAULT '',"
              " basis_text TEXT DEFAULT '', response_text TEXT DEFAULT '', status TEXT DEFAULT 'pending',"
              " sub_start_page INTEGER DEFAULT NULL, sub_start_line INTEGER DEFAULT NULL,"
              " sub_end_page INTEGER DEFAULT NULL, sub_end_line INTEGER DEFAULT NULL,"
              " ruling_by TEXT DEFAULT '', ruling_ts REAL DEFAULT 0.0, ruling_note TEXT DEFAULT '',"
              " created_ts REAL DEFAULT 0.0)");
    conn.exec("CREATE INDEX IF NOT EXISTS idx_objections_designation ON objections(designation_id)");
    // parent_designation_id comes from DESIGNATION_ADDED, so those columns must be in place before
    // this index is made.
    conn.exec("CREATE INDEX IF NOT EXISTS idx_desig_parent ON designations(parent_designation_id)");
}

void ProjectSchema::create_color_scheme_table(const SqliteConnection& conn)
{
    conn.exec("CREATE TABLE IF NOT EXISTS designation_color_scheme (scheme_id TEXT PRIMARY KEY,"
              " party TEXT NOT NULL, designation_type TEXT NOT NULL, objection_status TEXT DEFAULT '*',"
              " category TEXT DEFAULT '*', color TEXT NOT NULL, legend_name TEXT DEFAULT '', ord INTEGER DEFAULT 0)");
    // ocr_pages is set up here as well, although it has no tie to the colour scheme; its key
    // allows one row per source path and page index.
    conn.exec("CREATE TABLE IF NOT EXISTS ocr_pages (source_path TEXT NOT NULL, page_index INTEGER NOT NULL,"
              " status TEXT NOT NULL DEFAULT 'pending', engine TEXT DEFAULT '', words BLOB DEFAULT NULL,"
              " source_mtime REAL DEFAULT 0.0, source_size INTEGER DEFAULT 0, PRIMARY KEY(source_path, page_index))");
}

// Replaces the two "not set" marks in designations, created_ts 0.0 and excerpt_no 0. is_current
// looks for the same marks, so a file that still holds either one goes through the full setup
// again.
void ProjectSchema::backfill_designations(const SqliteConnection& conn)
{
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // Seconds since the epoch, with milliseconds as the fraction. Every row filled in this run
    // gets the same time.
    conn.prepare("UPDATE designations SET created_ts=? WHERE created_ts=0.0").bind(1, now).run();

    // The order decides the numbers: within a source, the earliest start time comes first, and
    // page and line settle ties.
    auto read = conn.prepare("SELECT designation_id, source_id FROM designations WHERE excerpt_no=0"
                             " ORDER BY source_id, start_ms, start_page, start_line");
    // The rows are collected before the first update, because the updates change excerpt_no, the
    // column this query filters on.
    QList<QPair<QString, QString>> rows;
    while (read.step())
        rows.append({read.column(0).toString(), read.column(1).toString()});
    QHash<QString, int> counters;
    auto write = conn.prepare("UPDATE designations SET excerpt_no=? WHERE designation_id=?");
    for (const auto& [id, source] : rows) {
        // A missing key starts at 0, so each source counts from 1: rows of sources A, A, B get 1,
        // 2, 1.
        const int n = ++counters[source];
        write.bind(1, n).bind(2, id);
        write.run();
        // SQLite takes new bindings only on a statement that has been reset after its last step.
        write.reset();
    }
}

// One row of any kind is enough to skip the seeding, so a scheme that was edited is kept. A table
// emptied completely is filled with the defaults again at the next setup, since is_current also
// rejects an empty scheme.
void ProjectSchema::seed_default_color_scheme(const SqliteConnection& conn)
{
    if (conn.prepare("SELECT COUNT(*) FROM designation_color_scheme").scalar().toLongLong() > 0)
        return;
    auto insert = conn.prepare("INSERT INTO designation_color_scheme"
                               " (scheme_id, party, designation_type, objection_status, color, legend_name, ord)"
                               " VALUES (?,?,?,?,?,?,?)");
    for (const SeedRule& rule : SEED_RULES) {
        // The values follow the column order of the insert above; category is left out and takes
        // its default "*".
        insert.bind_all({new_hex_id(), QString::fromLatin1(rule.party), QString::fromLatin1(rule.type),
                         QString::fromLatin1(rule.status), QString::fromLatin1(rule.color),
                         QString::fromLatin1(rule.legend), rule.ord});
        insert.run();
        insert.reset();
    }
}

// The order is binding: the added columns come before the index on parent_designation_id and
// before the backfill, which reads excerpt_no, and the scheme table must exist before it can be
// altered or seeded.
void ProjectSchema::migrate_designations(const SqliteConnection& conn)
{
    migrate_add_columns(conn, "designations", DESIGNATION_ADDED);
    create_objections_table(conn);
    create_color_scheme_table(conn);
    migrate_add_columns(conn, "designation_color_scheme", COLOR_SCHEME_ADDED);
    backfill_designations(conn);
    seed_default_color_scheme(conn);
}

// Expects the tables of CREATE_TABLES to exist, as it alters several of them.
void ProjectSchema::run_migrations(const SqliteConnection& conn)
{
    migrate_add_columns(conn, "audio_setup", AUDIO_ADDED);
    // Runs before migrate_exhibits_to_uuid, whose SELECT names these columns and would fail on an
    // old table without bates_prefix.
    migrate_add_columns(conn, "exhibits", EXHIBIT_READ_COLUMNS);
    migrate_add_columns(conn, "exhibits", EXHIBIT_ADDED_COLUMNS());
    migrate_add_columns(conn, "video_sources", VIDEO_SOURCE_ADDED);
    // Has to follow the line above, which adds transcript_id to tables that lack it.
    conn.exec("CREATE INDEX IF NOT EXISTS idx_video_sources_transcript ON video_sources(transcript_id)");
    migrate_designations(conn);
}

// Rebuilds an exhibits table keyed by `id` into one keyed by a text exhibit_id. The rows are
// copied into a new table, since SQLite cannot change a primary key in place.
void ProjectSchema::migrate_exhibits_to_uuid(const SqliteConnection& conn)
{
    const QStringList columns = conn.table_columns(QStringLiteral("exhibits"));
    // Only a table with id and without exhibit_id is reshaped; a new file or one already reshaped
    // returns here untouched.
    if (!columns.contains(QStringLiteral("id")) || columns.contains(QStringLiteral("exhibit_id")))
        return;
    SqliteTransaction tx(conn);
    // Frees the name for the new table while the old rows stay readable until the DROP below.
    conn.exec("ALTER TABLE exhibits RENAME TO _exhibits_legacy");
    conn.exec("CREATE TABLE exhibits (exhibit_id TEXT PRIMARY KEY, relative_path TEXT, alias TEXT,"
              " bates_prefix TEXT, page_count INTEGER, page_w_pt REAL, page_h_pt REAL)");
    // Filled inside a scope of its own so that the read statement is gone before DROP TABLE, which
    // SQLite refuses while a statement is still reading the table. ORDER BY rowid keeps the rows
    // in their old order.
    QVariantList legacy;
    {
        auto read = conn.prepare(
            "SELECT relative_path, alias, bates_prefix, page_count FROM _exhibits_legacy ORDER BY rowid");
        legacy = read.all_rows();
    }
    auto insert = conn.prepare("INSERT INTO exhibits (exhibit_id, relative_path, alias, bates_prefix, page_count)"
                               " VALUES (?,?,?,?,?)");
    for (const QVariant& v : legacy) {
        const QVariantMap row = v.toMap();
        // The old id is not read, so every exhibit gets a fresh one here and nothing records which
        // old id it had.
        insert.bind_all({new_hex_id(), row.value(QStringLiteral("relative_path")), row.value(QStringLiteral("alias")),
                         row.value(QStringLiteral("bates_prefix")), row.value(QStringLiteral("page_count"))});
        insert.run();
        insert.reset();
    }
    conn.exec("DROP TABLE _exhibits_legacy");
    // The new table was created without import_state; it is added here, and the copied rows take
    // its default 'landed'.
    migrate_add_columns(conn, "exhibits", EXHIBIT_ADDED_COLUMNS());
    tx.commit();
    logger.info(QStringLiteral("Reshaped legacy exhibits table (%1 rows)").arg(legacy.size()));
}

// Flattens the layout into strings that can be compared as a set: "table decks.title" for a
// column, "index idx_desig_parent." for an index, which has no column part. Column types, defaults
// and keys are not included, so a difference in those goes unnoticed by is_current.
QSet<QString> ProjectSchema::structure(const SqliteConnection& conn)
{
    QSet<QString> out;
    // The LEFT JOIN keeps the indexes, for which no column row matches. The name filter drops
    // SQLite's own entries, such as the automatic indexes behind UNIQUE.
    auto st = conn.prepare("SELECT m.type, m.name, p.name FROM sqlite_master m"
                           " LEFT JOIN pragma_table_info(m.name) p ON m.type='table'"
                           " WHERE m.type IN ('table','index') AND m.name NOT LIKE 'sqlite_%'");
    while (st.step())
        out.insert(st.column(0).toString() + QLatin1Char(' ') + st.column(1).toString() + QLatin1Char('.') +
                   st.column(2).toString());
    return out;
}

// With `wait` false it only makes sure the work has started and returns nullptr; with true it
// blocks until the set is ready. An exception from the work is thrown again by get().
const QSet<QString>* ProjectSchema::expected_structure(bool wait)
{
    // What a new file holds, worked out once from a database in memory, on
    // a thread of its own: it was a tenth of a process's first open of a
    // case, and the window's start asks for it ahead.
    static const std::shared_future<QSet<QString>> expected = std::async(std::launch::async, [] {
                                                                  // Opened, used and closed on the worker thread; only
                                                                  // the finished set leaves it.
                                                                  SqliteConnection memory;
                                                                  memory.open(QStringLiteral(":memory:"),
                                                                              SqliteConnection::Mode::ReadWriteCreate);
                                                                  // Must be full_setup and not
                                                                  // initialize_project_schema: that one asks
                                                                  // is_current, which waits for this very result and
                                                                  // would never return.
                                                                  full_setup(memory);
                                                                  return structure(memory);
                                                              }).share();
    // The set lives in the static future's shared state, so the pointer stays valid and later
    // calls give the same one.
    return wait ? &expected.get() : nullptr;
}

// Returns without waiting. Further calls do nothing, as the static is initialised once.
void ProjectSchema::prepare_current_check() { expected_structure(false); }

// True when full_setup would have nothing to add, judged by reads alone.
bool ProjectSchema::is_current(const SqliteConnection& conn)
{
    const QSet<QString>& expected = *expected_structure(true);
    const QSet<QString> present = structure(conn);
    // A subset test: tables or columns beyond the expected ones do not make a file outdated. The
    // exhibits.id entry is tested separately because run_migrations may already have given an old
    // table all the other columns it was missing.
    if (!present.contains(expected) || present.contains(QStringLiteral("table exhibits.id")))
        return false;
    // The row checks come after the structure check because they name tables and columns that an
    // older file may lack, and the query would then fail.
    if (conn.prepare("SELECT COUNT(*) FROM designation_color_scheme").scalar().toLongLong() == 0)
        return false;
    return conn.prepare("SELECT COUNT(*) FROM designations WHERE created_ts=0.0 OR excerpt_no=0")
               .scalar()
               .toLongLong() == 0;
}

// A current file is only read here. The comparison needs the expected layout, so the first call
// may wait for the worker thread.
void ProjectSchema::initialize_project_schema(const SqliteConnection& conn)
{
    if (is_current(conn))
        return;
    full_setup(conn);
}

void ProjectSchema::full_setup(const SqliteConnection& conn)
{
    // One transaction, the reshaping included: a step that fails leaves the
    // file as it was, not half upgraded.
    SqliteTransaction tx(conn);
    // The base tables come first, since the steps after this loop alter and index them.
    for (const char* sql : CREATE_TABLES)
        conn.exec(sql);
    run_migrations(conn);
    // Not in CREATE_TABLES, yet still part of the expected layout, because that is read from a
    // database this whole method has run on.
    conn.exec("CREATE TABLE IF NOT EXISTS video_layers (layer_id TEXT PRIMARY KEY, source_id TEXT NOT NULL,"
              " kind TEXT NOT NULL, name TEXT DEFAULT '', source_ref TEXT DEFAULT '', icon TEXT DEFAULT '',"
              " layer_order INTEGER DEFAULT 0, visible INTEGER DEFAULT 1, locked INTEGER DEFAULT 0,"
              " muted INTEGER DEFAULT 0)");
    conn.exec("CREATE TABLE IF NOT EXISTS layer_clips (clip_id TEXT PRIMARY KEY, layer_id TEXT NOT NULL,"
              " in_ms INTEGER NOT NULL, out_ms INTEGER NOT NULL, rate REAL DEFAULT 1.0,"
              " clip_order INTEGER DEFAULT 0, label TEXT DEFAULT '', ref TEXT DEFAULT '')");
    // Comes after run_migrations so that an old exhibits table has every column the copy reads.
    migrate_exhibits_to_uuid(conn);
    // Reached only when every step has succeeded; a step that throws leaves the method before it.
    tx.commit();
}
