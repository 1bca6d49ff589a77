#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Dependencies handed to panel and button builders, by name.
using WidgetDeps = QHash<QString, QObject*>;

// One dock panel of the main window. `id` is the persisted English key of the
// panel and its dock (never translated); `panel_class` names the widget class,
// whose constructor its area registers with `register_panel_class`.
struct PanelSpec
{
    QString id;
    QString panel_class;
    QString group;
    Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
    bool visible_default = false;
    // true: the class is constructed with the dependencies named in `needs`;
    // false: a generated form is set up on a plain widget.
    bool custom_setup = true;
    QStringList needs;
    // false: the panel's content is masked in feedback screenshots.
    bool screenshot_safe = false;
};

// Every panel widget build_panel makes carries its panel id under this
// property, so a feedback screenshot can find what to mask.
inline constexpr const char* PANEL_ID_PROPERTY = "qh_panel_id";

// Builds a custom panel from the dependencies named in its spec's `needs`.
using PanelConstructor = std::function<QWidget*(const WidgetDeps& deps)>;
// Sets a generated form up on a plain widget.
using FormSetup = std::function<void(QWidget* host)>;

// The 16 panels, in display order.
const QList<PanelSpec>& PANEL_SPECS();
const PanelSpec* panel_spec(const QString& id);

// The translated title of a panel id, translated now; other ids unchanged.
QString panel_title(const QString& id);

void register_panel_class(const QString& panel_class, PanelConstructor constructor);
void register_form_class(const QString& form_class, FormSetup setup);
// Whether every panel class of the catalogue has been registered.
QStringList unregistered_panel_classes();

// A custom panel from its registered constructor, with exactly the
// dependencies of `needs` and the parent (null, with a warning, when one is
// missing or the class is not registered); otherwise a plain widget carrying
// the form.
QWidget* build_panel(const PanelSpec& spec, const WidgetDeps& deps);

// The dependency under which a dock system passes the widget a panel will
// live in; every constructor is given it when present. A panel built under
// it needs no restyle when it is placed (see panel_parent).
inline const QString PANEL_PARENT_KEY = QStringLiteral("parent");
// The widget to build a panel under, or null.
QWidget* panel_parent(const WidgetDeps& deps);
