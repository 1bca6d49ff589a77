/*
 * Tests the shortcut editor page together with its registry and the "keybindings" preference,
 * where overrides are kept as a JSON object. An edit goes from a row's editor through the registry
 * to the database, and the duplicate marks are then read from the rows. Tests that depend on
 * whether anything was written look at the raw preference, since a missing one and an empty object
 * parse alike.
 */
#include "core/input/keybinding_registry.h"
#include "core/storage/database_manager.h"
#include "ui/preferences/keyboard_page.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The member order matters: each object takes a pointer to, or a path from, the one before it, so
// they are built downwards and destroyed upwards.
struct Rig
{
    QTemporaryDir dir;
    DatabaseManager db{dir.filePath("global")};
    KeybindingRegistry registry{&db};
    KeyboardPage page{&registry};

    // A user's edit: the editor's keys, then its editing-finished signal.
    void bind(const QString& id, const QString& keys)
    {
        QKeySequenceEdit* editor = page.row(id).editor;
        // Setting the keys from code does not send editingFinished, so the signal is emitted by
        // hand. PortableText keeps "Ctrl+V" the same on each platform.
        editor->setKeySequence(QKeySequence::fromString(keys, QKeySequence::PortableText));
        emit editor->editingFinished();
    }
    // Asks whether the mark would show if the page did, since the page is never shown.
    bool marked(const QString& id) const { return page.row(id).warning->isVisibleTo(&page); }
    QString tip(const QString& id) const { return page.row(id).warning->toolTip(); }
    QJsonObject stored() const
    {
        // A missing preference and text that is not JSON both come back as an empty object.
        return QJsonDocument::fromJson(db.get_preference("keybindings").value_or("").toUtf8()).object();
    }
};

} // namespace

// The held pan key shares Space with play/pause without a mark; two pressed
// shortcuts on one key mark each other, and the held key names both.
TEST(KeyboardPage, DuplicatesAreMarkedAndTheHeldKeyNeverCounts)
{
    Rig r;
    for (const char* id : {"canvas.pan_modifier", "video.play_pause", "edit.copy", "edit.paste"})
        EXPECT_FALSE(r.marked(id)) << id << ": nothing is marked with the defaults";

    // Ctrl+V is Paste's default, so a single edit makes the clash and Paste's row must change
    // without being touched.
    r.bind("edit.copy", "Ctrl+V");
    EXPECT_TRUE(r.marked("edit.copy"));
    EXPECT_TRUE(r.marked("edit.paste"));
    EXPECT_EQ(r.tip("edit.copy"), "Duplicate shortcut — also used by: Paste");
    EXPECT_EQ(r.tip("edit.paste"), "Duplicate shortcut — also used by: Copy");
    EXPECT_EQ(r.page.row("edit.copy").label->styleSheet(), "color: #e74c3c;");
    EXPECT_EQ(r.stored().value("edit.copy").toString(), "Ctrl+V") << "stored at once, the duplicate kept";

    // The other row's mark has to go as well, so a reset must judge all rows again, not just its
    // own.
    r.page.row("edit.copy").reset->click();
    EXPECT_EQ(r.page.row("edit.copy").editor->keySequence().toString(QKeySequence::PortableText), "Ctrl+C");
    EXPECT_FALSE(r.marked("edit.copy"));
    EXPECT_FALSE(r.marked("edit.paste"));
    EXPECT_TRUE(r.page.row("edit.paste").label->styleSheet().isEmpty());
    EXPECT_TRUE(r.tip("edit.paste").isEmpty());

    // Space now has two pressed shortcuts, Copy and Play / Pause. Only that clash marks the pan
    // key too; sharing Space with Play / Pause alone did not.
    r.bind("edit.copy", "Space");
    EXPECT_TRUE(r.marked("edit.copy"));
    EXPECT_TRUE(r.marked("video.play_pause"));
    EXPECT_TRUE(r.marked("canvas.pan_modifier"));
    const QString held = r.tip("canvas.pan_modifier");
    // Both names are looked for separately, so their order in the tip is left open.
    EXPECT_TRUE(held.contains("Copy") && held.contains("Play / Pause Video")) << held.toStdString();
}

// Entering a default removes its override; Restore All Defaults leaves an
// empty object; a reset without an override still stores.
TEST(KeyboardPage, DefaultsRemoveOverridesAndRestoreEmptiesTheStore)
{
    Rig r;
    r.bind("edit.copy", "Ctrl+Shift+C");
    r.bind("edit.paste", "Ctrl+Shift+V");
    EXPECT_EQ(r.stored().size(), 2);
    r.bind("edit.paste", "Ctrl+V");
    EXPECT_FALSE(r.stored().contains("edit.paste")) << "the catalogue default is no override";
    EXPECT_TRUE(r.stored().contains("edit.copy"));

    r.page.restore_button->click();
    // Checked on the raw preference: an empty object must be stored, not the preference removed.
    EXPECT_TRUE(r.db.get_preference("keybindings").has_value());
    EXPECT_TRUE(r.stored().isEmpty());
    EXPECT_EQ(r.page.row("edit.copy").editor->keySequence().toString(QKeySequence::PortableText), "Ctrl+C");
    EXPECT_EQ(r.registry.sequence_for("edit.copy"), "Ctrl+C");

    // Planted behind the registry's back. The reset changes no override, so only a real write can
    // replace the text with "{}".
    r.db.set_preference("keybindings", "stale");
    r.page.row("edit.copy").reset->click();
    EXPECT_EQ(r.db.get_preference("keybindings"), "{}") << "a reset stores the (unchanged) overrides";
}

// Filling an editor from the registry is not an edit and stores nothing.
TEST(KeyboardPage, BuildingThePageStoresNothing)
{
    QTemporaryDir dir;
    DatabaseManager db(dir.filePath("global"));
    KeybindingRegistry registry(&db);
    // assign changes the registry without storing, so a preference found at the end could only
    // come from building the page.
    registry.assign("edit.copy", "Ctrl+Shift+C");
    KeyboardPage page(&registry);
    EXPECT_EQ(page.row("edit.copy").editor->keySequence().toString(QKeySequence::PortableText), "Ctrl+Shift+C");
    EXPECT_FALSE(db.get_preference("keybindings").has_value());
}
