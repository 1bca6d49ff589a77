/*
 * Drives a ColorPickerManager against fakes that only record what they are told. A Rig wires one
 * panel, one inspector and two context pairs to a manager that follows a real ModeManager. Each
 * test changes the mode or passes an item to sync_with_item, then reads the values that landed in
 * the fakes. Covered are an empty selection, an armed tool, the fill rule for lines and a pair
 * deleted while registered.
 */
#include "core/canvas/canvas_object_item.h"
#include "core/managers/color_picker_manager.h"
#include "core/modes/mode_manager.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The class names the support rule reads.
class SelectableLineItem : public CanvasObjectItem
{
    Q_OBJECT
public:
    using CanvasObjectItem::CanvasObjectItem;
};

struct FakePair : QObject, ColorPairSurface
{
    // Empty until a setter runs, so a test can tell "never called" from "called with false": an
    // empty optional does not compare equal to false.
    std::optional<bool> no_fill, no_line;
    std::optional<QColor> fill, line;
    QObject* surface_object() override { return this; }
    void set_no_fill_mode(bool v) override { no_fill = v; }
    void set_no_line_mode(bool v) override { no_line = v; }
    // A variant that does not convert to QColor is stored as an invalid colour, so a filled
    // optional proves the call and not a usable colour.
    void set_fill_color(const QVariant& c) override { fill = c.value<QColor>(); }
    void set_line_color(const QVariant& c) override { line = c.value<QColor>(); }
    void set_edit_mode(const QString&) override {}
    void set_text_mode(bool) override {}
};

struct FakePanel : QObject, ColorPanelSurface
{
    std::optional<bool> enabled, no_fill, no_line;
    std::optional<QColor> fill, line;
    int best_mode_calls = 0;
    QObject* surface_object() override { return this; }
    QString mode() const override { return QStringLiteral("fill"); }
    void set_enabled_state(bool v) override { enabled = v; }
    void set_no_fill_mode(bool v) override { no_fill = v; }
    void set_no_line_mode(bool v) override { no_line = v; }
    void set_fill_color(const QVariant& c) override { fill = c.value<QColor>(); }
    void set_line_color(const QVariant& c) override { line = c.value<QColor>(); }
    void auto_select_best_mode() override { ++best_mode_calls; }
};

struct FakeInspector : QObject, ColorInspectorSurface
{
    int calls = 0;
    std::optional<QColor> line, fill;
    // Both start true, so the false a test expects can only have come through set_colors.
    bool supports_fill = true, supports_line = true;
    QObject* surface_object() override { return this; }
    void set_colors(const std::optional<QColor>& l, const std::optional<QColor>& f, bool sf, bool sl) override
    {
        ++calls;
        // Overwrites even with nullopt: after a call without colours the previous item's values
        // are gone.
        line = l;
        fill = f;
        supports_fill = sf;
        supports_line = sl;
    }
};

template <typename Item>
std::unique_ptr<Item> item(const char* entity)
{
    auto made = std::make_unique<Item>(QStringLiteral("obj_1"));
    made->set_has_container(true);
    made->set_entity_type(QString::fromLatin1(entity));
    return made;
}

// The order of the fields matters. modes must exist before manager, which takes its address, and
// the fakes come later, so they are destroyed first while the manager still knows them.
struct Rig
{
    ModeManager modes;
    ColorPickerManager manager{&modes, nullptr};
    FakePanel panel;
    FakeInspector inspector;
    FakePair first, second;
    Rig()
    {
        manager.set_panel(&panel);
        manager.set_inspector(&inspector);
        manager.register_context_picker(&first);
        manager.register_context_picker(&second);
        // A repeat on purpose: the count must stay at 2.
        manager.register_context_picker(&first);
        // Line colour first, fill second. The two differ so that a swap would show.
        manager.set_current_colors([] { return ColorPickerManager::ItemColors{QColor(1, 1, 1), QColor(2, 2, 2)}; });
    }
};

} // namespace

TEST(ColorPickerManager, NothingToColourFreezesThePanelOnly)
{
    Rig r;
    EXPECT_EQ(r.manager.context_picker_count(), 2) << "registered once each";
    // Written past the manager as a marker: had the sync pushed anything into the fill, this value
    // would be gone.
    r.first.fill = QColor(9, 9, 9);
    r.manager.sync_with_item(nullptr);
    EXPECT_EQ(r.panel.enabled, false);
    EXPECT_EQ(r.first.fill, QColor(9, 9, 9)) << "the pairs keep the last item's colours";
    EXPECT_EQ(r.inspector.calls, 0);
}

// No sync_with_item call here; set_mode alone has to reach the panel. The inspector is told once,
// with no fill and with both supports off, since there is no item to inspect.
TEST(ColorPickerManager, ArmedToolWithoutSelectionShowsTheCurrentColours)
{
    Rig r;
    // Arming the tool is enough: the manager follows the mode.
    r.modes.set_mode(ApplicationMode::Highlight, QStringLiteral("rect"));
    EXPECT_EQ(r.panel.enabled, true);
    EXPECT_EQ(r.panel.line, QColor(1, 1, 1));
    EXPECT_EQ(r.panel.fill, QColor(2, 2, 2));
    EXPECT_EQ(r.panel.best_mode_calls, 1);
    EXPECT_EQ(r.inspector.calls, 1);
    EXPECT_FALSE(r.inspector.fill.has_value());
    EXPECT_FALSE(r.inspector.supports_fill || r.inspector.supports_line);

    r.modes.set_mode(ApplicationMode::Paintbrush);
    // The brush paints with the fill colour, so here the line is the one crossed out.
    EXPECT_EQ(r.panel.no_fill, false);
    EXPECT_EQ(r.panel.no_line, true);
}

// A straight line takes no fill: every registered pair crosses it out.
TEST(ColorPickerManager, StraightLineCrossesOutTheFillEverywhere)
{
    Rig r;
    auto line = item<SelectableLineItem>("SHAPE");
    line->set_pen(QColor(200, 0, 0));
    r.manager.sync_with_item(line.get());
    for (FakePair* pair : {&r.first, &r.second}) {
        EXPECT_EQ(pair->no_fill, true);
        EXPECT_EQ(pair->no_line, false);
        EXPECT_EQ(pair->line, QColor(200, 0, 0));
    }
    EXPECT_EQ(r.panel.no_fill, true);
    EXPECT_EQ(r.inspector.line, QColor(200, 0, 0));
    EXPECT_FALSE(r.inspector.supports_fill);
    EXPECT_TRUE(r.inspector.supports_line);

    // The arrow subtype of the line tool gives it a fill; the line subtype does not.
    r.modes.set_mode(ApplicationMode::Line, QStringLiteral("arrow"));
    // Same item, synced again after the mode change: the answer flips from true to false and back
    // with the subtype, so it is not fixed by the item's class alone.
    r.manager.sync_with_item(line.get());
    EXPECT_EQ(r.first.no_fill, false);
    r.modes.set_mode(ApplicationMode::Line, QStringLiteral("line"));
    r.manager.sync_with_item(line.get());
    EXPECT_EQ(r.first.no_fill, true);
}

TEST(ColorPickerManager, DeletedPairIsDroppedAndTheOthersFollow)
{
    Rig r;
    auto gone = std::make_unique<FakePair>();
    r.manager.register_context_picker(gone.get());
    EXPECT_EQ(r.manager.context_picker_count(), 3);
    // Destroyed without being unregistered. The sync below must not touch the dead pair, and the
    // count falls from 3 back to 2.
    gone.reset();
    auto box = item<CanvasObjectItem>("ANNOTATION");
    box->set_brush(QColor(0, 153, 255));
    r.manager.sync_with_item(box.get());
    EXPECT_EQ(r.manager.context_picker_count(), 2);
    EXPECT_EQ(r.second.fill, QColor(0, 153, 255));
    EXPECT_EQ(r.second.no_fill, false);
    // The second argument picks the setter: "line" reaches set_line_color on the pairs, with no
    // item involved.
    r.manager.push_color_to_context_pickers(QColor(5, 5, 5), QStringLiteral("line"));
    EXPECT_EQ(r.first.line, QColor(5, 5, 5));
}

#include "test_color_picker_manager.moc"
