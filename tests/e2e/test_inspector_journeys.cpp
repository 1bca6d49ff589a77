// The Selection Properties inspector through the real main window: it follows
// the slide on the canvas, so nothing it shows or renames belongs to a slide
// the user has left.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_window.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/selection_properties/selection_properties.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Drops a picture in the middle of the canvas, waits for its stored row, then
// clicks beside it and on it, as a user selecting it does; its id, or empty.
QString drop_and_select_picture(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, const QString& png)
{
    if (!drop_on_canvas(w, view, {png}))
        return {};
    QString picture;
    wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_image() && file.object(c->object_id()))
                picture = c->object_id();
        return !picture.isEmpty();
    });
    if (picture.isEmpty())
        return {};
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), view_rect_of(view, find_object(view, picture)).center());
    return picture;
}

} // namespace

// A picture selected on one slide, then another slide shown from the Add
// slide button, the arrow keys and a timeline tile: the inspector empties each time the
// slide changes, and a name typed then renames nothing on the slide left.
TEST(InspectorJourney, TheInspectorEmptiesWhenTheSlideChanges)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("ledger.png"), 300, 200);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Marsh v. Tolland")));
    CaseFile file(s.project());
    ASSERT_TRUE(wait_for([&] { return !current_slide().isEmpty(); }));
    const QString first = current_slide();
    SelectionProperties* inspector = w->parts().selection_properties;
    ASSERT_NE(inspector, nullptr);

    GlobalStageCanvas* view = s.view();
    const QString picture = drop_and_select_picture(w, view, file, png);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == picture; })) << "the inspector shows the picture";
    const QVariant stored_name = file.object(picture)->value("metadata_json");

    ASSERT_FALSE(add_slide(w, file).isEmpty());
    EXPECT_TRUE(wait_for([&] { return inspector->id_box()->text().isEmpty(); }))
        << "the new slide shows nothing selected, the inspector still shows "
        << inspector->id_box()->text().toStdString();
    EXPECT_TRUE(inspector->name_box()->text().isEmpty());

    // A name typed now renames nothing.
    QLineEdit* name = inspector->name_box();
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Wrong slide"));
    QTest::keyClick(name, Qt::Key_Return);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    QTest::qWait(100); // shows that nothing is written
    EXPECT_EQ(file.object(picture)->value("metadata_json"), stored_name)
        << "the picture on the other slide kept its name";

    // Back with Left on the canvas, select it, then Right: empty again.
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Left);
    ASSERT_TRUE(wait_for([&] { return current_slide() == first; }));
    ASSERT_TRUE(wait_for([&] { return find_object(view, picture) != nullptr; }));
    click_at(view->viewport(), view_rect_of(view, find_object(view, picture)).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == picture; }));
    TimelineRow* deck = w->parts().presentation_timeline->rows.value(0);
    ASSERT_NE(deck, nullptr);
    const QModelIndex second = deck->view->model()->index(1, 0);
    click_at(deck->view->viewport(), deck->view->visualRect(second).center());
    ASSERT_TRUE(wait_for([&] { return current_slide() != first; }));
    EXPECT_TRUE(wait_for([&] { return inspector->id_box()->text().isEmpty(); }))
        << "a click on the other slide's tile empties the inspector too";
}

// Files dropped on the start screen's "Blank Stage": the canvas ends on the
// last file's slide, and the tab strip names that slide, not the first.
TEST(InspectorJourney, ABlankStageOfDroppedFilesShowsTheTabOfTheSlideOnTheCanvas)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("site plan.png"), 400, 300);
    const QString pdf = files.filePath("Invoice 17.pdf");
    ASSERT_FALSE(test_files::write_pdf(pdf).isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    QLabel* drag_here = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == QStringLiteral("Drag Files Here"))
            drag_here = l;
    ASSERT_NE(drag_here, nullptr);
    ASSERT_TRUE(drop_files_on_label(w, drag_here->mapTo(w, drag_here->rect().center()), QStringLiteral("Blank Stage"),
                                    {pdf, png}));
    PresentationManager* deck = context().presentation_manager;
    ASSERT_TRUE(wait_for([&] { return deck && deck->slides().size() >= 3; }, 30000)) << "a slide per file";
    ASSERT_TRUE(wait_for([&] { return current_slide() == deck->slides().last()->id; }, 30000));
    CanvasTabBar* tabs = w->parts().main_stage->tab_bar;
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(wait_for([&] { return tabs->current() == current_slide(); }))
        << "the current tab is " << tabs->current().toStdString() << ", the canvas shows "
        << current_slide().toStdString();
}

// A picture deleted and brought back by Ctrl+Z comes back selected, and the
// inspector and the position fields show it, not an empty selection.
TEST(InspectorJourney, AnUndoneDeleteShowsTheObjectItBroughtBack)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("exhibit.png"), 300, 200);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Quill v. Osric")));
    CaseFile file(s.project());
    SelectionProperties* inspector = w->parts().selection_properties;
    ASSERT_NE(inspector, nullptr);
    GlobalStageCanvas* view = s.view();
    const QString picture = drop_and_select_picture(w, view, file, png);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == picture; }));

    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Delete);
    ASSERT_TRUE(wait_for([&] { return find_object(view, picture) == nullptr; })) << "Delete removes it";
    EXPECT_TRUE(wait_for([&] { return inspector->id_box()->text().isEmpty(); }));
    view->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return find_object(view, picture) != nullptr; })) << "Ctrl+Z brings it back";
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{picture}; }))
        << "it comes back selected";
    EXPECT_TRUE(wait_for([&] { return inspector->id_box()->text() == picture; }))
        << "the inspector shows what is selected";
}

// With the projector down and the canvas shown, the Projector panel's preview
// follows the slide: a rectangle drawn with the Shape tool reaches it.
TEST(InspectorJourney, ARectangleDrawnReachesTheProjectorPreview)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Pryor v. Lake")));
    CaseFile file(s.project());
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    ASSERT_FALSE(projector->is_showing());
    ASSERT_TRUE(wait_for([&] { return projector->is_preview_active(); })) << "the canvas is the visible surface";
    QSignalSpy frames(projector, &ProjectorManager::frame_changed);

    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("shape"); }));
    const QRect area = view->viewport()->rect();
    drag_on_view(view, area.center() - QPoint(120, 80), area.center() + QPoint(120, 80));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    // A frame of the slide from before the rectangle landed may come first:
    // the one waited for shows the rectangle's black outline.
    const auto last_frame = [&] { return frames.isEmpty() ? QImage() : frames.last().first().value<QImage>(); };
    ASSERT_TRUE(wait_for([&] { return dark_pixels(last_frame()) > 10; }, 5000))
        << "the drawn rectangle is rendered for the preview: " << frames.size() << " frame(s)";

    // The panel's small picture keeps the outline: grey where it was averaged
    // down, but there (the black bars of the letterbox do not count).
    ASSERT_TRUE(w->parts().projector_panel);
    ProjectorPreview* preview = w->parts().projector_panel->preview();
    ASSERT_TRUE(wait_for([&] { return preview->fader()->frame().cacheKey() == last_frame().cacheKey(); }));
    ASSERT_TRUE(wait_for([&] { return !preview->fader()->is_fading(); }));
    const QImage shown = preview->grab().toImage();
    int outline = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (const int g = qGray(shown.pixel(x, y)); g > 10 && g < 200)
                ++outline;
    EXPECT_GT(outline, 40) << "the preview shows the outline";
}

// A rectangle drawn with the Shape tool is selected when the tool hands back
// to Select: the Color Picker shows the rectangle's own line and fill.
TEST(InspectorJourney, ADrawnRectangleShowsItsOwnColoursInThePicker)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Dace v. Morrow")));
    CaseFile file(s.project());
    auto* picker = qobject_cast<UI_ColorPicker*>(w->parts().color_picker.data());
    ASSERT_NE(picker, nullptr);
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([&] { return mode() == QLatin1String("shape"); }));
    const QRect area = view->viewport()->rect();
    drag_on_view(view, area.center() - QPoint(100, 60), area.center() + QPoint(100, 60));
    std::vector<QVariantMap> rows;
    ASSERT_TRUE(wait_for([&] {
        rows = file.objects(QStringLiteral("object_type = 'Rectangle'"));
        return rows.size() == 1;
    }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QVariantMap visuals = section_of(rows.front(), "visuals");
    const QColor fill = QColor::fromString(visuals.value(QStringLiteral("brush_color")).toString());
    const QColor line = QColor::fromString(visuals.value(QStringLiteral("pen_color")).toString());
    ASSERT_TRUE(fill.isValid() && line.isValid());
    EXPECT_TRUE(wait_for([&] { return picker->fill_color().rgb() == fill.rgb(); }))
        << "the picker shows fill " << picker->fill_color().name().toStdString() << ", the rectangle's is "
        << fill.name().toStdString();
    EXPECT_EQ(picker->line_color().rgb(), line.rgb());
}

// A PDF dropped on the canvas while the projector panel previews it: the page
// reaches the preview once it is rendered, without any further edit.
TEST(InspectorJourney, ADroppedPdfPageReachesTheProjectorPreview)
{
    QTemporaryDir files;
    const QString pdf = files.filePath("Lease.pdf");
    ASSERT_FALSE(test_files::write_pdf(pdf).isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Varga v. Hale")));
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector->is_preview_active(); }));
    QImage last;
    QObject::connect(projector, &ProjectorManager::frame_changed, w, [&last](const QImage& f) { last = f; });
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(drop_page(w, view, pdf), nullptr) << "the page is rendered on the canvas";
    // The test page is white with a dark frame and text; the empty slide is white.
    auto shows_page = [&] {
        if (last.isNull())
            return false;
        int dark = 0;
        for (int y = 0; y < last.height(); y += 2)
            for (int x = 0; x < last.width(); x += 2)
                if (qGray(last.pixel(x, y)) < 128)
                    ++dark;
        return dark > 20;
    };
    EXPECT_TRUE(wait_for(shows_page, 5000)) << "the projector's frame shows the dropped page";
}

// Files dropped on the slide the projector panel previews reach the preview:
// a picture, then a PDF page already rendered once (from the page cache,
// with no render to wait for).
TEST(InspectorJourney, FilesDroppedOnTheShownSlideReachTheProjectorPreview)
{
    QTemporaryDir files;
    const QString png = files.filePath("site.png");
    {
        QImage red(400, 300, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(png));
    }
    const QString pdf = files.filePath("Deed.pdf");
    ASSERT_FALSE(test_files::write_pdf(pdf).isEmpty());
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Orme v. Penn")));
    CaseFile file(s.project());
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector->is_preview_active(); }));
    QImage last;
    QObject::connect(projector, &ProjectorManager::frame_changed, w, [&last](const QImage& f) { last = f; });
    auto count = [&](const std::function<bool(QRgb)>& wanted) {
        int n = 0;
        for (int y = 0; y < last.height(); y += 4)
            for (int x = 0; x < last.width(); x += 4)
                if (wanted(last.pixel(x, y)))
                    ++n;
        return n;
    };
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {png}));
    EXPECT_TRUE(wait_for(
        [&] { return !last.isNull() && count([](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; }) > 50; }, 5000))
        << "the picture reaches the preview";

    // The same PDF on two slides: the second page comes from the cache.
    ASSERT_NE(drop_page(w, view, pdf), nullptr);
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    last = QImage();
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    EXPECT_TRUE(wait_for([&] { return !last.isNull() && count([](QRgb p) { return qGray(p) < 128; }) > 20; }, 5000))
        << "the page reaches the preview";
}
