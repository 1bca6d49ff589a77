/*
 * Checks how InteractionManager turns stored metadata, selection and global flags into
 * set_interactive calls on the live copies of an object. The manager reads and writes through
 * InteractionHost, which MemoryRegistry implements with plain containers that a test can fill and
 * inspect. A test puts a row and its copies in place with add_object, calls the manager, then
 * compares what the ProbeItems and the registry recorded. The records are never cleared, so an
 * expected list covers the calls made since the object was added.
 */
#include "core/modes/interaction_host.h"
#include "core/modes/interaction_manager.h"
#include "core/modes/interaction_mode.h"

#include <QGraphicsObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A live copy of a canvas object: records what it was told.
class ProbeItem : public QGraphicsObject
{
    Q_OBJECT
public:
    // Keeps one entry per call, repeats included, so the size counts updates and the order shows
    // the sequence.
    QList<bool> calls;

    QRectF boundingRect() const override { return QRectF(0, 0, 10, 10); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    // Q_INVOKABLE makes this callable by name through the meta-object, which matters because
    // clones() hands out plain QObject pointers.
    Q_INVOKABLE void set_interactive(bool enabled) { calls.append(enabled); }
};

// An in-memory registry: metadata per object, copies, selection, notices.
class MemoryRegistry : public InteractionHost
{
public:
    QHash<QString, QVariantMap> rows;
    // A QPointer turns null when its object is destroyed, but the entry stays in the list, so
    // callers meet null entries.
    QHash<QString, QList<QPointer<QObject>>> live;
    QSet<QString> selection;
    int global_notices = 0;
    QList<QPair<QString, QVariantMap>> metadata_notices;
    int writes = 0;
    bool drawing = false, handles = false, lock = false;

    bool is_batch_updating() const override { return false; }
    void set_audit_frozen(bool) override {}
    // nullopt means there is no row at all; a row without an interaction section still comes back
    // as a map.
    std::optional<QVariantMap> get_metadata(const QString& id) const override
    {
        if (!rows.contains(id))
            return std::nullopt;
        return rows.value(id);
    }
    // Merges the values into the section key by key, so keys that are not passed survive. An
    // unknown id would gain a row here, because operator[] inserts one.
    bool request_interaction(const QString& id, const QVariantMap& values) override
    {
        const QString& section = metadata_sections::key(MetadataSection::Interaction);
        ++writes;
        QVariantMap s = rows[id].value(section).toMap();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            s.insert(it.key(), it.value());
        // The map s is a copy taken out of the variant, so it has to be put back for the merge to
        // take effect.
        rows[id].insert(section, s);
        return true;
    }
    QList<QPointer<QObject>> clones(const QString& id) const override { return live.value(id); }
    QSet<QString> selected_ids() const override { return selection; }
    bool is_in_drawing_mode() const override { return drawing; }
    bool handles_suppressed() const override { return handles; }
    bool interactive_lock_active() const override { return lock; }
    void store_drawing_mode(bool on) override { drawing = on; }
    void store_handles_suppressed(bool on) override { handles = on; }
    void store_interactive_lock(bool on) override { lock = on; }
    void emit_global_interaction_state_changed() override { ++global_notices; }
    void emit_metadata_changed(const QString& id, const QVariantMap& values) override
    {
        metadata_notices.append({id, values});
    }
};

class InteractionTest : public ::testing::Test
{
protected:
    // Stores the row, then creates the copies and registers them under the id. Returns the first
    // copy; later ones are reached through items, the newest being items.back().
    ProbeItem* add_object(const QString& id, const QVariantMap& metadata, int copies = 1)
    {
        registry.rows.insert(id, metadata);
        ProbeItem* first = nullptr;
        for (int i = 0; i < copies; ++i) {
            items.push_back(std::make_unique<ProbeItem>());
            registry.live[id].append(items.back().get());
            if (!first)
                first = items.back().get();
        }
        return first;
    }

    static QVariantMap with_mode(const char* mode)
    {
        return {{"interaction", QVariantMap{{"interaction_mode", mode}, {"is_visible", true}}}};
    }

    MemoryRegistry registry;
    // Takes the registry's address, so the registry is declared above it and outlives it.
    InteractionManager manager{&registry};
    // Owns the copies; the registry only watches them. Being declared last, it is destroyed first.
    std::vector<std::unique_ptr<ProbeItem>> items;
};

} // namespace

// Missing data counts as not editable: without the section or the key, the copies are told false
// instead of being left alone.
TEST_F(InteractionTest, OnlyEditEnablesContent)
{
    struct Case
    {
        const char* what;
        QVariantMap metadata;
        bool enabled;
    } cases[] = {
        {"edit", with_mode("Edit"), true},
        {"select", with_mode("Select"), false},
        {"static", with_mode("Static"), false},
        {"no interaction section", QVariantMap{{"visuals", QVariantMap{}}}, false},
        {"section without the key", QVariantMap{{"interaction", QVariantMap{{"is_visible", true}}}}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh id per case, obj_0 to obj_4, keeps copies of earlier cases out of the update.
        const QString id = QStringLiteral("obj_%1").arg(n++);
        ProbeItem* item = add_object(id, c.metadata, 2);
        manager.update_object_interaction_state(id);
        // Comparing the whole list also proves that a single update makes exactly one call per
        // copy.
        EXPECT_EQ(item->calls, QList<bool>{c.enabled}) << c.what;
        EXPECT_EQ(items.back()->calls, QList<bool>{c.enabled}) << c.what << ": every copy";
    }
    manager.update_object_interaction_state("no_copies"); // nothing to do, nothing fails
}

TEST_F(InteractionTest, SettingAModeWritesTheSectionAndUpdatesCopies)
{
    // This row exists but holds only an identity section, which is the case where defaults must be
    // filled in.
    ProbeItem* bare = add_object("text box_aaaaaaaaaaaa", {{"identity", QVariantMap{{"element_name", "Text"}}}});
    manager.set_interaction_mode("text box_aaaaaaaaaaaa", InteractionMode::EDIT);
    EXPECT_EQ(
        registry.rows["text box_aaaaaaaaaaaa"]["interaction"].toMap(),
        (QVariantMap{
            {"interaction_mode", "Edit"}, {"is_visible", true}, {"is_locked", false}, {"annotations_visible", true}}))
        << "a missing section is written whole with its defaults";
    EXPECT_EQ(bare->calls, QList<bool>{true});

    ProbeItem* hidden = add_object("box_bbbbbbbbbbbb",
                                   {{"interaction", QVariantMap{{"interaction_mode", "Edit"}, {"is_visible", false}}}});
    manager.set_interaction_mode("box_bbbbbbbbbbbb", InteractionMode::SELECT);
    EXPECT_EQ(registry.rows["box_bbbbbbbbbbbb"]["interaction"].toMap(),
              (QVariantMap{{"interaction_mode", "Select"}, {"is_visible", false}}))
        << "an existing section keeps its other keys";
    EXPECT_EQ(hidden->calls, QList<bool>{false});

    // The count is compared because request_interaction would create the missing row and succeed,
    // hiding an unwanted write.
    const int writes = registry.writes;
    manager.set_interaction_mode("no_row", InteractionMode::EDIT);
    EXPECT_EQ(registry.writes, writes) << "an object without a row is left alone";
}

TEST_F(InteractionTest, ResizeLockFreezesSelectedContent)
{
    ProbeItem* selected = add_object("a", with_mode("Edit"));
    ProbeItem* other = add_object("b", with_mode("Edit"));
    // Set on the registry directly, without on_selection_changed, so no update has run before the
    // lock goes on.
    registry.selection = {"a"};

    manager.set_resizing(true);
    EXPECT_EQ(selected->calls, QList<bool>{false}) << "selected content is static while the lock is on";
    EXPECT_TRUE(other->calls.isEmpty()) << "unselected objects are not touched";
    // The lock holds back selected objects only, so b still follows its Edit mode.
    manager.update_object_interaction_state("b");
    EXPECT_EQ(other->calls, QList<bool>{true});

    // Releasing the lock updates the selected object again, and its stored Edit mode turns the
    // content back on.
    manager.set_resizing(false);
    EXPECT_EQ(selected->calls, (QList<bool>{false, true}));
    manager.set_resizing(false);
    EXPECT_EQ(registry.global_notices, 3) << "announced on every call, changed or not";
    // An ASSERT, because the lines below index up to entry 2.
    ASSERT_EQ(registry.metadata_notices.size(), 3);
    EXPECT_EQ(registry.metadata_notices[0].first, "GLOBAL");
    EXPECT_EQ(registry.metadata_notices[0].second, (QVariantMap{{"interactive_lock", true}}));
    EXPECT_EQ(registry.metadata_notices[2].second, (QVariantMap{{"interactive_lock", false}}));
}

TEST_F(InteractionTest, GlobalFlagsAnnounceOnlyChanges)
{
    // Both flags start out false, so these calls change nothing and must stay silent.
    manager.set_in_drawing_mode(false);
    manager.set_handles_suppressed(false);
    EXPECT_EQ(registry.global_notices, 0);
    // Three calls but two changes: drawing goes on once, its repeat is ignored, and handles go on
    // once.
    manager.set_in_drawing_mode(true);
    manager.set_in_drawing_mode(true);
    manager.set_handles_suppressed(true);
    EXPECT_EQ(registry.global_notices, 2);
    EXPECT_TRUE(registry.drawing) << "the flags are stored on the registry";
    EXPECT_TRUE(registry.handles);
    EXPECT_FALSE(registry.lock);
    manager.set_resizing(true);
    EXPECT_TRUE(registry.lock);
}

// An update is due for ids that entered or left the selection. Going from a, b to b, c touches a
// and c but not b.
TEST_F(InteractionTest, SelectionNoticesUpdateOnlyWhatChanged)
{
    ProbeItem* a = add_object("a", with_mode("Edit"));
    ProbeItem* b = add_object("b", with_mode("Select"));
    ProbeItem* c = add_object("c", with_mode("Edit"));

    manager.on_selection_changed({"a", "b"});
    EXPECT_EQ(a->calls.size(), 1);
    EXPECT_EQ(b->calls.size(), 1);
    EXPECT_TRUE(c->calls.isEmpty());

    // The same ids in another order count as the same selection.
    manager.on_selection_changed({"b", "a"});
    EXPECT_EQ(a->calls.size() + b->calls.size(), 2) << "a repeated selection updates nothing";

    manager.on_selection_changed({"b", "c"});
    EXPECT_EQ(a->calls.size(), 2) << "deselected";
    EXPECT_EQ(b->calls.size(), 1) << "still selected";
    EXPECT_EQ(c->calls.size(), 1) << "newly selected";
}

TEST_F(InteractionTest, DeadCopiesArePassedOver)
{
    ProbeItem* survivor = add_object("a", with_mode("Edit"), 3);
    // Destroys the middle copy, leaving a null entry between two live ones; a loop that stopped
    // there would miss items[2].
    items[1].reset();
    manager.update_object_interaction_state("a");
    EXPECT_EQ(survivor->calls, QList<bool>{true});
    EXPECT_EQ(items[2]->calls, QList<bool>{true});

    QObject plain; // a copy that offers no set_interactive is only repainted
    registry.live["a"].append(&plain);
    manager.update_object_interaction_state("a");
    EXPECT_EQ(items[2]->calls.size(), 2);
}

#include "test_interaction_manager.moc"
