// The paintbrush controls and the brush stroke object: settings announced
// once per change, the tool menu's brush types, the stroke's paint colour,
// and its outline stored in the `brush` section and rebuilt on reopening,
// including rows without the flag and rows with a corrupt outline.
#include "image_tools_fixture.h"

#include "core/engines/drawing/path_serialization.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/modes/mode_manager.h"

#include <QSignalSpy>

namespace {

// Gives a closed, fillable outline of a line drawn with a round brush, not the line itself. The
// round cap reaches 10 units past each end of the 20 wide track, so the outline would begin near
// -10, -10; the shift by 10, 10 brings it to about 0, 0 to 140, 50.
QPainterPath stroke_outline()
{
    QPainterPath track(QPointF(0, 0));
    track.lineTo(120, 30);
    QPainterPathStroker stroker;
    stroker.setWidth(20);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(track).translated(10, 10);
}

} // namespace

TEST(PaintbrushControls, StartsBlackSizeTwentyWithoutTypeAndAnnouncesOnlyChanges)
{
    PaintbrushControls controls;
    EXPECT_EQ(controls.size(), 20.0);
    EXPECT_EQ(controls.color(), QColor(0, 0, 0));
    EXPECT_TRUE(controls.paintbrush_type().isEmpty());
    // With no type chosen, paintbrush_type stays empty while effective_type falls back to a usable
    // brush, so the two getters must not be merged.
    EXPECT_EQ(controls.effective_type(), QStringLiteral("hard_round"));
    QSignalSpy spy(&controls, &PaintbrushControls::settings_changed);
    controls.set_size(35);
    controls.set_size(35);
    controls.set_hardness(0.5);
    controls.set_opacity(1.0); // unchanged
    controls.set_color(QColor(255, 0, 0));
    controls.set_color(QColor(255, 0, 0));
    controls.set_pressure_sensitive(true);
    // NaN is unequal to every number, itself included, so a plain "has it changed" comparison
    // would let it through. The setter has to refuse it outright, keeping 35 and announcing
    // nothing.
    controls.set_size(std::nan(""));
    // The four are size 35, hardness 0.5, red and pressure. The repeated size and colour, the
    // opacity that was already 1.0 and the NaN add none.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(controls.size(), 35.0) << "a size that is no number is refused";
}

TEST(PaintbrushControls, TheMenusBrushTypesCountOnlyInPaintbrushMode)
{
    ModeManager modes;
    PaintbrushControls controls;
    controls.watch_modes(&modes);
    struct Case
    {
        ApplicationMode mode;
        const char* subtype;
        const char* expected;
    };
    // The cases share one controls object, so each expected value depends on the rows before it.
    // The first sets calligraphy; "default", the empty subtype and a "flat" sent in Select mode
    // leave it standing; the last is taken because the mode is Paintbrush again.
    const Case cases[] = {{ApplicationMode::Paintbrush, "calligraphy", "calligraphy"},
                          {ApplicationMode::Paintbrush, "default", "calligraphy"},
                          {ApplicationMode::Paintbrush, "", "calligraphy"},
                          {ApplicationMode::Select, "flat", "calligraphy"},
                          {ApplicationMode::Paintbrush, "flat", "flat"}};
    for (const Case& c : cases) {
        modes.set_mode(c.mode);
        // The mode is set first because the controls judge a subtype by the mode in force when it
        // arrives.
        emit modes.subtype_changed(QLatin1String(c.subtype));
        EXPECT_EQ(controls.paintbrush_type(), QLatin1String(c.expected))
            << AppMode::to_string(c.mode).toStdString() << " " << c.subtype;
    }
}

TEST(VectorSelection, FillColourFollowsThePaintedFlagAndTheCustomColour)
{
    struct Case
    {
        bool painted;
        std::optional<QColor> custom;
        QColor expected;
    };
    // Without a custom colour the flag picks opaque black or a faint blue of alpha 30. A custom
    // colour wins over both: painted, it stays as given; unpainted, an opaque one is thinned to
    // alpha 128, while one with its own alpha, here 60, keeps it.
    const Case cases[] = {
        {true, std::nullopt, QColor(0, 0, 0)},
        {false, std::nullopt, QColor(0, 120, 215, 30)},
        {true, QColor(255, 0, 0), QColor(255, 0, 0)},
        {false, QColor(255, 0, 0), QColor(255, 0, 0, 128)},
        {false, QColor(0, 255, 0, 60), QColor(0, 255, 0, 60)},
    };
    for (const Case& c : cases) {
        VectorSelectionManager item(stroke_outline());
        item.set_use_black_default(c.painted);
        item.set_custom_brush_color(c.custom);
        EXPECT_EQ(item.fill_colour(), c.expected) << c.painted << " " << c.expected.name(QColor::HexArgb).toStdString();
    }
}

class BrushStroke : public ImageToolsFixture
{
};

TEST_F(BrushStroke, OutlineColourAndPositionReturnOnReopening)
{
    auto* stroke = make_canvas_item<VectorSelectionManager>(QPainterPath(), options("Vector Selection"));
    scene.addItem(stroke);
    stroke->setPos(40, 50);
    stroke->set_path(stroke_outline());
    EXPECT_TRUE(section(stroke->object_id(), "brush").isEmpty()) << "set_path stores nothing";
    stroke->set_use_black_default(true);
    stroke->set_custom_brush_color(QColor(0, 153, 255));
    // The place is saved by a call of its own, and the 40, 50 expected after reopening rests on
    // it.
    matrix->save_item_position(stroke->object_id(), stroke);
    ASSERT_TRUE(stroke->persist_brush());
    // The id and the outline are copied now, so that the checks after reopening need nothing from
    // the old item.
    const QString id = stroke->object_id();
    const QPainterPath drawn = stroke->path();
    const QVariantMap stored = section(id, "brush");
    EXPECT_TRUE(stored.value("use_black_default").toBool());
    // The item stands at 40, 50, so an outline stored in scene coordinates would differ from the
    // drawn one by that offset.
    EXPECT_EQ(deserialize_painter_path(stored.value("path_bin")), drawn) << "the outline in its own coordinates";
    EXPECT_EQ(stroke->shape(), drawn) << "hits follow the painted area";

    reopen_and_rebuild();
    auto* back = find<VectorSelectionManager>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->path(), drawn);
    EXPECT_EQ(back->pos(), QPointF(40, 50));
    EXPECT_TRUE(back->use_black_default());
    EXPECT_EQ(back->fill_colour(), QColor(0, 153, 255));
}

// A stroke shows the eight resize handles; a handle's resize scales the
// outline into the new frame, stores it, and it returns so on reopening.
TEST_F(BrushStroke, AResizeScalesTheOutlineAndIsStored)
{
    auto* stroke = make_canvas_item<VectorSelectionManager>(stroke_outline(), options("Brush"));
    scene.addItem(stroke);
    matrix->save_item_position(stroke->object_id(), stroke);
    ASSERT_TRUE(stroke->persist_brush());
    EXPECT_EQ(stroke->handles().shown().size(), 8);
    const QRectF before = stroke->path().boundingRect();
    // The top left corner is kept while the width doubles and the height grows by half: about 140
    // by 50 becomes 280 by 75. Unequal factors show that each axis is scaled by itself.
    const QRectF wider(before.topLeft(), QSizeF(before.width() * 2, before.height() * 1.5));
    stroke->apply_rect_change(wider);
    EXPECT_NEAR(stroke->path().boundingRect().width(), wider.width(), 1e-6);
    EXPECT_NEAR(stroke->path().boundingRect().height(), wider.height(), 1e-6);
    const QString id = stroke->object_id();
    const QPainterPath resized = stroke->path();
    // No persist_brush call comes between the resize and this check, so apply_rect_change must
    // have stored the new outline itself.
    EXPECT_EQ(deserialize_painter_path(section(id, "brush").value("path_bin")), resized);
    // The resize handler stores the new frame with it.
    matrix->save_item_position(id, stroke);

    reopen_and_rebuild();
    auto* back = find<VectorSelectionManager>(id);
    ASSERT_NE(back, nullptr);
    const QRectF again = back->path().boundingRect();
    EXPECT_NEAR(again.width(), wider.width(), 0.01);
    EXPECT_NEAR(again.height(), wider.height(), 0.01);
    // An equal element count shows that the outline itself came back, not merely some shape with
    // the same frame.
    EXPECT_EQ(back->path().elementCount(), resized.elementCount());
}

// Rows written elsewhere: a "Brush" row without the flag is a painted
// stroke; a corrupt or missing outline gives an empty one, never a crash.
TEST_F(BrushStroke, OlderAndDamagedRowsLoadAsStrokesOrEmpty)
{
    struct Case
    {
        const char* type;
        QVariantMap brush;
        bool painted;
        bool empty;
    };
    const QString good = serialize_painter_path(stroke_outline());
    // The flag counts as set wherever it is absent, for both type names; only the stored false in
    // the second case turns it off. The third and fourth cases tell a corrupt outline from one
    // that was never written.
    const Case cases[] = {
        {"Brush", {{"path_bin", good}}, true, false},
        {"Vector Selection", {{"path_bin", good}, {"use_black_default", false}}, false, false},
        {"Vector Selection", {{"path_bin", QStringLiteral("AAAA////")}}, true, true},
        {"Brush", {}, true, true},
    };
    QStringList ids;
    for (const Case& c : cases) {
        auto* item = box(QLatin1String(c.type));
        ids << item->object_id();
        // The last case skips the write, so its row is tested with no brush data stored at all.
        if (!c.brush.isEmpty())
            matrix->update_metadata(item->object_id(), MetadataSection::Brush, c.brush, item);
    }
    reopen_and_rebuild();
    // The ids were gathered in the order of the cases, so one index serves both lists.
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        auto* back = find<VectorSelectionManager>(ids[i]);
        ASSERT_NE(back, nullptr) << cases[i].type;
        EXPECT_EQ(back->use_black_default(), cases[i].painted);
        EXPECT_EQ(back->path().isEmpty(), cases[i].empty);
        EXPECT_EQ(back->bounding_rect().isEmpty(), false) << "an empty stroke still has its 100 by 100 box";
    }
}
