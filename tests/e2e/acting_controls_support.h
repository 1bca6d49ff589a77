#pragma once
// Presses a control as a user does and tells whether anything came of it:
// a window, panel or picture on the screen changed, the case file took a
// write, the clipboard took something, or a dialog or menu opened (which is
// closed again). Afterwards the window is brought back to where it was, so
// the next control is pressed in the same state.
#include "ribbon_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "app/window_parts.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/stages/canvas_tab_bar.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace acting {

// The case file's data version as a second connection sees it: it moves
// with every write the program commits.
class StoredVersion
{
public:
    explicit StoredVersion(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~StoredVersion() { sqlite3_close(m_db); }
    StoredVersion(const StoredVersion&) = delete;
    StoredVersion& operator=(const StoredVersion&) = delete;
    qint64 now() const
    {
        sqlite3_stmt* st = nullptr;
        qint64 v = -1;
        if (m_db && sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* m_db = nullptr;
};

// Every top-level window on the screen as its backing store holds it.
struct Look
{
    std::map<QWidget*, QImage> windows;
    qint64 stored = 0;
    int clipboard = 0;
    // Notices told so far: a notice told again reads the same, yet it was told.
    qsizetype notices = 0;
    // The tool and its way: a way of selecting shows only in its gesture.
    QString tool;
    bool operator==(const Look& other) const
    {
        return stored == other.stored && clipboard == other.clipboard && notices == other.notices &&
            tool == other.tool && windows == other.windows;
    }
};

inline QString tool_in_force()
{
    ModeManager* modes = context().mode_manager;
    return modes ? user::mode() + QLatin1Char('/') + modes->current_subtype().value_or(QString()) : QString();
}

class Watcher
{
public:
    explicit Watcher(const QString& project) : m_stored(project)
    {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &m_guard, [this] { ++m_clipboard; });
    }

    Look look() const
    {
        Look l;
        l.stored = m_stored.now();
        l.clipboard = m_clipboard;
        if (StatusSnackbar* bar = context().status_snackbar)
            l.notices = bar->history().size();
        l.tool = tool_in_force();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || !top->windowHandle() || !top->windowHandle()->isExposed())
                continue;
            QScreen* screen = top->screen();
            l.windows[top] = screen ? screen->grabWindow(top->winId()).toImage() : QImage();
        }
        return l;
    }

    // The look once two readings 30 ms apart agree (up to two seconds).
    Look settled() const
    {
        Look last = look();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000) {
            QTest::qWait(30);
            Look next = look();
            if (next == last)
                return next;
            last = std::move(next);
        }
        return last;
    }

private:
    StoredVersion m_stored;
    int m_clipboard = 0;
    QObject m_guard;
};

// What came of one press.
struct Outcome
{
    bool acted = false;
    QString opened; // the dialog or menu that opened, when one did
};

// The menus a press opened on its way to the control: they are the user's
// path, not something the control did.
using OwnMenus = QList<QPointer<QWidget>>;

// Runs `press` while a timer closes whatever modal dialog or menu it opens
// (a modal one runs its own loop inside the press) and waits up to
// `patience_ms` for the look to differ from `before`.
inline Outcome press_and_watch(const Watcher& watcher, const Look& before, const std::function<void(OwnMenus&)>& press,
                               int patience_ms = 500)
{
    Outcome out;
    OwnMenus own;
    QTimer closer;
    closer.setInterval(30);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && !own.contains(popup)) {
            out.opened = QStringLiteral("menu");
            popup->close();
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
            out.opened = modal->windowTitle().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                        : modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    closer.start();
    press(own);
    own.clear();
    QElapsedTimer clock;
    clock.start();
    while (out.opened.isEmpty() && clock.elapsed() < patience_ms) {
        QTest::qWait(20);
        if (!(watcher.look() == before)) {
            out.acted = true;
            break;
        }
    }
    if (!out.opened.isEmpty())
        out.acted = true;
    // A dialog opened a moment after the change is closed too.
    QTest::qWait(30);
    closer.stop();
    return out;
}

// Where the window stood before a press.
struct Standing
{
    QString slide;
    QString tool;
    QStringList selected;
    QPoint object_at; // where the selected object is clicked; bare canvas when nothing is selected
    int undo_index = 0;
    QSet<QWidget*> windows;
    QSet<QDockWidget*> docks;
    QStringList panels; // the catalogue's panels shown
    QByteArray geometry;
    std::map<CanvasTabBar*, QStringList> tabs;
};

inline QUndoStack* undo_stack()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack() : nullptr;
}

inline Standing standing(AppMainWindow* w, QPoint object_at)
{
    Standing s;
    s.slide = user::current_slide();
    s.tool = tool_in_force();
    s.selected = user::selected_ids();
    s.object_at = object_at;
    s.undo_index = undo_stack() ? undo_stack()->index() : 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            s.windows.insert(top);
    for (QDockWidget* dock : w->findChildren<QDockWidget*>())
        if (dock->isVisible())
            s.docks.insert(dock);
    if (DockFacade* facade = dock_facade())
        for (const QString& id : facade->dock_ids())
            if (facade->is_dock_visible(id))
                s.panels << id;
    s.geometry = w->saveGeometry();
    for (CanvasTabBar* bar : w->findChildren<CanvasTabBar*>())
        s.tabs[bar] = bar->ids();
    return s;
}

// Back to `s`, as a user gets back: closes what opened, undoes what was
// done, leaves the tool or mode taken, and picks the slide and the object
// again.
inline void return_to(AppMainWindow* w, GlobalStageCanvas* view, const Standing& s)
{
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (ProjectorManager* projector = context().projector_manager; projector && projector->is_showing())
        projector->hide();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !s.windows.contains(top) && top != w)
            top->close();
    // Pages opened as tabs beside the slides close from their tab.
    for (CanvasTabBar* bar : w->findChildren<CanvasTabBar*>()) {
        const auto was = s.tabs.find(bar);
        for (const QString& id : bar->ids())
            if (was != s.tabs.end() && !was->second.contains(id))
                emit bar->tab_close_requested(id);
    }
    // The panels where they stood: some entries rearrange them.
    if (w->saveGeometry() != s.geometry)
        w->restoreGeometry(s.geometry);
    const auto docks_back = [&] {
        if (DockFacade* facade = dock_facade())
            for (const QString& id : facade->dock_ids()) {
                const bool was = s.panels.contains(id);
                if (facade->is_dock_visible(id) != was)
                    was ? facade->show_dock(id) : facade->hide_dock(id);
            }
        for (QDockWidget* dock : w->findChildren<QDockWidget*>())
            if (dock->isVisible() && !s.docks.contains(dock))
                dock->close();
        // A panel brought to the front of its tabs hid the one it shares them with.
        for (QDockWidget* dock : s.docks)
            if (dock && !dock->isVisible()) {
                dock->show();
                dock->raise();
            }
        QCoreApplication::processEvents();
    };
    docks_back();
    if (w->isFullScreen())
        w->showNormal();
    QApplication::setActiveWindow(w);
    if (QUndoStack* stack = undo_stack()) {
        for (int i = 0; i < 8 && stack->index() > s.undo_index; ++i) {
            view->viewport()->setFocus(Qt::MouseFocusReason);
            user::key(w, Qt::Key_Z, Qt::ControlModifier);
        }
        for (int i = 0; i < 8 && stack->index() < s.undo_index; ++i) {
            view->viewport()->setFocus(Qt::MouseFocusReason);
            user::key(w, Qt::Key_Y, Qt::ControlModifier);
        }
    }
    for (int i = 0; i < 3 && user::mode() != QLatin1String("select"); ++i) {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        user::key(w, Qt::Key_Escape);
    }
    // The plain select tool again, also after another way of selecting.
    if (user::mode() != QLatin1String("select") || tool_in_force() != s.tool)
        if (QAbstractButton* select = user::button_under_caption(w, QStringLiteral("Select")))
            user::click(select);
    if (user::current_slide() != s.slide) {
        // The Video Editor may have taken the timeline's place meanwhile,
        // or the tile scrolled out of the timeline's view.
        docks_back();
        if (!user::click_tile(w, s.slide)) {
            w->parts().presentation_timeline->select_slide_by_id(s.slide);
            QCoreApplication::processEvents();
            user::click_tile(w, s.slide);
        }
        user::shown_slide(s.slide, {}, 3000);
    }
    if (user::selected_ids() != s.selected) {
        user::click_at(view->viewport(), s.object_at);
        user::wait_for([&] { return user::selected_ids() == s.selected; }, 1500);
    }
}

} // namespace acting
