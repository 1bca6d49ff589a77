// The courtroom projector through the real main window: F5 puts the slide
// on the second screen, freeze holds the courtroom picture through edits,
// blank blacks it out, Escape ends it, and closing the program takes it
// down. Runs over two offscreen screens.
#include "courtroom_picture_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_item.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_render.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/project_database.h"
#include "test_files.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace user;

namespace {

using courtroom_view::expected_picture;
using courtroom_view::mean_difference;

// Takes the first PDF page in canvas_objects order, which is unambiguous here because the slide
// holds one dropped page. Null means no page is on the canvas yet, and prepare_slide polls on
// that.
CanvasObjectItem* page_item(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_pdf_page())
            return c;
    return nullptr;
}

// The drop is sent to the main window, so the middle of the viewport is converted to the window's
// coordinates. mapTo needs the viewport to be a descendant of `window`.
QPoint window_point_of_view(QWidget* window, GlobalStageCanvas* view)
{
    return view->viewport()->mapTo(window, view->viewport()->rect().center());
}

// A case with one dropped PDF page, rendered, and one highlight drawn on it.
struct SlideWithPage
{
    // The PDF is written here and deleted with this struct, so each test keeps the struct as a
    // local for its whole run.
    QTemporaryDir files;
    QString page_id;
    // Ids rather than item pointers: the tests look the item up again with find_object whenever
    // they need it.
    QString highlight_id;
};

// Stops at the first step that fails and returns false, leaving `slide` partly filled, so the ids
// may be read only after a true result. The order matters: the highlight is dragged over the page,
// so the page must have its size first.
bool prepare_slide(Session& s, SlideWithPage& slide)
{
    AppMainWindow* w = s.window.get();
    if (!create_case(w, QStringLiteral("Alder v. Northwind")))
        return false;
    const QString pdf = test_files::write_letter_pdf(slide.files.filePath("Exhibit 7.pdf"), 1);
    GlobalStageCanvas* view = s.view();
    if (!drop_files(w, window_point_of_view(w, view), {pdf}))
        return false;
    // An item can be on the canvas before it has a real size. The drag below is computed from the
    // page's rectangle, and one a pixel wide would shrink it to almost nothing.
    if (!wait_for([&] {
            CanvasObjectItem* page = page_item(view);
            return page && page->rect().width() > 1;
        }))
        return false;
    CanvasObjectItem* page = page_item(view);
    slide.page_id = page->object_id();
    click(button_under_caption(w, QStringLiteral("Highlight")));
    // The drag stays well inside the page: on a page shown 500 by 700 pixels it runs from (100,
    // 140) to (266, 227), measured from the page's corner.
    const QRect on_screen = view_rect_of(view, page);
    const QPoint from = on_screen.topLeft() + QPoint(on_screen.width() / 5, on_screen.height() / 5);
    drag_on_view(view, from, from + QPoint(on_screen.width() / 3, on_screen.height() / 8));
    // The highlight is recognised as the first object whose parent is the page, which works
    // because nothing else has been put on it. The id is stored by the same poll that finds it.
    if (!wait_for([&] {
            for (CanvasObjectItem* c : canvas_objects(view))
                if (c->parent_object_id() == slide.page_id) {
                    slide.highlight_id = c->object_id();
                    return true;
                }
            return false;
        }))
        return false;
    // The projector is not up yet, so this Escape ends no broadcast. A later drag from the
    // highlight's centre has to move it, not draw another.
    key(w, Qt::Key_Escape);
    return true;
}

// Read from the context at every call and possibly null, so the waits test the pointer before
// asking is_showing.
ProjectorManager* projector() { return context().projector_manager; }

QImage courtroom_picture() { return courtroom_view::settled_picture(projector()); }

// Samples every second pixel of every second row, so a count is about a quarter of the area: 1920
// by 1080 gives 960 * 540 = 518400 samples. The tolerance is per channel and inclusive. A null
// image counts 0, so an expected zero proves something only beside a check that the picture has
// content.
int count_colour(const QImage& image, const QColor& colour, int tolerance = 8)
{
    int found = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++found;
        }
    return found;
}

// Finds the switch by object name at any depth. The callers use the result unchecked, so a renamed
// switch has to be renamed here too.
ToggleSliderSwitch* panel_switch(AppMainWindow* w, const char* name)
{
    return w->findChild<ToggleSliderSwitch*>(QString::fromLatin1(name));
}

} // namespace

// One broadcast carried through all its states. Each step starts from what the previous one left,
// and `shown`, taken before the freeze, is the baseline for the frozen picture.
TEST(ProjectorJourney, F5FreezeBlankAndEscape)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    SlideWithPage slide;
    ASSERT_TRUE(prepare_slide(s, slide));
    GlobalStageCanvas* view = s.view();
    // The page stays selected: its handles are on the canvas, never on the output.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing(); })) << "F5 shows the projector";
    ProjectorWindow* courtroom = projector()->window();
    ASSERT_NE(courtroom, nullptr);
    ASSERT_TRUE(wait_for([&] { return courtroom->isVisible(); }));
    EXPECT_TRUE(courtroom->windowFlags() & Qt::FramelessWindowHint);
    QScreen* primary = QGuiApplication::primaryScreen();
    EXPECT_NE(courtroom->screen(), primary) << "the second screen";
    EXPECT_EQ(courtroom->geometry(), courtroom->screen()->geometry()) << "full screen";
    EXPECT_TRUE(panel_switch(w, "projector_live_switch")->isChecked()) << "the panel's Live follows F5";

    const QImage shown = courtroom_picture();
    ASSERT_EQ(shown.size(), QSize(1920, 1080));
    const QImage expected = expected_picture(view);
    EXPECT_LT(mean_difference(shown, expected), 2.0) << "the courtroom sees exactly the page";
    // A mean spreads a small item over the whole picture, so the highlight and the handles are
    // also looked for by colour. A tolerance of 60 accepts red and green from 195 up and blue up
    // to 60.
    EXPECT_GT(count_colour(shown, QColor(255, 255, 0), 60), 100) << "the highlight is on the output";
    EXPECT_EQ(count_colour(shown, QColor(0, 120, 215), 30), 0) << "no selection handles on the output";

    // Read back from the global folder, so this checks what was recorded and not what the
    // projector says of itself.
    const auto marker = session_state::read_session(context().database_manager->core().global_dir());
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->projector_active) << "the session marker says the projector is up";
    EXPECT_EQ(marker->projector_screen.value_or(QString()), QStringLiteral("Courtroom"));

    // Freeze, then edit: the courtroom picture does not change.
    click(panel_switch(w, "projector_freeze_switch"));
    ASSERT_TRUE(projector()->is_frozen());
    CanvasObjectItem* box = find_object(view, slide.highlight_id);
    ASSERT_NE(box, nullptr);
    const QRect box_on_screen = view_rect_of(view, box);
    drag_on_view(view, box_on_screen.center(), box_on_screen.center() + QPoint(120, 90));
    // Looked up by id at each poll, so the wait does not rely on `box` outliving the move.
    ASSERT_TRUE(wait_for([&] { return view_rect_of(view, find_object(view, slide.highlight_id)) != box_on_screen; }));
    // Shows that nothing happens: the debounce and the settle would have run by now.
    QTest::qWait(1200);
    EXPECT_LT(mean_difference(courtroom_picture(), shown), 0.01) << "frozen: the courtroom picture is unchanged";
    // Without this, a drag that altered nothing visible would let the frozen check pass.
    EXPECT_GT(mean_difference(expected_picture(view), shown), 0.01) << "while the slide did change";

    click(panel_switch(w, "projector_freeze_switch"));
    ASSERT_FALSE(projector()->is_frozen());
    ASSERT_TRUE(wait_for([&] { return mean_difference(courtroom_picture(), expected_picture(view)) < 2.0; }))
        << "unfreezing shows the edited slide";

    // Blank: pure black; restoring shows the slide again.
    QPushButton* blank = nullptr;
    // The button is found by its label alone, so the glyph must match exactly; if several carry
    // it, the last one is used.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("\u25FC"))
            blank = b;
    ASSERT_NE(blank, nullptr);
    click(blank);
    ASSERT_TRUE(projector()->is_blank());
    const QImage black = courtroom->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With tolerance 0 every sampled pixel must be exactly black. The product equals the number of
    // samples only for even sizes; a height of 1081 would sample 541 rows, not 540.
    EXPECT_EQ(count_colour(black, Qt::black, 0), (black.width() / 2) * (black.height() / 2)) << "pure black";
    click(blank);
    EXPECT_LT(mean_difference(courtroom_picture(), expected_picture(view)), 2.0);

    // Escape on the courtroom window ends the broadcast.
    QTest::keyClick(courtroom, Qt::Key_Escape);
    // Checked without a wait: the key press itself has to end the broadcast, hide the window and
    // reset the Live switch before it returns.
    EXPECT_FALSE(projector()->is_showing());
    EXPECT_FALSE(courtroom->isVisible());
    EXPECT_FALSE(panel_switch(w, "projector_live_switch")->isChecked());
    // `marker` is a snapshot from before, so the session is read again.
    const auto after = session_state::read_session(context().database_manager->core().global_dir());
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->projector_active);
}

TEST(ProjectorJourney, ClosingTheMainWindowWhileShowingLeavesNoWindow)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Projector"), QStringLiteral("Show Projector")));
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing(); }));
    // A QPointer turns null when its object is deleted, which lets the check below see the
    // deletion without touching a dangling pointer.
    QPointer<ProjectorWindow> courtroom = projector()->window();
    ASSERT_TRUE(courtroom);
    ASSERT_TRUE(wait_for([&] { return courtroom->isVisible(); }));
    s.window->close();
    s.window.reset();
    // Objects given to deleteLater stay alive until their DeferredDelete event is handled. No
    // event loop runs at this point, so those events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(courtroom) << "the courtroom window goes with the program";
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << "a window is still up: " << top->objectName().toStdString();
}

TEST(ProjectorJourney, AnnotationsTheOperatorHidNeverReachTheCourtroom)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    SlideWithPage slide;
    ASSERT_TRUE(prepare_slide(s, slide));
    GlobalStageCanvas* view = s.view();
    CanvasObjectItem* page = page_item(view);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->pdf_page_id().isEmpty());
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector() && projector()->is_showing(); }));
    EXPECT_GT(count_colour(courtroom_picture(), QColor(255, 255, 0), 60), 100) << "the highlight shows at first";

    // The page's annotation switch and a drawing tool's preview of hidden
    // annotations have no control in this build yet: set as their code does.
    PDFPagesRegistry* pages = context().pdf_pages_registry;
    // The stored switch is turned off first and the preview then shows the annotations over it.
    // The two asserts below confirm that the stored and the effective values now disagree, the one
    // state that tells which of them the courtroom picture follows.
    pages->set_annotations_visible_by_id(page->pdf_page_id(), false);
    context().annotation_manager->ensure_annotations_visible_for_item(page);
    ASSERT_FALSE(pages->stored_annotations_visible_by_id(page->pdf_page_id())) << "hidden by the page's switch";
    ASSERT_TRUE(pages->is_annotations_visible_by_id(page->pdf_page_id())) << "shown to the operator by the preview";
    ASSERT_TRUE(find_object(view, slide.highlight_id)->isVisible());

    projector()->refresh_now();
    const QImage shown = courtroom_picture();
    EXPECT_EQ(count_colour(shown, QColor(255, 255, 0), 60), 0) << "the courtroom never sees it";
    EXPECT_TRUE(find_object(view, slide.highlight_id)->isVisible()) << "and the canvas keeps the preview";
    // Guards the zero count above: a blank picture would hold no yellow either.
    EXPECT_GT(count_colour(shown, Qt::white, 4), 1000) << "the page itself is still shown";
}
