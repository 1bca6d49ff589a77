// A file handed to the open either opens whole as a case or is left byte for
// byte as it was: files that are no whole database, cases from early builds,
// and upgrades that fail on the way.

#include "core/storage/exhibit_store.h"
#include "core/storage/object_store.h"
#include "core/storage/project_database.h"
#include "core/storage/storage_error.h"
#include "storage_fixture.h"
#include "test_files.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray sha256(const QString& path)
{
    return QCryptographicHash::hash(test_files::read_all(path), QCryptographicHash::Sha256).toHex();
}

// A case as the program leaves it: many pages of rows, closed.
QByteArray real_case_bytes(StorageFixture& f)
{
    const QString file = f.open_case(QStringLiteral("Real"));
    f.db().run_in_transaction([&] {
        for (int i = 0; i < 400; ++i)
            f.db().objects().update_object(QStringLiteral("note_%1").arg(i),
                                           {{"object_type", "Text"},
                                            {"slide_id", "s1"},
                                            {"rel_x", double(i)},
                                            {"metadata_json", QString(300, QLatin1Char('a' + i % 26))}});
    });
    f.db().close_project();
    return test_files::read_all(file);
}

// Opens `file` and answers the refusal's code, or "opened".
QString open_code(ProjectDatabase& db, const QString& file)
{
    try {
        db.open_project(file);
        return QStringLiteral("opened");
    } catch (const StorageError& e) {
        return e.code();
    }
}

// The two tables of a case from an early build: no slides, no designations,
// and exhibits without bates_prefix.
const char* const OLD_OBJECTS = "CREATE TABLE canvas_objects (object_id TEXT PRIMARY KEY, object_type TEXT,"
                                " slide_id TEXT, parent_id TEXT, rel_x REAL DEFAULT 0.0, rel_y REAL DEFAULT 0.0,"
                                " rel_w REAL DEFAULT 0.0, rel_h REAL DEFAULT 0.0, z_index INTEGER DEFAULT 0,"
                                " metadata_json TEXT DEFAULT NULL);"
                                "INSERT INTO canvas_objects (object_id, object_type, slide_id, rel_x)"
                                " VALUES ('memo_note', 'Text', 'slide_1', 42.0);";
const char* const OLD_EXHIBITS_INTEGER_KEYS =
    "CREATE TABLE exhibits (id INTEGER PRIMARY KEY, relative_path TEXT, alias TEXT, page_count INTEGER);"
    "INSERT INTO exhibits (relative_path, alias, page_count) VALUES ('Exhibits/memo.pdf', 'Memo', 3);"
    "INSERT INTO exhibits (relative_path, alias, page_count) VALUES ('Exhibits/brief.pdf', 'Brief', 12);";
const char* const OLD_EXHIBITS_TEXT_KEYS =
    "CREATE TABLE exhibits (exhibit_id TEXT PRIMARY KEY, relative_path TEXT, alias TEXT, page_count INTEGER);"
    "INSERT INTO exhibits VALUES ('e1', 'Exhibits/memo.pdf', 'Memo', 3);"
    "INSERT INTO exhibits VALUES ('e2', 'Exhibits/brief.pdf', 'Brief', 12);";

QString table_count(const QString& file)
{
    return sqlite3_cli(file, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")).value(0);
}

} // namespace

TEST(CaseFileIntegrity, FilesThatAreNoWholeCaseAreRefusedAndLeftByteIdentical)
{
    StorageFixture f;
    const QByteArray real = real_case_bytes(f);
    ASSERT_GT(real.size(), 16 * 4096) << "a case of many pages";
    // An early-build case whole in length, but the page of the table its
    // upgrade rewrites is garbage: met on the way, after the probe.
    const QString early = f.path("early.qhproj");
    sqlite3_cli(early,
                QString::fromLatin1(OLD_OBJECTS) +
                    "CREATE TABLE designations (designation_id TEXT PRIMARY KEY, source_id TEXT NOT NULL,"
                    " start_page INTEGER NOT NULL, start_line INTEGER NOT NULL, end_page INTEGER NOT NULL,"
                    " end_line INTEGER NOT NULL, start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL,"
                    " label TEXT DEFAULT '', created_ts REAL DEFAULT 0.0);"
                    "INSERT INTO designations (designation_id, source_id, start_page, start_line, end_page,"
                    " end_line, start_ms, end_ms) VALUES ('d1', 'src', 1, 1, 1, 5, 0, 900);");
    const int page =
        sqlite3_cli(early, "SELECT rootpage FROM sqlite_master WHERE name='designations'").value(0).toInt();
    ASSERT_GT(page, 1);
    QByteArray damaged = test_files::read_all(early);
    const int page_size = sqlite3_cli(early, "PRAGMA page_size").value(0).toInt();
    damaged.replace((page - 1) * page_size, page_size, QByteArray(page_size, '\xa5'));
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);

    const struct
    {
        const char* name;
        QByteArray bytes; // empty: made by sqlite3 instead
        const char* code;
        bool told_by_a_look; // refused before the open reads any table
    } files[] = {
        {"random bytes", noise, "unreadable", true},
        {"the first half of a case", real.left(real.size() / 2), "unreadable", true},
        {"a page of zeros", QByteArray(4096, '\0'), "unreadable", true},
        {"an early case with a damaged page", damaged, "unreadable", false},
        {"another program's database", {}, "not_a_case", true},
    };
    for (const auto& c : files) {
        SCOPED_TRACE(c.name);
        const QString file = f.path(QStringLiteral("%1.qhproj").arg(QString::fromLatin1(c.name)));
        if (c.bytes.isEmpty())
            sqlite3_cli(file, QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('minutes');"));
        else
            ASSERT_FALSE(test_files::write_bytes(file, c.bytes).isEmpty());
        const QByteArray before = sha256(file);
        f.open_case(QStringLiteral("Open Before"));

        EXPECT_EQ(open_code(f.db(), file).toStdString(), c.code);
        EXPECT_FALSE(f.db().has_project()) << "no case is left open";
        EXPECT_EQ(sha256(file), before) << "the file is byte-identical";
        for (const char* companion : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(file + companion)) << companion;
        if (c.told_by_a_look) {
            EXPECT_FALSE(ProjectDatabase::is_case_file(file)) << "nothing else claims it either";
        }
    }
}

// The program's open itself works on the whole case, so the half above is
// refused for being cut short, not for anything else in it.
TEST(CaseFileIntegrity, TheWholeCaseTheHalfWasCutFromOpens)
{
    StorageFixture f;
    const QString file = test_files::write_bytes(f.path("Whole.qhproj"), real_case_bytes(f));
    ASSERT_EQ(open_code(f.db(), file).toStdString(), "opened");
    EXPECT_EQ(f.db().objects().get_object("note_399")->value("rel_x").toDouble(), 399.0);
}

TEST(CaseFileIntegrity, AnOldCaseWithoutBatesPrefixOpensAndGainsTheColumn)
{
    const struct
    {
        const char* name;
        const char* exhibits;
    } layouts[] = {{"integer exhibit keys", OLD_EXHIBITS_INTEGER_KEYS}, {"text exhibit keys", OLD_EXHIBITS_TEXT_KEYS}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        StorageFixture f;
        const QString file = f.path("Old.qhproj");
        sqlite3_cli(file, QString::fromLatin1(OLD_OBJECTS) + QString::fromLatin1(layout.exhibits));
        ASSERT_EQ(table_count(file), QStringLiteral("2"));

        ASSERT_EQ(open_code(f.db(), file).toStdString(), "opened");
        EXPECT_EQ(f.db().objects().get_object("memo_note")->value("rel_x").toDouble(), 42.0);
        const QVariantList exhibits = f.db().exhibits().get_case_exhibits();
        QStringList seen;
        for (const QVariant& row : exhibits)
            seen << row.toMap().value("alias").toString() + ":" + row.toMap().value("page_count").toString();
        seen.sort();
        EXPECT_EQ(seen, (QStringList{"Brief:12", "Memo:3"}));
        f.db().close_project();

        // Read from outside: the column is there, empty, and every row kept.
        EXPECT_EQ(sqlite3_cli(file, "SELECT count(*) FROM pragma_table_info('exhibits') WHERE name='bates_prefix'"),
                  QStringList{"1"});
        EXPECT_EQ(sqlite3_cli(file, "SELECT alias || ':' || ifnull(bates_prefix, 'null') FROM exhibits ORDER BY alias"),
                  (QStringList{"Brief:null", "Memo:null"}));
        EXPECT_EQ(sqlite3_cli(file, "PRAGMA integrity_check"), QStringList{"ok"});
    }
}

// An upgrade stopped by something in the file: nothing of it is kept, the
// header (journal mode) included.
TEST(CaseFileIntegrity, AnUpgradeThatFailsMidwayLeavesTheFileAsItWas)
{
    const struct
    {
        const char* name;
        const char* obstacle;
    } obstacles[] = {
        // Met by the exhibits reshaping, after every other step.
        {"a table left by an interrupted reshaping", "CREATE TABLE _exhibits_legacy (id INTEGER);"},
        // Met by the last table the set-up creates.
        {"an index holding a table's name", "CREATE INDEX layer_clips ON exhibits(alias);"},
    };
    for (const auto& o : obstacles) {
        SCOPED_TRACE(o.name);
        StorageFixture f;
        const QString file = f.path("Blocked.qhproj");
        sqlite3_cli(file,
                    QString::fromLatin1(OLD_OBJECTS) + QString::fromLatin1(OLD_EXHIBITS_INTEGER_KEYS) +
                        QString::fromLatin1(o.obstacle));
        const QString tables = table_count(file);
        const QByteArray before = sha256(file);

        EXPECT_EQ(open_code(f.db(), file).toStdString(), "sqlite");
        EXPECT_FALSE(f.db().has_project());
        EXPECT_EQ(sha256(file), before) << "the file is byte-identical";
        EXPECT_EQ(table_count(file), tables);
        for (const char* companion : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(file + companion)) << companion;
    }
}
