#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// The one way other areas find, show, hide and toggle a catalogued panel by
// its English id, whichever dock system the shell built. The object in the
// `dock_manager` slot implements it. An unknown id gives nothing and changes
// nothing.
class DockFacade
{
public:
    virtual ~DockFacade() = default;

    // The panel widget, also while it is hidden; null for an unknown id.
    virtual QWidget* get_dock(const QString& id) const = 0;
    virtual void show_dock(const QString& id) = 0;
    virtual void hide_dock(const QString& id) = 0;
    virtual void toggle_dock(const QString& id) = 0;
    virtual void set_dock_layout() = 0;
    // The ids the system answers for.
    virtual QStringList dock_ids() const = 0;
    // The panel is on screen in front (the current tab of a visible group).
    virtual bool is_dock_visible(const QString& id) const = 0;
    // The panel was hidden (stashed, or its dock closed).
    virtual bool is_dock_hidden(const QString& id) const = 0;
};

#define DockFacade_iid "org.quillharbor.DockFacade"
Q_DECLARE_INTERFACE(DockFacade, DockFacade_iid)

// The facade in the context slot, or null.
DockFacade* dock_facade();
