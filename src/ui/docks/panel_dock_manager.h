#pragma once

#include "core/registries/dock_facade.h"
#include "core/modes/app_mode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ModeManager;
class PanelDockController;
class PanelGroup;
class QMainWindow;

// Places the catalogued panels around the canvas in tab groups, one per
// catalogue group key, and is the facade through which every other area
// finds, shows, hides and toggles a panel by id. A hidden panel leaves its
// group for the stash and keeps its widget. A panel hidden in the default
// layout is built when it is first shown or asked for. No layout is stored.
class PanelDockManager : public QObject, public DockFacade
{
    Q_OBJECT
    Q_INTERFACES(DockFacade)
public:
    // One panel the way a per-panel dock stands for it.
    struct DockCompat
    {
        QWidget* widget = nullptr;
        bool visible = false; // its group shows it as the current tab
        bool hidden = false; // it is in the stash
    };

    PanelDockManager(QMainWindow* main_window, QHash<QString, QObject*> deps, ModeManager* modes = nullptr);

    // Builds the default layout from the catalogue, replacing any earlier build.
    void build_default();
    void set_dock_layout() override;

    // Builds a stashed panel never built yet.
    QWidget* get_dock(const QString& id) const override;
    // The panel if it has been built; builds nothing.
    QWidget* built_panel(const QString& id) const;
    PanelGroup* group_of(const QString& id) const;
    void show_dock(const QString& id) override;
    void hide_dock(const QString& id) override;
    void toggle_dock(const QString& id) override;
    QStringList dock_ids() const override;
    bool is_dock_visible(const QString& id) const override;
    bool is_dock_hidden(const QString& id) const override;
    std::optional<DockCompat> docks(const QString& id) const;

    // The home groups by key, in creation order.
    QList<PanelGroup*> groups() const;
    PanelGroup* group(const QString& key) const;
    PanelDockController* controller() const { return m_controller; }
    QStringList stashed_ids() const;

    // Every open panel back in its home group and every group back in its
    // place, as the window first laid them out; torn-off groups go.
    void reset_layout();

    // The paintbrush rule: "paintbrush" shows Paintbrushes, any other mode hides it.
    void on_mode_changed(ApplicationMode mode);

signals:
    // A panel left out of the first build was built (on first show or ask).
    void panel_built(const QString& id, QWidget* panel);

private:
    struct Stashed
    {
        QString home;
        QString id;
        QPointer<QWidget> widget;
        bool built = true;
    };
    void place_groups();
    // Docks the home group `key` where the default layout puts it.
    void place_home(const QString& key);
    // Docked in its own area, not floating.
    bool is_home(const PanelGroup* group) const;
    QWidget* build_in(PanelGroup* group, const QString& id);
    QWidget* build_stashed(const QString& id);
    bool in_stash(const QString& id) const;

    QPointer<QMainWindow> m_main_window;
    QHash<QString, QObject*> m_deps;
    QList<QPointer<PanelGroup>> m_groups;
    QPointer<PanelDockController> m_controller;
    QHash<QString, QPointer<QWidget>> m_index;
    QList<Stashed> m_stash;
    QHash<QString, QString> m_home;
    QHash<QString, Qt::DockWidgetArea> m_areas;
    // Each home group's size once the window first showed its default layout.
    QHash<QString, QSize> m_default_sizes;
    void remember_default_sizes();
    void restore_default_sizes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
