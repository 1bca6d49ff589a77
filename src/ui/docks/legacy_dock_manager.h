#pragma once

#include "core/registries/dock_facade.h"

#include <QDockWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class ModeManager;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QPushButton;

// The small button row panels put in their header; the legacy title bar
// takes it over.
class PanelMiniTopBarMenu : public QWidget
{
    Q_OBJECT
public:
    explicit PanelMiniTopBarMenu(QWidget* parent = nullptr);

private:
    QHBoxLayout* m_layout;
};

// The title bar of a legacy dock: title, the panel's mini menu, float and close.
class DockTitleBar : public QWidget
{
    Q_OBJECT
public:
    DockTitleBar(const QString& title, QDockWidget* dock, QWidget* extra = nullptr);
    QString title() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<QDockWidget> m_dock;
    QLabel* m_label;
};

// The dock system built when QH_PANEL_DOCK is not "1": one closable,
// floatable QDockWidget per panel, arranged by Qt's own dock dragging. The
// same facade as the panel dock manager.
class DockManager : public QObject, public DockFacade
{
    Q_OBJECT
    Q_INTERFACES(DockFacade)
public:
    DockManager(QMainWindow* main_window, QHash<QString, QObject*> deps, ModeManager* modes = nullptr);

    void set_dock_layout() override;
    QWidget* get_dock(const QString& id) const override;
    void show_dock(const QString& id) override;
    void hide_dock(const QString& id) override;
    void toggle_dock(const QString& id) override;
    QStringList dock_ids() const override;
    bool is_dock_visible(const QString& id) const override;
    bool is_dock_hidden(const QString& id) const override;
    QDockWidget* dock(const QString& id) const;

    // The eleven panels of the fixed columns, in registration order.
    static const QStringList& registered_ids();

private:
    QPointer<QMainWindow> m_main_window;
    QList<QString> m_order;
    QHash<QString, QPointer<QDockWidget>> m_docks;
    QHash<QString, Qt::DockWidgetArea> m_layouts;
    bool m_laid_out = false;
};
