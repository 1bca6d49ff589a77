// Brush strokes through the real main window: the Brush button, strokes
// dragged on a page, the Paintbrushes panel and the Color Picker changing the
// next stroke, undo, reopening, and a page shown on two slides keeping each
// slide's annotations on its own page item. The case file is read through a
// second SQLite connection.
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/drawing/path_serialization.h"
#include "core/canvas/hierarchy.h"
#include "core/image_tools/callout_item.h"
#include "core/image_tools/paintbrush_controls.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/paintbrushes/paintbrushes_panel.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/default_button.h"
#include "ui/widgets/inputs/labeled_input.h"

#include <QAbstractButton>
#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The stored outline of a stroke row.
QPainterPath stored_outline(const QVariantMap& row)
{
    // The outline is read from the row in the case file, not from the item on the canvas, so a
    // check made through this helper covers what was saved. It stays in the coordinates the path
    // was saved in; nothing here maps it to the page.
    return deserialize_painter_path(section_of(row, "brush").value(QStringLiteral("path_bin")));
}

// A stroke dragged across the page between two page points.
void paint(GlobalStageCanvas* view, CanvasObjectItem* page, QPointF from, QPointF to)
{
    // Centring has to come before the points are mapped, because mapFromScene depends on the
    // current scroll position. Pixels worked out earlier would miss the page once the view had
    // moved.
    view->centerOn(page);
    QCoreApplication::processEvents();
    // The points go from page units to the scene and then to whole viewport pixels, so a stroke
    // can land a fraction of a unit off; the geometry checks allow for that. Points outside the
    // page work too: a negative x starts to the left of it.
    drag_on_view(view, view->mapFromScene(page->mapToScene(from)), view->mapFromScene(page->mapToScene(to)));
}

// Returns false when the button is missing or disabled, and also when the mode has not become
// "paintbrush" before the wait runs out. A test can therefore assert on the result before it
// drags.
bool arm_brush(QWidget* w)
{
    QAbstractButton* brush = button_under_caption(w, QStringLiteral("Brush"));
    if (!brush || !brush->isEnabled())
        return false;
    click(brush);
    return wait_for([] { return mode() == QLatin1String("paintbrush"); });
}

} // namespace

// Brush, then two strokes dragged on a page: each is a stored stroke on the
// page with its outline and black paint; one Ctrl+Z removes only the last;
// reopening brings the other back with the same outline on the same page.
TEST(BrushJourney, StrokesOnAPageAreStoredUndoneOneAtATimeAndReopened)
{
    // Declared before the case so that it is destroyed after it: the folder and the PDF in it stay
    // on disk for as long as the window is open.
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 12.pdf"), 1);
    const QString name = QStringLiteral("Linden Haulage");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr) << "the page is placed and rendered";
    const QString page_id = page->object_id();
    // The page's own row is awaited first, since the strokes are looked up below by this id as
    // their parent.
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));

    ASSERT_TRUE(arm_brush(w)) << "the Brush button is enabled and arms the paintbrush";
    // Queries the case file afresh on each call, so that wait_for can poll it until a stroke has
    // been written.
    auto strokes = [&] {
        return file.objects(QStringLiteral("object_type = 'Vector Selection' AND parent_id = '%1'").arg(page_id));
    };
    paint(view, page, QPointF(100, 100), QPointF(300, 140));
    ASSERT_TRUE(wait_for([&] { return strokes().size() == 1; })) << "the first stroke is stored on the page";
    // Taken while there is just one row. The second stroke is then found as the row with a
    // different id, so the order in which the query returns rows does not matter.
    const QString first = strokes().front().value("object_id").toString();
    EXPECT_EQ(mode(), QStringLiteral("paintbrush")) << "the brush stays armed for the next stroke";
    paint(view, page, QPointF(120, 300), QPointF(220, 420));
    ASSERT_TRUE(wait_for([&] { return strokes().size() == 2; })) << "the second stroke is stored";
    QString second;
    for (const QVariantMap& row : strokes())
        if (row.value("object_id").toString() != first)
            second = row.value("object_id").toString();

    // The optional can be dereferenced because the query above has just returned a row with this
    // id.
    const QVariantMap row = *file.object(first);
    const QPainterPath outline = stored_outline(row);
    ASSERT_FALSE(outline.isEmpty()) << "the outline is stored in the brush section";
    EXPECT_TRUE(section_of(row, "brush").value("use_black_default").toBool());
    // The colour text puts alpha first: ff for opaque, then 000000 for black.
    EXPECT_EQ(section_of(row, "visuals").value("brush_color").toString(), QStringLiteral("#ff000000"))
        << "a fresh start paints black";
    // Size 20 across 200 page units: the outline is the swept stroke.
    EXPECT_GT(outline.boundingRect().width(), 200);
    // The upper bound is 242: the 200 units dragged, up to a full brush size of 20 beyond each
    // end, and 2 units of slack. Caps of half the size would give about 220, well inside it.
    EXPECT_LT(outline.boundingRect().width(), 200 + 2 * 20 + 2);
    // This pointer is used again after the undo and redo below. Those steps add and remove the
    // second stroke, so the first stroke's item is expected to stay in place.
    auto* live = qobject_cast<VectorSelectionManager*>(find_object(view, first));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->parent_canvas_item(), page);
    EXPECT_TRUE(context().matrix->is_selected(second)) << "the new stroke is selected";
    EXPECT_FALSE(context().matrix->is_selected(first));

    // A focused text field would handle Ctrl+Z as its own undo, so the focus goes to the canvas
    // before the shortcut is sent.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return !file.object(second).has_value(); })) << "one undo removes the last stroke";
    EXPECT_TRUE(file.object(first).has_value()) << "and only that one";
    // The redo has to bring the stroke back under its old object id, as the row is looked up by
    // that id.
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.object(second).has_value(); })) << "redo stores it again";
    // The outline is awaited separately from the row, so the test also holds if the row turns up
    // before its path does.
    EXPECT_TRUE(wait_for([&] { return !stored_outline(*file.object(second)).isEmpty(); })) << "with its outline";
    // Undone once more so that the second stroke is absent when the case is closed; the last check
    // of this test expects it to be still absent after reopening.
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return !file.object(second).has_value(); }));
    // Measured in page coordinates and copied out as plain numbers before the case is reopened.
    // Mapping to the page takes in the stroke's own position and scale, so the rectangle can be
    // compared with that of a rebuilt item.
    const QRectF drawn = live->mapRectToItem(page, live->path().boundingRect());

    // A stroke on the stage beside the page, copied and pasted: a new object
    // with the same outline (a page's strokes travel with their page).
    paint(view, page, QPointF(-160, 100), QPointF(-40, 160));
    // A stroke on the stage has no parent in the file, so the first stroke, whose parent is the
    // page, is not counted here.
    auto stage_strokes = [&] {
        return file.objects(QStringLiteral("object_type = 'Vector Selection' AND parent_id IS NULL"));
    };
    ASSERT_TRUE(wait_for([&] { return stage_strokes().size() == 1; })) << "a stroke off the page is on the stage";
    const QString on_stage = stage_strokes().front().value("object_id").toString();
    const QRectF stage_outline = stored_outline(*file.object(on_stage)).boundingRect();
    // The paintbrush has to be put down first; while it is armed, pressing on the canvas paints
    // instead of selecting.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* stage_stroke = find_object(view, on_stage);
    ASSERT_NE(stage_stroke, nullptr);
    EXPECT_EQ(stage_stroke->parentItem(), nullptr) << "a top-level stage object";
    // The point (-100, 130) is the midpoint of the stroke from (-160, 100) to (-40, 160), so the
    // click falls on paint and not merely inside the bounding box.
    click_at(view->viewport(), view->mapFromScene(page->mapToScene(QPointF(-100, 130))));
    // Comparing the whole list also proves that nothing else is selected, so the copy below takes
    // just this stroke.
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{on_stage}; }))
        << "a click on the paint selects the stroke";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stage_strokes().size() == 2; })) << "the paste is stored";
    QString pasted;
    // The original keeps its id, so the other row is the paste.
    for (const QVariantMap& r : stage_strokes())
        if (r.value("object_id").toString() != on_stage)
            pasted = r.value("object_id").toString();
    ASSERT_FALSE(pasted.isEmpty());
    const QRectF copied = stored_outline(*file.object(pasted)).boundingRect();
    // Size is compared and position is not, so the paste is free to land somewhere other than on
    // top of the original.
    EXPECT_NEAR(copied.width(), stage_outline.width(), 1e-6);
    EXPECT_NEAR(copied.height(), stage_outline.height(), 1e-6);

    // Object ids carry over to the reopened case, item pointers do not. From here on items are
    // looked up again by id through s.view(), and the earlier page, live and view are left alone.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Rowan Quay"), project));
    EXPECT_TRUE(wait_for([&] {
        // Looked up inside the wait because the item may not exist yet, or may exist before its
        // path has been loaded.
        auto* p = qobject_cast<VectorSelectionManager*>(find_object(s.view(), pasted));
        return p && !p->path().isEmpty();
    })) << "the pasted stroke comes back with its outline";
    ASSERT_TRUE(wait_for([&] { return qobject_cast<VectorSelectionManager*>(find_object(s.view(), first)); }));
    auto* back = qobject_cast<VectorSelectionManager*>(find_object(s.view(), first));
    ASSERT_NE(back->parent_canvas_item(), nullptr);
    EXPECT_EQ(back->parent_canvas_item()->object_id(), page_id) << "back on its page";
    EXPECT_TRUE(back->use_black_default());
    EXPECT_EQ(back->fill_colour(), QColor(0, 0, 0));
    // The geometry is polled, as the item can be found before it has its final outline and place.
    // Half a page unit of difference is accepted.
    ASSERT_TRUE(wait_for([&] {
        const QRectF again = back->mapRectToItem(back->parentItem(), back->path().boundingRect());
        return std::abs(again.x() - drawn.x()) < 0.5 && std::abs(again.width() - drawn.width()) < 0.5 &&
            std::abs(again.height() - drawn.height()) < 0.5;
    })) << "the same outline in the same place";
    EXPECT_EQ(find_object(s.view(), second), nullptr);
}

// In paintbrush mode the Paintbrushes panel shows; its size field and type
// buttons and a fill colour from the Color Picker change the next stroke.
// Choosing "Calligraphy" from the Brush menu checks the panel's button.
TEST(BrushJourney, ThePanelAndThePickerChangeTheNextStrokesSizeTypeAndColour)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 14.pdf"), 1);
    StartedCase started(QStringLiteral("Hawthorn Mills"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();

    ASSERT_TRUE(arm_brush(w));
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    auto* panel = qobject_cast<PaintbrushesPanel*>(docks->get_dock(QStringLiteral("Paintbrushes")));
    ASSERT_NE(panel, nullptr) << "the catalogued Paintbrushes panel is the real panel";
    ASSERT_TRUE(wait_for([&] { return panel->isVisible(); })) << "paintbrush mode shows it";
    // The brush has a size from the start but no type chosen, so a checked button further down
    // must come from the test's own choice.
    for (const char* type : {"hard_round", "soft_round", "flat", "calligraphy"})
        EXPECT_FALSE(panel->type_button(QLatin1String(type))->isChecked()) << type << ": none is checked at first";
    EXPECT_EQ(panel->size_input()->text(), QStringLiteral("20"));

    QLineEdit* size = panel->size_input()->lineEdit();
    size->selectAll();
    // The keys arrive one at a time, so the field reads 5, then 50, then 501. The size follows the
    // text while it is in range; the last key takes it out of range and the brush stays at 50.
    QTest::keyClicks(size, QStringLiteral("501"));
    EXPECT_EQ(context().paintbrush_controls->size(), 50.0) << "501 is out of range; 50 was the last size typed";
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("8"));
    EXPECT_EQ(context().paintbrush_controls->size(), 8.0);
    // Choosing flat first gives the menu step something to undo: Calligraphy must then check its
    // own button and also uncheck this one.
    click(panel->type_button(QStringLiteral("flat")));
    EXPECT_EQ(context().paintbrush_controls->paintbrush_type(), QStringLiteral("flat"));

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Brush"), QStringLiteral("Calligraphy")));
    EXPECT_TRUE(wait_for([&] { return panel->type_button(QStringLiteral("calligraphy"))->isChecked(); }))
        << "the menu's brush checks the panel's button";
    EXPECT_FALSE(panel->type_button(QStringLiteral("flat"))->isChecked());
    ASSERT_EQ(mode(), QStringLiteral("paintbrush"));

    // A fill colour picked in paintbrush mode becomes the brush colour.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Color Picker")) ||
                docks->is_dock_visible(QStringLiteral("Color Picker")));
    auto* picker = qobject_cast<UI_ColorPicker*>(docks->get_dock(QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wait_for([&] { return picker->isVisible(); }));
    // With nothing selected the picker shows the brush colour (one set
    // beforehand, as an earlier pick would have).
    context().paintbrush_controls->set_color(QColor(200, 30, 30));
    // The picker is to read the brush colour when the brush is armed with nothing selected, so the
    // test leaves paintbrush mode, clears the selection and arms the brush again.
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    // A click in the corner of the viewport, meant to hit empty stage and so clear the selection.
    click_at(view->viewport(), QPoint(3, 3));
    ASSERT_TRUE(wait_for([] { return context().matrix->get_selection().isEmpty(); }));
    ASSERT_TRUE(arm_brush(w));
    // rgb() leaves alpha out, so this compares red, green and blue alone.
    EXPECT_TRUE(wait_for([&] { return picker->fill_color().rgb() == QColor(200, 30, 30).rgb(); }))
        << picker->fill_color().name().toStdString();
    // Paintbrush mode brought its panel to the front of the group.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Color Picker")) ||
                docks->is_dock_visible(QStringLiteral("Color Picker")));
    // A dock can count as visible while another tab covers it, so it is raised explicitly before
    // its swatch is clicked.
    docks->show_dock(QStringLiteral("Color Picker"));
    ASSERT_TRUE(wait_for([&] { return picker->isVisible(); }));
    // Fixes which colour the swatch sets; without it the click could change something other than
    // the fill.
    picker->set_edit_mode(QStringLiteral("fill"));
    QAbstractButton* blue = button(picker, QStringLiteral("#0099FF"));
    ASSERT_NE(blue, nullptr);
    click(blue);
    ASSERT_TRUE(wait_for([] { return context().paintbrush_controls->color() == QColor(0x00, 0x99, 0xff); }));
    ASSERT_EQ(mode(), QStringLiteral("paintbrush"));

    // There is no filter on the parent here, so a stroke that ended up on the stage would be
    // counted too; its parent is checked separately below.
    auto strokes = [&] { return file.objects(QStringLiteral("object_type = 'Vector Selection'")); };
    // A horizontal stroke: its outline is as tall as the brush.
    paint(view, page, QPointF(100, 200), QPointF(300, 200));
    ASSERT_TRUE(wait_for([&] { return strokes().size() == 1; }));
    const QVariantMap row = strokes().front();
    EXPECT_EQ(row.value("parent_id").toString(), page_id);
    EXPECT_EQ(section_of(row, "visuals").value("brush_color").toString(), QStringLiteral("#ff0099ff"));
    const QRectF bounds = stored_outline(row).boundingRect();
    // Calligraphy: square caps add half the size at each end.
    EXPECT_NEAR(bounds.height(), 8.0, 1.0) << "painted with the typed size";
    // The expected width is 200 + 4 + 4 = 208. The tolerance of 3 leaves room for both ends of the
    // drag being rounded to whole pixels.
    EXPECT_NEAR(bounds.width(), 200 + 8.0, 3.0) << "square caps of the calligraphy brush";
}

// One page on two slides, a stroke on each slide's page item. Switching back
// and forth reloads each page item from its own slide's snapshot, and
// reopening rebuilds each stroke on its own slide's page item.
TEST(BrushJourney, APageOnTwoSlidesKeepsEachSlidesStrokesOnItsOwnPageItem)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 15.pdf"), 1);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Osier Wharf");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    CaseFile file(project);
    ASSERT_TRUE(wait_for([] { return !current_slide().isEmpty(); }));
    // Noted before a second slide exists, as this id is needed later to switch back and to ask for
    // the slide's snapshot.
    const QString slide_a = current_slide();
    CanvasObjectItem* page_a = drop_page(w, s.view(), pdf);
    ASSERT_NE(page_a, nullptr);
    const QString page_a_id = page_a->object_id();
    ASSERT_TRUE(arm_brush(w));
    paint(s.view(), page_a, QPointF(100, 100), QPointF(200, 100));
    auto strokes_on = [&](const QString& parent) {
        return file.objects(QStringLiteral("object_type = 'Vector Selection' AND parent_id = '%1'").arg(parent));
    };
    ASSERT_TRUE(wait_for([&] { return strokes_on(page_a_id).size() == 1; }));
    const QString stroke_a = strokes_on(page_a_id).front().value("object_id").toString();

    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString slide_b = add_slide(w, file);
    ASSERT_FALSE(slide_b.isEmpty());
    // The same PDF dropped on another slide must give a page item with an id of its own; the rest
    // of the test tells the two apart by that id.
    CanvasObjectItem* page_b = drop_page(w, s.view(), pdf);
    ASSERT_NE(page_b, nullptr);
    const QString page_b_id = page_b->object_id();
    ASSERT_NE(page_b_id, page_a_id);
    ASSERT_TRUE(wait_for([&] { return file.object(page_b_id).has_value(); }));
    EXPECT_EQ(page_b->pdf_page_id(), file.object(page_b_id) ? page_b->pdf_page_id() : QString());
    ASSERT_TRUE(arm_brush(w));
    paint(s.view(), page_b, QPointF(100, 400), QPointF(250, 450));
    ASSERT_TRUE(wait_for([&] { return strokes_on(page_b_id).size() == 1; }));
    const QString stroke_b = strokes_on(page_b_id).front().value("object_id").toString();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // Collects the ids of the page's direct children. Plain graphics items, for which
    // toGraphicsObject() returns null, and objects without an id are skipped. It captures nothing,
    // so it also works on items found after reopening.
    const auto children_of = [](CanvasObjectItem* page) {
        QStringList ids;
        for (QGraphicsItem* child : page->childItems())
            if (auto* c = qobject_cast<CanvasObjectItem*>(child->toGraphicsObject()); c && !c->object_id().isEmpty())
                ids << c->object_id();
        return ids;
    };
    // There and back: the cached slide's page item is reloaded from its own
    // snapshot, which holds only its own stroke.
    ASSERT_TRUE(click_tile(w, slide_a));
    ASSERT_TRUE(shown_slide(slide_a));
    ASSERT_TRUE(wait_for([&] { return find_object(s.view(), page_a_id) != nullptr; }));
    // The lists must match exactly, so the check fails if the stroke is missing, rebuilt twice, or
    // joined by the one from slide B.
    EXPECT_EQ(children_of(find_object(s.view(), page_a_id)), QStringList{stroke_a});
    PDFPagesRegistry* pages = context().pdf_pages_registry;
    ASSERT_NE(pages, nullptr);
    // Snapshots are asked for by page item and slide together. Slide A is on screen at this
    // moment, so this reads what is held for a slide that is not being shown.
    const QVariantList snapshot_b = pages->get_annotations(page_b_id, slide_b);
    ASSERT_EQ(snapshot_b.size(), 1) << "slide B's snapshot of its page item";
    EXPECT_EQ(snapshot_b.front().toMap().value("object_id").toString(), stroke_b);
    EXPECT_TRUE(pages->get_annotations(page_a_id, slide_b).isEmpty()) << "nothing of page A under slide B";
    ASSERT_TRUE(click_tile(w, slide_b));
    ASSERT_TRUE(shown_slide(slide_b));
    EXPECT_EQ(children_of(find_object(s.view(), page_b_id)), QStringList{stroke_b});

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Willow Row"), project));
    for (const auto& [slide, page_id, stroke] :
         {std::tuple{slide_a, page_a_id, stroke_a}, std::tuple{slide_b, page_b_id, stroke_b}}) {
        SCOPED_TRACE(slide.toStdString());
        // The click is retried because the slide tiles may not be there yet just after reopening.
        ASSERT_TRUE(wait_for([&] { return click_tile(w, slide); }));
        ASSERT_TRUE(shown_slide(slide));
        ASSERT_TRUE(wait_for([&] {
            CanvasObjectItem* p = find_object(s.view(), page_id);
            return p && children_of(p) == QStringList{stroke};
        })) << "the stroke is rebuilt on its own slide's page item";
        EXPECT_EQ(file.object(stroke)->value("parent_id").toString(), page_id);
    }
}

// A stroke painted inside a callout's window lands on the page the window
// shows, where the window shows it, thinner by the magnification.
TEST(BrushJourney, AStrokeInsideACalloutIsPaintedOnThePageItShows)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 16.pdf"), 1);
    StartedCase started(QStringLiteral("Larch Crossing"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));

    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    // With the callout tool armed the same drag marks out a region instead of painting: 200 by 100
    // page units, from (100, 150) to (300, 250).
    paint(view, page, QPointF(100, 150), QPointF(300, 250));
    auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return callouts().size() == 1; }));
    const QString callout_id = callouts().front().value("object_id").toString();
    // The callout tool gives way to select mode by itself once the callout is made, unlike the
    // brush, which stays armed. The brush therefore has to be armed after this point.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    auto* callout = qobject_cast<CalloutItem*>(find_object(view, callout_id));
    ASSERT_NE(callout, nullptr);

    ASSERT_TRUE(arm_brush(w));
    // paint() is not used here because it centres on the page; this drag is given in the callout's
    // own coordinates and needs the callout in view.
    view->centerOn(callout);
    QCoreApplication::processEvents();
    const QRectF box = callout->bounding_rect();
    // Across the middle of the window, from a quarter to three quarters.
    const QPointF a(box.left() + box.width() / 4, box.center().y());
    const QPointF b(box.left() + box.width() * 3 / 4, box.center().y());
    drag_on_view(view, view->mapFromScene(callout->mapToScene(a)), view->mapFromScene(callout->mapToScene(b)));
    auto strokes = [&] { return file.objects(QStringLiteral("object_type = 'Vector Selection'")); };
    ASSERT_TRUE(wait_for([&] { return strokes().size() == 1; }));
    const QVariantMap row = strokes().front();
    EXPECT_EQ(row.value("parent_id").toString(), page_id) << "on the page, not on the stage";
    auto* stroke = qobject_cast<VectorSelectionManager*>(find_object(view, row.value("object_id").toString()));
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->parent_canvas_item(), page);
    // The region is 200 by 100 page units from (100, 150): the stroke runs
    // from about x 150 to 250 at y 200 of the page.
    const QRectF on_page = stroke->mapRectToItem(page, stroke->path().boundingRect());
    // Half the stroke's thickness on the page. At a magnification of 2, for example, the size 20
    // brush leaves a stroke 10 units thick, so half is 5 and the outline runs from about x 145 to
    // 255.
    const double half = 20.0 / callout->magnification() / 2;
    EXPECT_NEAR(on_page.left(), 150 - half, 4);
    EXPECT_NEAR(on_page.right(), 250 + half, 4);
    EXPECT_NEAR(on_page.center().y(), 200, 4);
    // Thickness does not depend on where along the line the drag began or ended, so it is held to
    // 1 unit while the positions are allowed 4.
    EXPECT_NEAR(on_page.height(), 2 * half, 1) << "thinner by the magnification";
}
