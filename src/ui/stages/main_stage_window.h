#pragma once

#include "ui/stages/stage_page.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class CanvasTabBar;
class QStackedWidget;
class ShellEmptyState;

// A page of the main stage finished the first time it comes in front
// (bring_in_front calls ensure_built) or shows by any other way.
class DeferredPage : public QWidget, public DeferredStagePage
{
    Q_OBJECT

public:
    explicit DeferredPage(QWidget* parent = nullptr) : QWidget(parent) {}
    // Runs once, before the page first shows.
    void on_first_show(std::function<void()> build) { m_build = std::move(build); }
    void ensure_built() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> m_build;
};

// The main window's centre: the tab strip over a stack of pages (start
// screen, canvas, empty state, utility pages), one in front. Pages are
// addressed by identity: lending one to a stage window takes it out of the
// stack. Decides only which page is in front; slide switches are the
// stage wiring's.
class MainStageWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString STARTUP_TAB_ID = QStringLiteral("__startup__");

    MainStageWindow(QWidget* start_screen, QWidget* canvas, QWidget* parent = nullptr);

    CanvasTabBar* tab_bar = nullptr;
    QStackedWidget* stack() const { return m_stack; }
    // Sets the start screen and the canvas page once each; pages built with
    // stack() as their parent go in without a restyle.
    void set_surfaces(QWidget* start_screen, QWidget* canvas);
    ShellEmptyState* empty_state = nullptr;

    void show_canvas_surface();
    void show_start_screen();
    bool is_canvas_surface_visible() const;
    bool is_empty_state_visible() const;
    bool is_start_screen_visible() const;
    void show_startup_tab();
    void show_utility_tab(const QString& tab_id);

    QWidget* lend_surface_page(const QString& tab_id);
    void reclaim_surface_page(const QString& tab_id, QWidget* page);
    bool is_lent(const QString& tab_id) const { return m_lent.contains(tab_id); }
    QWidget* surface_page(const QString& tab_id) const;
    // Builds a page its factory makes when first asked for.
    QWidget* utility_page(const QString& tab_id) const;
    // The page only when it has been built (lent or not).
    QWidget* built_page(const QString& tab_id) const { return m_utility_pages.value(tab_id).data(); }

    // Raises whatever hosts a lent page (the stage wiring sets it).
    std::function<void(const QString& tab_id)> raise_lent_page;
    // A masked picture of the program's windows, taken before a surface that
    // captures on open comes in front (the shell wiring sets it).
    std::function<QImage()> capture_windows;
    // Shows the tab the user came from for the length of a capture, then the
    // current one again; null when there is none or the capture failed.
    QImage recapture_for_surface();

signals:
    void surface_changed(bool canvas_in_front);
    // A page made by its surface's factory has just been built.
    void page_built(const QString& tab_id, QWidget* page);

private:
    void choose_tab(const QString& tab_id);
    void bring_in_front(QWidget* page);
    void on_tabs_changed();

    QStackedWidget* m_stack = nullptr;
    QPointer<QWidget> m_start;
    QPointer<QWidget> m_canvas;
    // A page made by its surface's factory (Batch Rename) is built when first
    // shown, lent or asked for: built hidden at start it was a sixtieth of
    // the start. Until then its entry holds null and its factory waits.
    mutable QHash<QString, QPointer<QWidget>> m_utility_pages;
    mutable QHash<QString, std::function<QWidget*(const QString&, QWidget*)>> m_page_factories;
    QSet<QString> m_lent;
    QString m_capture_source;
};
