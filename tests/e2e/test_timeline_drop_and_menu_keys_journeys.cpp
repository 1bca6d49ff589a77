// Faults a user walk found, walked again through the real main window: a
// file dropped on the timeline, the light theme's patches in dark bars, and
// the Edit menu's z-order entries.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace user;

namespace {

TimelineListView* visible_deck_list(QWidget* window)
{
    for (TimelineListView* list : window->findChildren<TimelineListView*>())
        if (list->isVisible())
            return list;
    return nullptr;
}

} // namespace

// A PDF dropped on the timeline's deck is refused, and the status line says
// where files go instead; the deck keeps its one slide.
TEST(Faults2Journey, AFileDroppedOnTheTimelineIsRefusedWithAReason)
{
    {
        // The light theme saved, so the next start builds every widget under it.
        Session first;
        ASSERT_TRUE(first.window);
        ASSERT_TRUE(
            choose_menu_path(first.window.get(), {QStringLiteral("Window Tools"), QStringLiteral("Light Mode")}));
    }
    StartedCase started(QStringLiteral("Heron v. Slate"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    TimelineListView* deck = nullptr;
    ASSERT_TRUE(wait_for([&] { return (deck = visible_deck_list(w)) != nullptr; }));
    ASSERT_TRUE(deck->model());
    const int slides = deck->model()->rowCount();

    QTemporaryDir dir;
    const QString pdf = test_files::write_pdf(dir.filePath(QStringLiteral("exhibit.pdf")));
    const QPoint on_deck = deck->viewport()->mapTo(w, deck->viewport()->rect().center());
    EXPECT_FALSE(drop_files(w, on_deck, {pdf}));
    EXPECT_TRUE(wait_for([] {
        return notice_shown(QStringLiteral("The timeline takes slides only: drop files on the canvas to add them."));
    }));
    EXPECT_EQ(deck->model()->rowCount(), slides);
    // Readable where the user looks, in the light theme too.
    ASSERT_TRUE(context().status_snackbar);
    auto* status = context().status_snackbar->findChild<QLabel*>(QStringLiteral("snackbar_current_event"));
    ASSERT_NE(status, nullptr);
    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        EXPECT_FALSE(drop_files(w, on_deck, {pdf}));
        EXPECT_TRUE(wait_for([&] { return status->text().startsWith(QStringLiteral("The timeline takes")); }));
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(status) > 110; }, 3000))
            << theme << ": the notice reads at " << contrast_on_screen(status);
        // On the bar's own face, dark or light with the theme, not on a patch of another.
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        EXPECT_TRUE(wait_for([&] { return light ? face_on_screen(status) > 180 : face_on_screen(status) < 90; }, 3000))
            << theme << ": the notice sits on grey " << face_on_screen(status);
    }
    // The canvas still takes the same file.
    EXPECT_NE(drop_page(w, s.view(), pdf), nullptr);
}

// In every theme the timeline header's tool area and the top bar's glyph
// corner show the face of the bar they sit in, not the theme's plain-widget
// face: the timeline's header and the top bar are dark, or light under the
// light theme.
TEST(Faults2Journey, TheTimelineHeaderAndTopBarCornerFollowTheirBars)
{
    StartedCase started(QStringLiteral("Heron v. Slate"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QWidget* tools = w->findChild<QWidget*>(QStringLiteral("PanelMiniTopBarMenu"));
    ASSERT_NE(tools, nullptr);
    QAbstractButton* add_slide = nullptr;
    for (QAbstractButton* b : tools->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().isEmpty())
            add_slide = b;
    ASSERT_NE(add_slide, nullptr);
    auto* corner = w->findChild<QWidget*>(QStringLiteral("menu_dock_tabs"));
    ASSERT_NE(corner, nullptr);
    auto* print = corner->findChild<QAbstractButton*>(QStringLiteral("btn_print"));
    ASSERT_NE(print, nullptr);
    auto* snapshot = corner->findChild<SnapshotToolButton*>();
    ASSERT_TRUE(snapshot && snapshot->dropdown_button);
    QWidget* header = w->findChild<QWidget*>(QStringLiteral("PanelHeader"));
    ASSERT_NE(header, nullptr);
    QWidget* strip = corner->findChild<QWidget*>(QStringLiteral("menu_dock_strip"));
    QWidget* menus = corner->findChild<QWidget*>(QStringLiteral("menu_bar"));
    ASSERT_TRUE(strip && menus);

    for (const char* theme : {"Light Mode", "Default", "Dark Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        for (const auto& [name, widget] : {std::pair{"the timeline's tool area", tools},
                                           std::pair{"the timeline's glyph button", static_cast<QWidget*>(add_slide)}})
            EXPECT_TRUE(wait_for(
                [&] {
                    const int bar = face_on_screen(header);
                    return std::abs(face_on_screen(widget) - bar) < 16 &&
                        (bar < 80) == (QLatin1String(theme) != QLatin1String("Light Mode"));
                },
                3000))
                << theme << ": " << name << " shows grey " << face_on_screen(widget) << " in a header of grey "
                << face_on_screen(header);
        // The glyph corner takes the face beside it: the strip, or the
        // default theme's platform menu bar where that shows.
        QWidget* beside = menus->isVisible() ? menus : strip;
        EXPECT_TRUE(wait_for([&] { return std::abs(face_on_screen(print) - face_on_screen(beside)) < 16; }, 3000))
            << theme << ": the Print corner shows grey " << face_on_screen(print) << " beside "
            << face_on_screen(beside);
        // At rest the light theme's glyph takes the pale grey of its pair
        // on the row's white.
        const int glyph_contrast = QLatin1String(theme) == QLatin1String("Light Mode") ? 60 : 80;
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(print) > glyph_contrast; }, 3000))
            << theme << ": the Print glyph reads at " << contrast_on_screen(print);
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(snapshot->dropdown_button) > 60; }, 3000))
            << theme << ": the Snapshot arrow reads at " << contrast_on_screen(snapshot->dropdown_button);
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(add_slide) > 80; }, 3000))
            << theme << ": the timeline's glyph reads at " << contrast_on_screen(add_slide);
    }
}

// Edit ▸ Send to Back and Bring to Front show the canvas's Arrange keys; the
// entry restacks through the menu, and the key still restacks from the
// canvas alone.
TEST(Faults2Journey, TheEditMenusZOrderEntriesShowTheirKeys)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Heron v. Slate")));
    auto* edit = w->findChild<QMenu*>(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    const auto entry = [&](const QString& caption) -> QAction* {
        for (QAction* a : edit->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == caption)
                return a;
        return nullptr;
    };
    for (const auto& [caption, keys] :
         {std::pair{"Send to Back", "Ctrl+Shift+["}, std::pair{"Bring to Front", "Ctrl+Shift+]"}}) {
        QAction* a = entry(QLatin1String(caption));
        ASSERT_NE(a, nullptr) << caption;
        EXPECT_EQ(a->text().section(QLatin1Char('\t'), 1), QLatin1String(keys)) << caption;
        // Shown, not bound: the canvas's own key handling acts, once.
        EXPECT_TRUE(a->shortcuts().isEmpty()) << caption;
    }

    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    QTemporaryDir dir;
    const QString pdf = test_files::write_pdf(dir.filePath(QStringLiteral("exhibit.pdf")));
    const QString other = test_files::write_letter_pdf(dir.filePath(QStringLiteral("other.pdf")), 3);
    ASSERT_NE(drop_page(w, view, pdf), nullptr);
    // Clear of the first page: a file dropped on a page replaces it.
    const QRect first = view_rect_of(view, rendered_page(view));
    QPoint clear = view->viewport()->rect().topLeft() + QPoint(12, 12);
    for (const QPoint& p : {view->viewport()->rect().bottomRight() - QPoint(12, 12),
                            view->viewport()->rect().topRight() + QPoint(-12, 12)})
        if (!first.contains(p))
            clear = p;
    ASSERT_FALSE(first.contains(clear)) << "no room beside the first page";
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, clear), {other}));
    const auto pages = [&] {
        std::vector<CanvasObjectItem*> found;
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page())
                found.push_back(c);
        return found;
    };
    ASSERT_TRUE(wait_for([&] { return pages().size() == 2; }));
    CanvasObjectItem* upper = pages()[0]->zValue() > pages()[1]->zValue() ? pages()[0] : pages()[1];
    CanvasObjectItem* lower = upper == pages()[0] ? pages()[1] : pages()[0];
    const QString up = upper->object_id(), low = lower->object_id();
    const auto z = [&](const QString& id) {
        const auto row = file.object(id);
        return row ? row->value("z_index").toInt() : -1;
    };
    ASSERT_TRUE(wait_for([&] { return z(up) > z(low); }));
    click_at(view->viewport(), view_rect_of(view, upper).center());
    ASSERT_TRUE(wait_for([&] { return upper->isSelected(); }));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Edit"), QStringLiteral("Send to Back")));
    EXPECT_TRUE(wait_for([&] { return z(up) < z(low); })) << z(up) << " over " << z(low);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return z(up) > z(low); })) << z(up) << " under " << z(low);
}
