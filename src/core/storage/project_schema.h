#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class SqliteConnection;

// The layout of a case project file and its additive upgrades. Every step is
// guarded, so running the set-up on a current file changes nothing.
class ProjectSchema
{
public:
    using ColumnList = QList<QPair<const char*, const char*>>;

    static constexpr const char* IMPORT_STATE_PENDING = "pending";
    static constexpr const char* IMPORT_STATE_LANDED = "landed";

    // Creates, migrates, backfills and seeds; throws StorageError on failure,
    // leaving the file as it was before the failing transaction.
    static void initialize_project_schema(const SqliteConnection& conn);
    static void run_migrations(const SqliteConnection& conn);
    // True when the set-up would change nothing: every table, column and
    // index of a new file is present, no legacy exhibits table, colour rules
    // present and no designation waiting for a backfill.
    static bool is_current(const SqliteConnection& conn);
    // Starts working out, on a thread of its own, what a new file holds, so
    // that the first is_current of the process finds it done. Any thread.
    static void prepare_current_check();
    // Table and column names come only from the fixed lists in this class.
    static void migrate_add_columns(const SqliteConnection& conn, const char* table, const ColumnList& columns);
    static void migrate_designations(const SqliteConnection& conn);
    static void create_objections_table(const SqliteConnection& conn);
    static void create_color_scheme_table(const SqliteConnection& conn);
    static void backfill_designations(const SqliteConnection& conn);
    static void seed_default_color_scheme(const SqliteConnection& conn);
    static void migrate_exhibits_to_uuid(const SqliteConnection& conn);

    static const ColumnList& EXHIBIT_ADDED_COLUMNS();
    // A random UUID as 32 lowercase hexadecimal digits.
    static QString new_hex_id();

private:
    // Started at the first call; waited for when `wait`, else none.
    static const QSet<QString>* expected_structure(bool wait);
    static void full_setup(const SqliteConnection& conn);
    static QSet<QString> structure(const SqliteConnection& conn);
};
