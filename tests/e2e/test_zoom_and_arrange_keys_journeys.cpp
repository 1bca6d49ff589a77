// A trial team member's keyboard through the real main window: the keys the
// menus and the key list name, and what the case file keeps of them.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A rectangle drawn with the Shape tool at `at` in the viewport; its id,
// empty on failure.
QString draw_rectangle(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, QPoint at)
{
    click(button_under_caption(w, QStringLiteral("Shape")));
    if (!wait_for([] { return mode() == QLatin1String("shape"); }))
        return {};
    const auto rectangles = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")); };
    const size_t before = rectangles().size();
    drag_on_view(view, at, at + QPoint(90, 70));
    if (!wait_for([&] { return rectangles().size() == before + 1; }) ||
        !wait_for([] { return mode() == QLatin1String("select"); }))
        return {};
    QStringList ids;
    for (const QVariantMap& row : rectangles())
        ids << row.value("object_id").toString();
    for (const QString& id : ids)
        if (auto* item = find_object(view, id); item && item->isSelected())
            return id;
    return {};
}

int stored_z(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    return row ? row->value("z_index").toInt() : -1;
}

} // namespace

// Ctrl+= and Ctrl+- step the canvas zoom and its readout; Bring to Front
// and Send to Back answer Ctrl+Shift+] and Ctrl+Shift+[ as a keyboard sends
// them (the shifted symbol with Shift held), and the case file keeps the
// new stacking.
TEST(Walk5Journey, TheZoomKeysZoomAndTheShiftedArrangeKeysRestack)
{
    StartedCase started(QStringLiteral("Orchard v. Vale"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);

    const QPoint centre = view->viewport()->rect().center();
    const QString lower = draw_rectangle(w, view, file, centre - QPoint(150, 60));
    ASSERT_FALSE(lower.isEmpty());
    const QString upper = draw_rectangle(w, view, file, centre + QPoint(20, 0));
    ASSERT_FALSE(upper.isEmpty());
    ASSERT_GT(stored_z(file, upper), stored_z(file, lower));

    view->viewport()->setFocus(Qt::MouseFocusReason);
    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    key(w, Qt::Key_BraceLeft, ctrl_shift);
    EXPECT_TRUE(wait_for([&] { return stored_z(file, upper) < stored_z(file, lower); }))
        << "Send to Back: " << stored_z(file, upper) << " over " << stored_z(file, lower);
    key(w, Qt::Key_BraceRight, ctrl_shift);
    EXPECT_TRUE(wait_for([&] { return stored_z(file, upper) > stored_z(file, lower); }))
        << "Bring to Front: " << stored_z(file, upper) << " under " << stored_z(file, lower);

    const double start = view->zoom_factor();
    key(w, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return view->zoom_factor() > start * 1.01; }))
        << "Ctrl+= zooms in from " << start << ", now " << view->zoom_factor();
    const double zoomed = view->zoom_factor();
    key(w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return view->zoom_factor() < zoomed * 0.99; }))
        << "Ctrl+- zooms out from " << zoomed << ", now " << view->zoom_factor();
}

// A case made or opened from the start screen leaves the keys with the
// canvas, not with the slide height box the start page's focus fell to nor
// with the timeline, where Delete removes the new case's slide.
TEST(Walk5Journey, TheCanvasHasTheKeysWhenACaseIsMadeOrOpened)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(w->parts().canvas_stage, nullptr);
    QLineEdit* height = w->parts().canvas_stage->lineEdit_CanvasHeight;
    ASSERT_NE(height, nullptr);
    // The window's own focus widget: the one its keys go to once it is active.
    const auto canvas_has_keys = [&] {
        QWidget* focused = w->focusWidget();
        return focused && (focused == view || view->isAncestorOf(focused));
    };
    const auto typing_reaches_the_canvas = [&](const char* when) {
        EXPECT_TRUE(wait_for(canvas_has_keys, 3000))
            << when << ": the keys go to "
            << (w->focusWidget() ? w->focusWidget()->metaObject()->className() : "nothing");
        const QString before = height->text();
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_5);
        EXPECT_EQ(height->text(), before) << when << ": a typed key reached the slide height box";
    };

    const std::optional<NewCase> made = new_case(s, QStringLiteral("Birch v. Ferrow"));
    ASSERT_TRUE(made);
    typing_reaches_the_canvas("a new case");
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(
        wait_for([&] { return current_slide() != made->first_slide || !w->is_canvas_surface_visible(); }, 1000))
        << "Delete removed the new case's slide";
    ASSERT_TRUE(reopen(s, QStringLiteral("Birch v. Ferrow"), QStringLiteral("Scratch"), made->project));
    typing_reaches_the_canvas("a case opened from Recent Cases");
}
