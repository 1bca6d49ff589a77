/*
 * Tests how the colour of a highlight channel is found and stored. A colour comes from the open
 * case's metadata, else from the user's defaults in the preferences, else from the shipped yellow;
 * with no case open, a set colour is held in memory. The same store object is used while cases are
 * closed and reopened under it, so it has to notice the change itself. Stored text is checked
 * through a separate SQLite connection, which sees what was really written and not what the store
 * remembers.
 */
#include "core/registries/ui_registry.h"
#include "core/services/tool_colors/tool_colors.h"
#include "core/storage/database_manager.h"

#include "case_on_disk.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace {

const QString BOX = QString::fromLatin1(tool_colors::KEY_HIGHLIGHT_BOX);
const QString TEXT = QString::fromLatin1(tool_colors::KEY_HIGHLIGHT_TEXT);

// A second connection on the case file, as another reader would open it.
class RawCase
{
public:
    explicit RawCase(const QString& path)
    {
        // Opened without the create flag, so a wrong path does not leave a new empty database
        // behind.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawCase() { sqlite3_close(db); }
    // An empty optional means there is no row for the key, which the tests keep apart from a row
    // holding an unusable value.
    std::optional<QString> meta(const char* key) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM project_metadata WHERE key=?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        std::optional<QString> value;
        // The text belongs to the statement, so it is copied into a QString before the statement
        // is finalized. Finalizing also matters for the destructor: sqlite3_close() refuses to
        // close a connection that still has open statements.
        if (sqlite3_step(st) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return value;
    }
    bool exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db = nullptr;
};

class ToolColors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cases.is_valid());
        store = std::make_unique<ToolColorsStore>(&cases.db());
    }

    // Declared before the store, which keeps a pointer to its database, so the store is destroyed
    // first.
    CaseOnDisk cases{QStringLiteral("Alder")};
    std::unique_ptr<ToolColorsStore> store;
};

} // namespace

TEST_F(ToolColors, CaseWithoutValuesGivesShippedDefaults)
{
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ffff00"));
    EXPECT_EQ(store->color(TEXT), QStringLiteral("#ffff00"));
    // Reading an unknown channel throws, while setting one returns false, as the next test shows.
    EXPECT_THROW(store->color(QStringLiteral("pen.stroke")), tool_colors::UnknownChannel);
}

// Refused values change nothing and write nothing.
TEST_F(ToolColors, RefusedValuesChangeNothing)
{
    struct Case
    {
        const char* key;
        const char* value;
    };
    // Covers both sides: keys that are no channel ("pen" and the empty one) with a good colour,
    // and a good key with text that is no colour.
    for (const Case& c : {Case{"highlight.box", ""}, Case{"pen", "#ff0000"}, Case{"highlight.box", "not a colour"},
                          Case{"highlight.box", "#12"}, Case{"", "#ff0000"}}) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        EXPECT_FALSE(store->set_color(QString::fromLatin1(c.key), QString::fromLatin1(c.value)));
    }
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ffff00"));
    // No row at all may appear; an empty object written for a refused value would fail here.
    EXPECT_FALSE(RawCase(cases.project()).meta("tool_colors").has_value());
}

// A set channel is written into that case only: another case stays on the
// default, and reopening the first gives its colour back.
TEST_F(ToolColors, ColoursBelongToTheirCase)
{
    ASSERT_TRUE(store->set_color(BOX, QStringLiteral("#ff0000")));
    // The whole stored text is compared: it holds the channel that was set and no defaults for the
    // others. Writing the defaults too would fix them in the case and cut it off from later
    // changes to the user's defaults.
    EXPECT_EQ(RawCase(cases.project()).meta("tool_colors"), QStringLiteral("{\"highlight.box\": \"#ff0000\"}"));
    EXPECT_EQ(store->color(TEXT), QStringLiteral("#ffff00"));

    const QString other = cases.make_case(QStringLiteral("Birch"));
    // Nothing tells the store about the switch, yet its next read has to give the new case's
    // colour.
    cases.reopen(other);
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ffff00"));

    cases.reopen();
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ff0000"));

    cases.db().close_project();
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ffff00"));
}

// Without a case the value lives in memory; the next case's stored values
// replace it.
TEST_F(ToolColors, NoCaseHoldsInMemoryUntilACaseOpens)
{
    cases.db().close_project();
    ASSERT_TRUE(store->set_color(BOX, QStringLiteral("#00ff00")));
    EXPECT_EQ(store->color(BOX), QStringLiteral("#00ff00"));
    cases.db().open_project(cases.project());
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ffff00"));
    // The colour picked without a case is dropped when one opens, not saved into it.
    EXPECT_FALSE(RawCase(cases.project()).meta("tool_colors").has_value());
}

// Stored text another build or a hand edit left: only valid members survive,
// and a broken value stays stored until the next write replaces it.
TEST_F(ToolColors, StoredValuesAreCleanedOnRead)
{
    struct Case
    {
        const char* label;
        QString stored;
        const char* box;
        const char* text;
    };
    // Valid JSON with a valid colour, made too long by padding of MAX_STORED_CHARS characters plus
    // the text around it. The default yellow therefore shows that length alone is enough to refuse
    // it.
    const QString huge = QStringLiteral("{\"highlight.box\": \"#ff0000\", \"pad\": \"%1\"}")
                             .arg(QString(tool_colors::MAX_STORED_CHARS, QLatin1Char('x')));
    // A broken whole gives defaults for both channels, while a bad member costs just itself: in
    // the row with "pen" the text colour #0000ff is still used.
    const QList<Case> table{
        {"not JSON", QStringLiteral("#ff0000"), "#ffff00", "#ffff00"},
        {"an array", QStringLiteral("[\"#ff0000\"]"), "#ffff00", "#ffff00"},
        {"too long", huge, "#ffff00", "#ffff00"},
        {"unknown member kept out", QStringLiteral("{\"pen\": \"#ff0000\", \"highlight.text\": \"#0000ff\"}"),
         "#ffff00", "#0000ff"},
        {"numeric value", QStringLiteral("{\"highlight.box\": 16711680}"), "#ffff00", "#ffff00"},
        {"empty text", QStringLiteral("{\"highlight.box\": \"\"}"), "#ffff00", "#ffff00"},
        {"colour name junk", QStringLiteral("{\"highlight.box\": \"bright\"}"), "#ffff00", "#ffff00"},
        {"valid", QStringLiteral("{\"highlight.box\": \"#123456\"}"), "#123456", "#ffff00"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.label);
        cases.db().set_project_meta(QStringLiteral("tool_colors"), c.stored);
        // The text is written past the store, so the case is reopened to make the store read it
        // afresh.
        cases.reopen();
        EXPECT_EQ(store->color(BOX), QString::fromLatin1(c.box));
        EXPECT_EQ(store->color(TEXT), QString::fromLatin1(c.text));
    }
    cases.db().set_project_meta(QStringLiteral("tool_colors"), QStringLiteral("garbage"));
    cases.reopen();
    // Reading must not repair the stored text; the write below replaces it whole.
    EXPECT_EQ(RawCase(cases.project()).meta("tool_colors"), QStringLiteral("garbage"));
    ASSERT_TRUE(store->set_color(TEXT, QStringLiteral("#abcdef")));
    EXPECT_EQ(RawCase(cases.project()).meta("tool_colors"), QStringLiteral("{\"highlight.text\": \"#abcdef\"}"));
}

// The user's defaults sit between the case and the shipped colours.
TEST_F(ToolColors, UserDefaultsSeedCasesWithoutValues)
{
    cases.db().set_preference(QStringLiteral("tool_colors_default"),
                              QStringLiteral("{\"highlight.box\": \"#ff8800\"}"));
    // The preference was changed behind the store's back, so the store has to drop what it holds
    // before it can see it.
    store->reset();
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ff8800"));
    EXPECT_EQ(store->app_defaults().value(TEXT), QStringLiteral("#ffff00"));
    // Saving replaces the earlier defaults and does not merge: the box channel is not in the new
    // set, so it goes back from #ff8800 to the shipped #ffff00. The unknown key "x" is left out
    // without making the save fail.
    ASSERT_TRUE(store->save_app_defaults({{TEXT, QStringLiteral("#00ffff")}, {QStringLiteral("x"), "#000000"}}));
    EXPECT_EQ(cases.db().get_preference(QStringLiteral("tool_colors_default")),
              QStringLiteral("{\"highlight.text\": \"#00ffff\"}"));
    EXPECT_EQ(store->color(TEXT), QStringLiteral("#00ffff"));
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ffff00"));
}

// A write the case refuses (another connection holds its write lock) is
// reported and leaves the earlier colour in force, in memory and on disk.
TEST_F(ToolColors, RefusedWriteKeepsTheEarlierColour)
{
    ASSERT_TRUE(store->set_color(BOX, QStringLiteral("#ff0000")));
    RawCase other(cases.project());
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store's write fails while this
    // connection holds it. ROLLBACK releases the lock without changing the file.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_FALSE(store->set_color(BOX, QStringLiteral("#0000ff")));
    EXPECT_EQ(store->color(BOX), QStringLiteral("#ff0000"));
    ASSERT_TRUE(other.exec("ROLLBACK"));
    EXPECT_EQ(RawCase(cases.project()).meta("tool_colors"), QStringLiteral("{\"highlight.box\": \"#ff0000\"}"));

    // Through the registry the failure is no change and no signal.
    UiRegistry registry;
    registry.set_tool_color_store(store.get());
    int changes = 0;
    QObject::connect(&registry, &UiRegistry::tool_color_changed, [&] { ++changes; });
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    EXPECT_FALSE(registry.set_tool_color(BOX, QColor(Qt::green)));
    ASSERT_TRUE(other.exec("ROLLBACK"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(registry.tool_color(BOX), QColor(255, 0, 0));
    // The same call succeeds once the lock is gone, so the earlier refusal came from the lock and
    // not from the colour or the key.
    EXPECT_TRUE(registry.set_tool_color(BOX, QColor(Qt::green)));
    EXPECT_EQ(changes, 1);
}
