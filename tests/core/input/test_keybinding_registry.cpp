/*
 * Checks the shortcut catalogue and the registry that lays user overrides over its defaults. The
 * first two tests read the static table and the text normaliser; the fixture tests follow a
 * binding from assign or rebind in memory, through save into one JSON preference, and back through
 * load. Overrides take effect and signal at once but reach the database only on save. Default keys
 * are written out here, so changing a catalogue row can mean changing these tests.
 */
#include "core/input/keybinding_registry.h"
#include "core/input/shortcut_def.h"
#include "core/storage/database_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace shortcuts;

TEST(ShortcutCatalogue, RowsAreCompleteAndGrouped)
{
    const QList<ShortcutDef>& rows = SHORTCUTS();
    // The count is pinned, and a mismatch ends the test here. A new catalogue row has to raise
    // this number.
    ASSERT_EQ(rows.size(), 41);
    EXPECT_EQ(all_ids().front(), QStringLiteral("file.save"));
    EXPECT_EQ(all_ids().back(), QStringLiteral("app.preferences"));
    QStringList groups;
    int modifiers = 0;
    for (const ShortcutDef& row : rows) {
        // Rows of one group must be adjacent. Only a change of group consults the list: groups A,
        // A, B, A would add A, skip, add B, then find A already listed and report a split.
        if (groups.isEmpty() || groups.back() != row.group) {
            EXPECT_FALSE(groups.contains(row.group)) << "group split: " << row.group.toStdString();
            groups.append(row.group);
        }
        EXPECT_TRUE(SCOPES().contains(row.scope));
        EXPECT_FALSE(normalize_seq(row.default_seq).isEmpty()) << row.id.toStdString();
        modifiers += row.is_modifier ? 1 : 0;
    }
    EXPECT_EQ(modifiers, 1);
    EXPECT_TRUE(by_id(QStringLiteral("canvas.pan_modifier"))->is_modifier);
    EXPECT_EQ(by_id(QStringLiteral("transcript.pick_line"))->default_seq, QStringLiteral("\\"));
    EXPECT_EQ(by_id(QStringLiteral("nope")), nullptr);
}

TEST(ShortcutCatalogue, NormalisesToPortableText)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Ctrl comes out before Shift whatever the order going in, letter case is repaired, and long
    // names take Qt's short form (Delete to Del). In Ctrl++ the first plus separates and the
    // second is the key.
    for (const Case& c : {Case{"", ""}, Case{"ctrl+s", "Ctrl+S"}, Case{"Shift+Ctrl+]", "Ctrl+Shift+]"},
                          Case{"Delete", "Del"}, Case{"Escape", "Esc"}, Case{"Ctrl+=", "Ctrl+="},
                          Case{"Ctrl++", "Ctrl++"}, Case{"\\", "\\"}, Case{"Space", "Space"}})
        EXPECT_EQ(normalize_seq(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

class KeybindingRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<DatabaseManager>(dir.filePath(QStringLiteral("state")));
        registry = std::make_unique<KeybindingRegistry>(db.get());
    }

    // Reads the preference straight from the database, past the registry's memory. A missing
    // preference and text that isn't a JSON object both come back as an empty object.
    QJsonObject stored() const
    {
        return QJsonDocument::fromJson(db->get_preference(QStringLiteral("keybindings")).value_or(QString()).toUtf8())
            .object();
    }

    // Members are destroyed in reverse order: the registry before the manager it points to, and
    // both before the directory holding the files.
    QTemporaryDir dir;
    std::unique_ptr<DatabaseManager> db;
    std::unique_ptr<KeybindingRegistry> registry;
};

TEST_F(KeybindingRegistryTest, DefaultCanvasKeyMap)
{
    const QMap<QString, QString> map = registry->canvas_key_map();
    EXPECT_EQ(map.size(), 17);
    // canvas.pan_modifier holds Space by default as well, yet the map must give the key to the
    // video command.
    EXPECT_EQ(map.value(QStringLiteral("Space")), QStringLiteral("video_play_pause"));
    EXPECT_EQ(map.value(QStringLiteral("Ctrl++")), QStringLiteral("zoom_in"));
    EXPECT_EQ(map.value(QStringLiteral("Enter")), QStringLiteral("finish_path"));
    EXPECT_FALSE(map.contains(QStringLiteral("Ctrl+Z"))); // global row
    // The first entry is the primary key, which assign replaces; the second is an extra that
    // survives unbinding the primary.
    EXPECT_EQ(registry->sequences_for(QStringLiteral("edit.redo")),
              (QStringList{QStringLiteral("Ctrl+Y"), QStringLiteral("Ctrl+Shift+Z")}));
    EXPECT_EQ(registry->sequence_for(QStringLiteral("unknown.id")), QString());
}

TEST_F(KeybindingRegistryTest, OverridePersistsInTheGlobalDatabase)
{
    QSignalSpy changed(registry.get(), &KeybindingRegistry::binding_changed);
    registry->assign(QStringLiteral("file.save"), QStringLiteral("ctrl+shift+s"));
    registry->assign(QStringLiteral("edit.redo"), QString());
    registry->assign(QStringLiteral("edit.copy"), QStringLiteral("Ctrl+C")); // its default: no override
    registry->assign(QStringLiteral("no.such"), QStringLiteral("F1"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(stored().isEmpty()); // nothing is written before save
    registry->save();
    // An empty string is a stored override meaning unbound, while an absent member means the
    // default. So edit.redo is written, and edit.copy, set to the key it already had, leaves
    // nothing.
    EXPECT_EQ(stored(),
              (QJsonObject{{QStringLiteral("file.save"), QStringLiteral("Ctrl+Shift+S")},
                           {QStringLiteral("edit.redo"), QString()}}));

    // A restart: a new global connection and a new registry.
    db->close_all();
    // Opening the same path again brings the saved data back. The fixture's registry was built on
    // the manager replaced here, so the rest of the test goes through next.
    db = std::make_unique<DatabaseManager>(dir.filePath(QStringLiteral("state")));
    KeybindingRegistry next(db.get());
    EXPECT_EQ(next.sequence_for(QStringLiteral("file.save")), QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(next.sequences_for(QStringLiteral("edit.redo")), QStringList{QStringLiteral("Ctrl+Shift+Z")});
    EXPECT_EQ(next.sequence_for(QStringLiteral("edit.copy")), QStringLiteral("Ctrl+C"));

    // Back to the default removes the member.
    next.assign(QStringLiteral("file.save"), QStringLiteral("Ctrl+S"));
    next.save();
    EXPECT_FALSE(stored().contains(QStringLiteral("file.save")));
}

TEST_F(KeybindingRegistryTest, DuplicateBindingsAreDetected)
{
    // The query skips the row being asked about, so edit.undo doesn't clash with its own Ctrl+Z,
    // even typed in lower case. An empty key clashes with nothing.
    EXPECT_EQ(registry->find_conflict(QStringLiteral("video.play_pause"), QStringLiteral("Space")),
              QStringLiteral("canvas.pan_modifier"));
    EXPECT_EQ(registry->find_conflict(QStringLiteral("edit.undo"), QStringLiteral("ctrl+z")), std::nullopt);
    EXPECT_EQ(registry->find_conflict(QStringLiteral("edit.undo"), QString()), std::nullopt);

    // rebind refuses without force and names the holder.
    EXPECT_EQ(registry->rebind(QStringLiteral("file.print"), QStringLiteral("Ctrl+S")), QStringLiteral("file.save"));
    EXPECT_EQ(registry->sequence_for(QStringLiteral("file.print")), QStringLiteral("Ctrl+P"));
    QSignalSpy changed(registry.get(), &KeybindingRegistry::binding_changed);
    // With force the holder loses its key first and the new owner gets it second, each with a
    // signal. The spy starts after the refused attempt, so both signals belong to this call.
    EXPECT_EQ(registry->rebind(QStringLiteral("file.print"), QStringLiteral("Ctrl+S"), true), std::nullopt);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("file.save"));
    EXPECT_EQ(registry->sequence_for(QStringLiteral("file.save")), QString());
    EXPECT_EQ(registry->sequence_for(QStringLiteral("file.print")), QStringLiteral("Ctrl+S"));

    // assign allows the duplicate; the later canvas row wins the key map.
    registry->assign(QStringLiteral("edit.deselect_all"), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(registry->find_conflict(QStringLiteral("edit.deselect_all"), QStringLiteral("Ctrl+A")),
              QStringLiteral("edit.select_all"));
    EXPECT_EQ(registry->canvas_key_map().value(QStringLiteral("Ctrl+A")), QStringLiteral("deselect_all"));
    registry->assign(QStringLiteral("edit.delete"), QString());
    EXPECT_EQ(registry->sequences_for(QStringLiteral("edit.delete")), QStringList{QStringLiteral("Backspace")});
}

TEST_F(KeybindingRegistryTest, ResetSignals)
{
    QSignalSpy changed(registry.get(), &KeybindingRegistry::binding_changed);
    QSignalSpy reloaded(registry.get(), &KeybindingRegistry::bindings_reloaded);
    registry->reset(QStringLiteral("file.save"));
    EXPECT_EQ(changed.count(), 0);
    registry->assign(QStringLiteral("file.save"), QStringLiteral("F2"));
    registry->reset(QStringLiteral("file.save"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(registry->sequence_for(QStringLiteral("file.save")), QStringLiteral("Ctrl+S"));
    // Each call announces a reload, though file.save is already back at its default by now.
    registry->reset_all();
    registry->reset_all();
    EXPECT_EQ(reloaded.count(), 2);
}

TEST_F(KeybindingRegistryTest, StoredValuesAreFilteredAndNormalised)
{
    struct Case
    {
        const char* json;
        const char* save;
        const char* redo;
    };
    // Text that is no JSON object is ignored whole; inside an object each member is judged alone.
    // In the third row the number 5 leaves file.save at its default, x.unknown is dropped, and
    // shift+ctrl+r becomes Ctrl+Shift+R.
    for (const Case& c : {
             Case{"not json", "Ctrl+S", "Ctrl+Y"},
             Case{"[\"Ctrl+Q\"]", "Ctrl+S", "Ctrl+Y"},
             Case{"{\"file.save\": 5, \"x.unknown\": \"F1\", \"edit.redo\": \"shift+ctrl+r\"}", "Ctrl+S",
                  "Ctrl+Shift+R"},
             Case{"{\"file.save\": \"ctrl+s\"}", "Ctrl+S", "Ctrl+Y"},
             Case{"", "Ctrl+S", "Ctrl+Y"},
             // A key another row holds is the user's duplicate and is kept;
             // text that reads as no key leaves the primary unbound.
             Case{"{\"file.save\": \"Ctrl+Banana\"}", "", "Ctrl+Y"},
             Case{"{\"file.save\": \"ctrl+y\"}", "Ctrl+Y", "Ctrl+Y"},
             Case{"{\"file.save\": \"F9\", \"edit.redo\": \"F9\"}", "F9", "F9"},
             Case{"{\"file.save\": \"Ctrl+Y\", \"edit.redo\": \"Ctrl+Banana\"}", "Ctrl+Y", ""},
             // A swap clashes with nothing; empty text unbinds on purpose.
             Case{"{\"file.save\": \"Ctrl+Y\", \"edit.redo\": \"Ctrl+S\"}", "Ctrl+Y", "Ctrl+S"},
             Case{"{\"file.save\": \"F9\", \"edit.redo\": \"\"}", "F9", ""},
         }) {
        // One registry runs through all rows, so load must discard the overrides of the row
        // before; any left over would break a later row that expects a default.
        db->set_preference(QStringLiteral("keybindings"), QString::fromLatin1(c.json));
        registry->load();
        EXPECT_EQ(registry->sequence_for(QStringLiteral("file.save")), QString::fromLatin1(c.save)) << c.json;
        EXPECT_EQ(registry->sequence_for(QStringLiteral("edit.redo")), QString::fromLatin1(c.redo)) << c.json;
        EXPECT_FALSE(registry->overrides().contains(QStringLiteral("x.unknown")));
    }
}

TEST(KeybindingRegistryWithoutStore, DefaultsAndNoWrites)
{
    KeybindingRegistry registry(nullptr);
    // Without a manager the override lives in memory only, and the load below, with nothing to
    // read, drops it.
    registry.assign(QStringLiteral("file.save"), QStringLiteral("F2"));
    registry.save(); // no database manager on context: nothing happens
    EXPECT_EQ(registry.sequence_for(QStringLiteral("file.save")), QStringLiteral("F2"));
    registry.load();
    EXPECT_EQ(registry.sequence_for(QStringLiteral("file.save")), QStringLiteral("Ctrl+S"));
}

} // namespace
