/*
 * Checks that the ribbon pages edit canvas items through the undo history: filling a page pushes
 * nothing, an edit pushes steps for the items it changes, and undo brings the old values back. A
 * page gets items in two ways. populate tells it what to show, and the provider lambda says what
 * an edit applies to. The provider reads the fixture's targets list when it is called, so a test
 * can change the targets without building a new page.
 */
#include "image_tools_fixture.h"

#include "core/document/case_document.h"
#include "core/image_tools/selectable_arc_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/stroke_commands.h"
#include "core/image_tools/text_box_item.h"
#include "core/undo/undo_manager.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "ui/widgets/switches/toggle_slider_switch.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>

class RibbonPages : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        // The pages, the document and steps() all work on this one history, so a step pushed by
        // any of them is counted.
        undo = &history;
        // Starts the history at index 0, which the counts in the tests rely on.
        undo->stack()->clear();
        document.set_collaborators({db, matrix.get(), nullptr, nullptr, undo});
    }
    void TearDown() override
    {
        // Commands are given pointers to canvas items, so they are dropped before the base tears
        // its part down.
        undo->stack()->clear();
        ImageToolsFixture::TearDown();
    }
    template <typename T, typename... Args>
    T* add(Args&&... args)
    {
        auto* item = make_canvas_item<T>(std::forward<Args>(args)...);
        // The scene owns the item from here on; callers keep only a plain pointer.
        scene.addItem(item);
        return item;
    }
    // One item class serves several shapes, and the element name says which: Rectangle by default,
    // or for example Star.
    SelectableRectItem* rect(const char* element = "Rectangle")
    {
        return add<SelectableRectItem>(QRectF(0, 0, 80, 50), options(QLatin1String(element)));
    }
    // The history position: undone steps do not count.
    int steps() const { return undo->stack()->index(); }

    UndoManager history;
    UndoManager* undo = nullptr;
    CaseDocument document;
    QList<CanvasObjectItem*> targets;
};

TEST_F(RibbonPages, FillingPushesNothingAndShowsWhatTheFirstItemHas)
{
    SelectableRectItem* box = rect();
    auto* arc = add<SelectableArcItem>(QRectF(0, 0, 60, 30), options("Arc"));
    auto* arrow = add<SelectableArrowItem>(QLineF(0, 0, 50, 0), options("Arrow"));
    ShapeLinePage page([this] { return targets; }, nullptr, nullptr, undo, nullptr);
    // A child of a hidden page is never visible, so without this the isVisible checks below would
    // fail for the controls that should show.
    page.show();
    const struct
    {
        CanvasObjectItem* item;
        bool ends;
        bool shape;
    } cases[] = {{box, false, true}, {arc, false, false}, {arrow, true, false}};
    // The arrow is the only one of the three to get the end controls, the rectangle the only one
    // to get the shape type, and the arc gets neither.
    for (const auto& c : cases) {
        page.populate({c.item});
        EXPECT_EQ(page.ends()->isVisible(), c.ends) << c.item->element_name().toStdString();
        EXPECT_EQ(page.shape_type()->isVisible(), c.shape) << c.item->element_name().toStdString();
        EXPECT_EQ(page.stroke()->width(), ShapeLinePage::stroke_width_of(c.item));
    }
    page.populate({});
    EXPECT_EQ(steps(), 0) << "filling never pushes a command";
}

TEST_F(RibbonPages, StrokeWidthIsOneStepOverAllItemsAndUndoGivesEachItsOwnBack)
{
    SelectableRectItem* thin = rect();
    SelectableRectItem* thick = rect();
    // The two widths differ, so undo has to bring back each item's own value and not one common
    // value.
    thick->set_stroke_width(6);
    targets = {thin, thick};
    ShapeLinePage page([this] { return targets; }, nullptr, nullptr, undo, nullptr);
    const int thin_before = ShapeLinePage::stroke_width_of(thin);
    page.stroke()->spin_box()->setValue(9);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(ShapeLinePage::stroke_width_of(thin), 9);
    EXPECT_EQ(ShapeLinePage::stroke_width_of(thick), 9);
    EXPECT_EQ(section(thick->object_id(), "visuals").value("pen_width").toDouble(), 9) << "stored";
    undo->undo();
    EXPECT_EQ(ShapeLinePage::stroke_width_of(thin), thin_before);
    EXPECT_EQ(ShapeLinePage::stroke_width_of(thick), 6);
    // The undo took the index back to 0, so a 0 after the next change means nothing was pushed.
    targets.clear();
    page.stroke()->spin_box()->setValue(4);
    EXPECT_EQ(steps(), 0) << "no targets: nothing pushed";
}

// A width of 0 is refused: no step, and the box shows the width the object keeps.
TEST_F(RibbonPages, AZeroStrokeWidthPushesNothingAndTheBoxShowsTheObjectsWidth)
{
    SelectableRectItem* box = rect();
    box->set_stroke_width(5);
    targets = {box};
    ShapeLinePage page([this] { return targets; }, nullptr, nullptr, undo, nullptr);
    page.populate(targets);
    page.stroke()->spin_box()->setValue(0);
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(ShapeLinePage::stroke_width_of(box), 5);
    EXPECT_EQ(page.stroke()->width(), 5) << "the box and the object agree";
}

// After an undo or a redo the page shows the selected object as it stands:
// the next click of the Stroke arrow steps from the width the object has,
// and the line colour is the object's.
TEST_F(RibbonPages, UndoAndRedoShowTheObjectAsItStandsAndTheNextStepStartsFromIt)
{
    SelectableRectItem* box = rect();
    targets = {box};
    auto* swatches = new FocusModeColorPick;
    ShapeLinePage page([this] { return targets; }, swatches, nullptr, undo, nullptr);
    page.populate(targets);
    const int width_before = ShapeLinePage::stroke_width_of(box);
    const QColor line_before = swatches->line_color();
    // This goes straight onto the history and not through the page, so the page is populated again
    // before the next edit.
    undo->push(new ChangeColorCommand({box}, QColor(255, 140, 0), QStringLiteral("line")));
    page.populate(targets);
    page.stroke()->spin_box()->setValue(8);
    ASSERT_EQ(swatches->line_color(), QColor(255, 140, 0));

    // The history holds the colour and then the width. The first undo takes back the width and the
    // second the colour; the redo returns the colour alone, so the width stays at width_before.
    undo->undo();
    EXPECT_EQ(page.stroke()->width(), width_before);
    undo->undo();
    EXPECT_EQ(swatches->line_color(), line_before);
    undo->redo();
    EXPECT_EQ(swatches->line_color(), QColor(255, 140, 0)) << "a redo shows too";
    EXPECT_EQ(page.stroke()->width(), width_before);

    // stepUp adds one to the number in the box, not to the object's width. If the box still showed
    // 8 after the undo, the object would jump to 9.
    page.stroke()->spin_box()->stepUp();
    EXPECT_EQ(ShapeLinePage::stroke_width_of(box), width_before + 1) << "the step starts from the object's width";
}

TEST_F(RibbonPages, ShapeTypeIsOneStepPerItemThatDiffers)
{
    // On the scene from the start but left out of the targets until the end, so the first change
    // does not touch it.
    SelectableRectItem* star = rect("Star");
    targets = {rect(), rect(), rect()};
    ShapeLinePage page([this] { return targets; }, nullptr, nullptr, undo, nullptr);
    // The entry is looked up by its data, so the test does not depend on the order of the list.
    page.shape_type()->combo()->setCurrentIndex(page.shape_type()->combo()->findData(QStringLiteral("ellipse")));
    EXPECT_EQ(steps(), 3) << "three rectangles, three steps";
    // Each row is the new kind; the canvas redraws the record (the
    // window's observer, not part of this page), and so does undo.
    for (CanvasObjectItem* item : targets)
        EXPECT_EQ(section(item->object_id(), "geometry").value("element_name").toString(), QStringLiteral("Ellipse"));
    // One undo takes back one of the three steps, the last target's, so that row is the one to
    // look at. An absent name is accepted as well as Rectangle.
    const QString last = targets.last()->object_id();
    undo->undo();
    const QString stored = section(last, "geometry").value("element_name").toString();
    EXPECT_TRUE(stored.isEmpty() || stored == QLatin1String("Rectangle")) << stored.toStdString();
    targets = {star};
    // The combo is moved to rect first, because choosing the entry that is already current would
    // send no signal and prove nothing.
    page.shape_type()->set_subtype(QStringLiteral("rect"));
    page.shape_type()->combo()->setCurrentIndex(page.shape_type()->combo()->findData(QStringLiteral("star")));
    // The history stood at 3 and one undo made it 2, so 2 here means no step was added.
    EXPECT_EQ(steps(), 2) << "a star made a star pushes nothing";
}

// A click on Bold asks the case document for the weight alone: one step
// over every box that differs, each keeping its own family, stored once.
TEST_F(RibbonPages, TextEditsAreOneRequestForTheBoxesThatDifferAndChangeOnlyWhatWasClicked)
{
    auto* first = add<TextBoxItem>(QRectF(0, 0, 100, 40), options("Text"));
    auto* second = add<TextBoxItem>(QRectF(0, 0, 100, 40), options("Text"));
    // A family that differs from the first box's, so that a panel writing all its values to both
    // boxes would be caught.
    second->set_font_family(QStringLiteral("Courier"));
    auto stored = [&](const TextBoxItem* box) {
        return RibbonTextPage::properties_of(section(box->object_id(), "content"));
    };
    targets = {first, rect(), second};
    RibbonTextPage page([this] { return targets; }, &document);
    page.populate(targets);
    EXPECT_EQ(steps(), 0);
    // Read before the click, because only the difference counts: the number of row writes the
    // click caused.
    const quint64 writes = db->core().object_rows_revision();
    page.panel()->bold()->click();
    EXPECT_EQ(steps(), 1) << "one step for both boxes; the rectangle is skipped";
    EXPECT_EQ(db->core().object_rows_revision() - writes, 2u) << "one write per box";
    EXPECT_TRUE(stored(first).value("bold").toBool());
    EXPECT_TRUE(stored(second).value("bold").toBool());
    EXPECT_EQ(stored(second).value("font_family").toString(), QStringLiteral("Courier"))
        << "only the weight was clicked: the family stays each box's own";
    undo->undo();
    EXPECT_FALSE(stored(first).value("bold").toBool());
    EXPECT_FALSE(stored(second).value("bold").toBool());
    undo->redo();
    EXPECT_TRUE(stored(second).value("bold").toBool());
    EXPECT_TRUE(section(second->object_id(), "content").value("text_html").toString().contains("font-weight:700"))
        << "the words carry the weight";
    // A box that already has the value clicked gets no edit.
    auto* twin = add<TextBoxItem>(QRectF(0, 0, 100, 40), options("Text"));
    // The twin is italic already and the first box is not, so a request for italic should change
    // the first box alone.
    twin->set_italic(true);
    const QVariantMap twin_before = section(twin->object_id(), "content");
    targets = {first, twin};
    // Only the first box fills the panel, so the button shows italic off and the click asks for
    // on, while the provider still offers both boxes.
    page.populate({first});
    page.panel()->italic()->click();
    // The redo left the history at 1, so 2 means one new step.
    EXPECT_EQ(steps(), 2);
    EXPECT_TRUE(stored(first).value("italic").toBool());
    EXPECT_EQ(section(twin->object_id(), "content"), twin_before) << "the twin's row is not written";
}

TEST_F(RibbonPages, PagesWithoutAProviderEditNothing)
{
    // The empty braces give an empty provider. The controls still react to input, but there are no
    // items to edit.
    ShapeLinePage shape({}, nullptr, nullptr, undo, nullptr);
    shape.stroke()->spin_box()->setValue(5);
    RibbonTextPage text({}, &document);
    text.panel()->bold()->click();
    ImagePage image({}, nullptr, nullptr, nullptr);
    image.populate({});
    EXPECT_FALSE(image.annotations_switch()->isEnabled()) << "no image: no annotations to switch";
    EXPECT_EQ(steps(), 0);
}
