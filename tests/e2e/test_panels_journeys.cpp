// Panel groups moved about in the real window: a drag whose release the
// window system kept still ends, the band above a group's tabs resizes it
// instead of tearing it off, a hidden panel comes back to its place, Reset
// Layout puts every group back, and no drop pushes the window off its screen.
#include "user_driver.h"

#include "case_rows.h"
#include "focus_journey_support.h"
#include "test_files.h"

#include "app/app_main_window.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_search_bar.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/switches/toggle_slider_switch.h"
#include "ui/docks/dock_preview_overlay.h"
#include "ui/docks/panel_dock_controller.h"
#include "ui/docks/panel_dock_manager.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_tab_bar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace user;

namespace {

PanelDockManager* dock_manager() { return qobject_cast<PanelDockManager*>(context().dock_manager.data()); }

// Over the stage, away from every group and edge.
QPoint middle_of(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// The tab of `id` dragged from wherever it stands to `to` and let go there.
void drag_tab(PanelDockManager* docks, const QString& id, QPoint to)
{
    PanelTabBar* strip = docks->group_of(id)->tab_bar();
    drag_on_screen(strip, strip->tab_rect(id).center(), to);
}

bool inside_screen(QWidget* w) { return w->screen() && w->screen()->availableGeometry().contains(w->frameGeometry()); }

struct Home
{
    const char* group;
    Qt::DockWidgetArea area;
};
const Home HOMES[] = {
    {"left", Qt::LeftDockWidgetArea},      {"left_projector", Qt::LeftDockWidgetArea},
    {"right_q1", Qt::RightDockWidgetArea}, {"right_q2", Qt::RightDockWidgetArea},
    {"right_q3", Qt::RightDockWidgetArea}, {"right_q4", Qt::RightDockWidgetArea},
    {"bottom", Qt::BottomDockWidgetArea},
};

} // namespace

// The Projector floated once, then dragged by its tab onto another group's
// tabs; the window system keeps the release (as a window manager does when
// a window moves under a held button) and the next move comes with the
// button up: the drag ends there, the preview goes, the tab joins the group.
TEST(PanelsJourney, ADragWhoseReleaseWentAstrayEndsAtTheNextMove)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    const QString id = QStringLiteral("Projector");
    drag_tab(docks, id, middle_of(w));
    PanelGroup* floated = docks->group_of(id);
    ASSERT_TRUE(wait_for([&] { return floated->isFloating() && !docks->controller()->is_dragging(); }));

    PanelTabBar* strip = floated->tab_bar();
    PanelTabBar* target = docks->group(QStringLiteral("right_q1"))->tab_bar();
    const QPoint over = target->mapToGlobal(QPoint(target->width() - 10, PanelTabBar::HEIGHT - 8));
    const QPoint from = strip->tab_rect(id).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(strip->mapToGlobal(from)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(strip, &press);
    for (int i = 1; i <= 10; ++i) {
        const QPoint g = strip->mapToGlobal(from) + (over - strip->mapToGlobal(from)) * (i / 10.0);
        QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : strip;
        QMouseEvent move(QEvent::MouseMove, QPointF(receiver->mapFromGlobal(g)), QPointF(g), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &move);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(docks->controller()->is_dragging());
    ASSERT_TRUE(docks->controller()->preview() && docks->controller()->preview()->isVisible())
        << "the target's tabs are previewed";

    // No release; the window system's next move has the button up.
    const QPoint later = over + QPoint(-300, 200);
    QWidget* receiver = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : strip;
    QWindow* window = receiver->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Through the window, as the window system delivers it (no button held).
    QTest::mouseMove(window, window->mapFromGlobal(later));
    EXPECT_TRUE(wait_for([&] { return !docks->controller()->is_dragging(); }, 3000)) << "the drag ended";
    EXPECT_FALSE(docks->controller()->preview()->isVisible()) << "the preview went with it";
    EXPECT_EQ(docks->group_of(id), docks->group(QStringLiteral("right_q1")))
        << "dropped where the button was last held";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "nothing keeps the mouse";

    // And the next drag follows the pointer and ends on its release.
    drag_tab(docks, id, middle_of(w));
    EXPECT_TRUE(wait_for([&] { return !docks->controller()->is_dragging(); }, 3000));
    EXPECT_TRUE(docks->group_of(id)->isFloating());
}

// A press a few pixels under the seam between the canvas and the timeline
// lands on the band above the timeline's tabs: dragging it resizes the group
// and never floats it.
TEST(PanelsJourney, TheBandAboveTheTabsResizesTheGroupInsteadOfTearingItOff)
{
    Session s;
    ASSERT_TRUE(s.window);
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    PanelGroup* bottom = docks->group(QStringLiteral("bottom"));
    ASSERT_TRUE(wait_for([&] { return bottom->isVisible() && bottom->height() > 100; }));
    const int before = bottom->height();
    PanelTabBar* strip = bottom->tab_bar();
    // Right of the tabs, 2 px below the strip's top.
    const QPoint from(strip->width() - 40, 2);
    drag_on_screen(strip, from, strip->mapToGlobal(from) + QPoint(0, 40));
    EXPECT_FALSE(docks->controller()->is_dragging());
    EXPECT_FALSE(bottom->isFloating()) << "the timeline stays docked";
    EXPECT_EQ(s.window->dockWidgetArea(bottom), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(wait_for([&] { return bottom->height() < before - 20; })) << before << " -> " << bottom->height();
    EXPECT_EQ(docks->group_of(QStringLiteral("Presentation Timeline")), bottom);
}

// Groups dragged about: Slide Elements' group docked as a band under the
// canvas, the Video Editor torn into a floating group of its own. Closed and
// opened again from Window Tools, Slide Elements is back at the top of the
// right column; Reset Layout brings every group and tab back to its place
// and the torn group is gone. The window stays on its screen throughout.
TEST(PanelsJourney, AShownPanelComesHomeAndResetLayoutPutsEveryGroupBack)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    const QString elements = QStringLiteral("Canvas Stage Selection");
    PanelGroup* home = docks->group(QStringLiteral("right_q1"));
    QHash<QString, QSize> sizes;
    ASSERT_TRUE(wait_for([&] { return home->isVisible() && home->height() > 100; }));
    QCoreApplication::processEvents();
    for (const Home& h : HOMES)
        sizes.insert(QString::fromLatin1(h.group), docks->group(QString::fromLatin1(h.group))->size());
    const QRect host(w->mapToGlobal(QPoint(0, 0)), w->size());
    drag_tab(docks, elements, QPoint(host.center().x(), host.bottom() - 20));
    ASSERT_TRUE(wait_for([&] { return !docks->controller()->is_dragging(); }));
    ASSERT_EQ(docks->group_of(elements), home);
    EXPECT_EQ(w->dockWidgetArea(home), Qt::BottomDockWidgetArea) << "a band under the canvas";
    EXPECT_TRUE(inside_screen(w));
    drag_tab(docks, QStringLiteral("Video Editor"), middle_of(w));
    ASSERT_TRUE(wait_for([&] { return !docks->controller()->is_dragging(); }));
    PanelGroup* torn = docks->group_of(QStringLiteral("Video Editor"));
    ASSERT_NE(torn, docks->group(QStringLiteral("bottom")));
    EXPECT_TRUE(torn->isFloating());
    EXPECT_TRUE(inside_screen(w));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), elements));
    ASSERT_TRUE(wait_for([&] { return docks->is_dock_hidden(elements); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), elements));
    ASSERT_TRUE(wait_for([&] { return docks->is_dock_visible(elements); }));
    EXPECT_EQ(docks->group_of(elements), home);
    EXPECT_FALSE(home->isFloating());
    EXPECT_EQ(w->dockWidgetArea(home), Qt::RightDockWidgetArea) << "back in the right column";
    EXPECT_TRUE(wait_for([&] {
        PanelGroup* q2 = docks->group(QStringLiteral("right_q2"));
        PanelGroup* q3 = docks->group(QStringLiteral("right_q3"));
        return home->x() < q2->x() && home->y() < q3->y() && std::abs(home->x() - q3->x()) < 4;
    })) << "above the Color Picker, left of Selection Properties";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Reset Layout")));
    for (const Home& h : HOMES) {
        PanelGroup* g = docks->group(QString::fromLatin1(h.group));
        ASSERT_NE(g, nullptr) << h.group;
        EXPECT_FALSE(g->isFloating()) << h.group;
        EXPECT_EQ(w->dockWidgetArea(g), h.area) << h.group;
        EXPECT_TRUE(g->isVisible()) << h.group;
    }
    EXPECT_EQ(docks->group(QStringLiteral("bottom"))->panel_keys(),
              (QStringList{QStringLiteral("Presentation Timeline"), QStringLiteral("Video Editor")}));
    EXPECT_EQ(docks->controller()->groups().size(), docks->groups().size()) << "no torn group is left";
    EXPECT_TRUE(wait_for([&] { return inside_screen(w); }));
    // At the sizes they first had.
    for (const Home& h : HOMES) {
        PanelGroup* g = docks->group(QString::fromLatin1(h.group));
        const QSize was = sizes.value(QString::fromLatin1(h.group));
        EXPECT_TRUE(wait_for(
            [&] { return std::abs(g->width() - was.width()) <= 12 && std::abs(g->height() - was.height()) <= 12; },
            2000))
            << h.group << ": " << g->width() << "x" << g->height() << " was " << was.width() << "x" << was.height();
    }
}

// The side groups dragged one after another to the window's bottom edge,
// each a new row under the canvas: a row whose minimum does not fit under
// the others floats instead, and the window never grows past its screen.
TEST(PanelsJourney, NoDropPushesTheWindowPastItsScreen)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PanelDockManager* docks = dock_manager();
    ASSERT_NE(docks, nullptr);
    ASSERT_TRUE(wait_for([&] { return inside_screen(w); }));
    int floated = 0;
    for (const char* key : {"right_q3", "left", "right_q2", "left_projector", "right_q1", "right_q4"}) {
        PanelGroup* g = docks->group(QString::fromLatin1(key));
        ASSERT_NE(g, nullptr);
        PanelTabBar* strip = g->tab_bar();
        const QRect host(w->mapToGlobal(QPoint(0, 0)), w->size());
        // The empty strip beside the tabs moves the whole group.
        const QPoint from(strip->width() - 6, PanelTabBar::HEIGHT - 4);
        drag_on_screen(strip, from, QPoint(host.center().x(), host.bottom() - 10));
        ASSERT_TRUE(wait_for([&] { return !docks->controller()->is_dragging(); })) << key;
        QCoreApplication::processEvents();
        EXPECT_TRUE(wait_for([&] { return inside_screen(w); }, 2000))
            << key << ": " << w->frameGeometry().height() << " high";
        floated += g->isFloating();
    }
    EXPECT_GT(floated, 0) << "not every group fits under the canvas";
}

// A PDF page clicked on the canvas is canvas content: the ribbon keeps its
// canvas page. Opened in focus, the page brings the ribbon's PDF page up,
// whose Bates button's "Apply Bates" stamps that page, stored in the case
// file.
TEST(PanelsJourney, ASelectedPdfPageKeepsTheCanvasPageAndInFocusItsBatesStampsIt)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Lease 2.pdf")), 1);
    StartedCase started(QStringLiteral("Harbor Row"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* switcher = w->parts().tool_palette_mount->contextual_palette->content;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return file.object(page->object_id()).has_value(); }));
    const QPoint bare = view->viewport()->rect().topLeft() + QPoint(30, 30);
    click_at(view->viewport(), bare);
    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("canvas"); }));

    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return page->isSelected(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(switcher->current_tab_key(), QStringLiteral("canvas"));
    EXPECT_EQ(switcher->available_tabs(), QStringList{QStringLiteral("canvas")}) << "selected, not in focus";

    ASSERT_TRUE(double_click_into_focus(view, page));
    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("pdf"); }))
        << "shown " << switcher->current_tab_key().toStdString();
    auto* pdf_page = qobject_cast<PdfPage*>(switcher->page(QStringLiteral("pdf")));
    ASSERT_NE(pdf_page, nullptr);
    ASSERT_NE(pdf_page->focus_bar(), nullptr);
    DefaultBtnDropdown* bates = pdf_page->focus_bar()->bates.bates_dropdown;
    ASSERT_NE(bates, nullptr);
    ASSERT_TRUE(wait_for([&] { return pdf_page->isVisible() && bates->isVisible(); }));
    ASSERT_TRUE(bates->isEnabled());
    ASSERT_NE(bates->menu(), nullptr);

    QMenu* menu = bates->menu();
    menu->popup(bates->mapToGlobal(QPoint(0, bates->height())));
    ASSERT_TRUE(wait_for([&] { return menu->isVisible(); }));
    QAction* apply = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Apply Bates"))
            apply = a;
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(apply).center());
    const QString where = QStringLiteral("object_type = 'Bates' AND parent_id = '%1'").arg(page->object_id());
    EXPECT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; })) << "the focused page is stamped";
}

// A double-click opens a page of a two-page PDF in focus mode: the page is
// fitted whole into the canvas once the bar has taken its room, nothing but
// the page's own frame stands over it, and the bar's words are not clipped
// ("(None)" on the annotations switch of a page without annotations).
TEST(PanelsJourney, FocusModeFitsThePageWithNothingOverItAndItsBarReadsWhole)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Lease 3.pdf")), 2);
    StartedCase started(QStringLiteral("Quay Row"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible(); }));

    const auto fitted = [&] {
        const QRect port = view->viewport()->rect();
        const QRect shown = view_rect_of(view, page);
        return port.adjusted(-2, -2, 2, 2).contains(shown) &&
            (shown.height() >= port.height() * 0.85 || shown.width() >= port.width() * 0.85);
    };
    EXPECT_TRUE(wait_for(fitted)) << "page " << view_rect_of(view, page).y() << "+" << view_rect_of(view, page).height()
                                  << " in " << view->viewport()->height();

    const QRect shown = view_rect_of(view, page).translated(view->viewport()->pos());
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child == view->viewport() || qobject_cast<QScrollBar*>(child) ||
            child == view->horizontalScrollBar()->parentWidget() || child == view->verticalScrollBar()->parentWidget())
            continue;
        EXPECT_FALSE(child->geometry().intersects(shown))
            << child->metaObject()->className() << " " << child->objectName().toStdString() << " over the page";
    }

    ToggleSliderSwitch* annotations = bar->annotations_switch;
    ASSERT_NE(annotations, nullptr);
    ASSERT_FALSE(annotations->is_ui_enabled()) << "the page carries no annotations";
    EXPECT_LE(QFontMetrics(annotations->none_font()).horizontalAdvance(ToggleSliderSwitch::none_text()),
              annotations->width() - annotations->height())
        << "\"(None)\" fits between the switch's rounded ends";
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    }
}

// The controls of a focus bar a user cannot reach: any part of them outside
// the window or cut off by a widget they sit in (a scrolled-away strip).
static QStringList controls_out_of_reach(QWidget* bar, QWidget* window)
{
    QStringList out;
    for (QWidget* c : bar->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->width() <= 0 ||
            !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
              qobject_cast<QAbstractSlider*>(c)))
            continue;
        if (qobject_cast<QAbstractSlider*>(c) && qobject_cast<QScrollBar*>(c))
            continue;
        const QRect in_window(c->mapTo(window, QPoint(0, 0)), c->size());
        bool whole = window->rect().contains(in_window);
        for (QWidget* p = c->parentWidget(); whole && p && p != window; p = p->parentWidget())
            whole = QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(in_window);
        if (!whole)
            out << QStringLiteral("%1 '%2' at %3+%4")
                       .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                       .arg(in_window.x())
                       .arg(in_window.width());
    }
    return out;
}

// Every control of a focused PDF page's bar - its menus, Bates switches and
// run settings (up while the page's stamp is chosen), the Search field and
// its buttons - lies whole inside the
// window at the size the program starts with and after the window is
// narrowed; the bar wraps onto more lines instead of running past its edge.
TEST(PanelsJourney, EveryControlOfTheFocusBarStaysInsideTheWindowWhenItNarrows)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("Lease 4.pdf")), 2);
    StartedCase started(QStringLiteral("Pier Row"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    // A stamped page: its stamp, chosen in focus, brings up the bar's Bates row.
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    BatesTextBoxItem* stamp = nullptr;
    ASSERT_TRUE(wait_for([&] { return (stamp = first_object_of<BatesTextBoxItem>(view)) != nullptr; }));
    ASSERT_TRUE(double_click_into_focus(view, page));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && bar->search_bar->isVisible(); }));
    click_at(view->viewport(), view_rect_of(view, stamp).center());
    ASSERT_TRUE(wait_for([&] { return bar->bates.batch_properties->isVisible(); })) << "the Bates row is shown";
    QLineEdit* search = bar->search_bar->input;
    ASSERT_NE(search, nullptr);
    ASSERT_FALSE(bar->bates.batch_properties->findChildren<QAbstractSpinBox*>().isEmpty());

    QStringList lost;
    EXPECT_TRUE(wait_for([&] { return (lost = controls_out_of_reach(bar, w)).isEmpty(); }))
        << "at " << w->width() << " wide: " << lost.join(QStringLiteral("; ")).toStdString();

    // As narrow as a user can drag it (the window keeps its own minimum).
    const int wide = w->width();
    const int bar_wide = bar->width();
    w->resize(1280, w->height());
    ASSERT_TRUE(wait_for([&] { return w->width() < wide && bar->width() < bar_wide; }))
        << w->width() << " wide, the bar " << bar->width();
    EXPECT_TRUE(wait_for([&] { return (lost = controls_out_of_reach(bar, w)).isEmpty(); }))
        << "at " << w->width() << " wide: " << lost.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(bar->rect().contains(QRect(search->mapTo(bar, QPoint(0, 0)), search->size())));
}

// The canvas tools with nothing behind them yet (Position, Full View, View
// Style, Redact) show disabled and say so on hover; a Window Tools entry
// shown disabled (Load Layout) tells why when the pointer rests on it.
TEST(PanelsJourney, ControlsWithNothingBehindThemAreDisabledAndSayWhy)
{
    StartedCase started(QStringLiteral("Mill Row"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const struct
    {
        const char* caption;
        const char* reason;
    } placeholders[] = {
        {"Position", "Position is not available yet"},
        {"Full View", "Full View is not available yet"},
        {"View Style", "View Style is not available yet"},
        {"Redact", "Redact is not available yet"},
    };
    for (const auto& p : placeholders) {
        QAbstractButton* b = button_under_caption(w, QString::fromLatin1(p.caption));
        ASSERT_NE(b, nullptr) << p.caption;
        EXPECT_FALSE(b->isEnabled()) << p.caption << " looks alive";
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(p.reason)) << p.caption;
    }
    QAbstractButton* brush = button_under_caption(w, QStringLiteral("Brush"));
    ASSERT_NE(brush, nullptr);
    EXPECT_TRUE(brush->isEnabled()) << "a built tool stays alive";
    // And they look it: their glyph is fainter than a live tool's.
    QAbstractButton* redact = button_under_caption(w, QStringLiteral("Redact"));
    EXPECT_LT(contrast_on_screen(redact) * 10, contrast_on_screen(brush) * 6)
        << contrast_on_screen(redact) << " against " << contrast_on_screen(brush);

    // Window Tools opened as a user opens it, the pointer resting on the entry.
    QMenu* tools = w->findChild<QMenu*>(QStringLiteral("menu_window_tools"));
    ASSERT_NE(tools, nullptr);
    bool opened = false;
    for (QMenuBar* bar : w->findChildren<QMenuBar*>())
        if (bar->isVisible() && !opened)
            for (QAction* top : bar->actions())
                if (top->menu() == tools) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
                    opened = wait_for([&] { return tools->isVisible(); }, 3000);
                }
    if (!opened) {
        tools->popup(w->mapToGlobal(QPoint(40, 40)));
        opened = wait_for([&] { return tools->isVisible(); }, 3000);
    }
    ASSERT_TRUE(opened);
    QAction* load = nullptr;
    for (QAction* a : tools->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == QStringLiteral("Load Layout"))
            load = a;
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->isEnabled());
    const QPoint at = tools->actionGeometry(load).center();
    QHelpEvent hover(QEvent::ToolTip, at, tools->mapToGlobal(at));
    QApplication::sendEvent(tools, &hover);
    EXPECT_TRUE(wait_for([] { return QToolTip::isVisible(); }, 3000)) << "the reason shows";
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Load Layout is not available yet"));
    EXPECT_EQ(load->statusTip(), QStringLiteral("Load Layout is not available yet"));
    tools->close();
}
