/*
 * Disables widgets and menu entries in two ways and records the state in dynamic properties on the
 * object itself, so no separate list is kept. mark is for a missing feature and adds a fade or a
 * key-column note; set_available switches back and forth and restores a widget's own tooltip.
 * says_why tests whether a reason is present, and show_reasons makes menus show the tooltips of
 * marked entries.
 */
#include "ui/widgets/buttons/unavailable_control.h"

#include "core/runtime/translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QWidget>

namespace unavailable_control {

namespace {
// MARK flags a marked object, REASON says that a reason is on show, and OWN_TIP keeps the tooltip
// it displaced.
constexpr const char* MARK = "qh_unavailable";
constexpr const char* OWN_TIP = "qh_own_tooltip";
constexpr const char* REASON = "qh_reason";

// Reduces a text to its bare words for comparison: "&Save", a tab and "Ctrl+S" become "Save".
QString plain(QString text) { return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).trimmed(); }

// Drops the fade once the control is enabled again (its feature arrived).
class Fade : public QGraphicsOpacityEffect
{
public:
    explicit Fade(QWidget* control) : QGraphicsOpacityEffect(control)
    {
        setOpacity(0.4);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            auto* control = static_cast<QWidget*>(watched);
            setEnabled(!control->isEnabled());
        }
        return QGraphicsOpacityEffect::eventFilter(watched, event);
    }
};
} // namespace

QString tooltip(const QString& feature)
{
    return qh::tr("{feature} is not available yet", {{QStringLiteral("feature"), feature}});
}

// A widget holds one graphics effect and setting another deletes it, so an effect already there is
// kept.
void mark(QWidget* control, const QString& feature)
{
    if (!control)
        return;
    const QString text = tooltip(feature);
    control->setEnabled(false);
    control->setToolTip(text);
    control->setProperty(MARK, true);
    // Its glyph is drawn in one colour for every state: faded, the control
    // reads as the disabled one it is.
    if (!control->graphicsEffect())
        control->setGraphicsEffect(new Fade(control));
    for (QAbstractButton* part : control->findChildren<QAbstractButton*>())
        part->setToolTip(text);
}

void mark(QAction* action, const QString& feature, const QString& reason)
{
    if (!action)
        return;
    const QString why = reason.isEmpty() ? tooltip(feature) : reason;
    action->setEnabled(false);
    // caption cuts off the old key column first, so marking twice does not add the note twice.
    action->setText(caption(action) + QLatin1Char('\t') + qh::tr("Not available yet"));
    action->setToolTip(why);
    action->setStatusTip(why);
    action->setProperty(MARK, true);
}

void unmark(QAction* action)
{
    // An entry disabled for some other reason carries no mark and is left alone.
    if (!action || !is_marked(action))
        return;
    action->setText(caption(action));
    action->setToolTip(QString());
    action->setStatusTip(QString());
    action->setProperty(MARK, false);
    action->setEnabled(true);
}

// Keeps the ampersand, unlike plain, so the mnemonic survives mark and unmark.
QString caption(const QAction* action) { return action ? action->text().section(QLatin1Char('\t'), 0, 0) : QString(); }

bool is_marked(const QWidget* control) { return control && control->property(MARK).toBool(); }
bool is_marked(const QAction* action) { return action && action->property(MARK).toBool(); }

void set_available(QAction* action, bool available, const QString& reason)
{
    if (!action)
        return;
    action->setEnabled(available);
    const QString why = available ? QString() : reason;
    action->setToolTip(why);
    action->setStatusTip(why);
    action->setProperty(REASON, !why.isEmpty());
    // Reaches the menus that hold the action now; the setting stays on when the reason goes.
    for (QObject* owner : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner); menu && !why.isEmpty())
            menu->setToolTipsVisible(true);
}

void set_available(QWidget* control, bool available, const QString& reason)
{
    if (!control)
        return;
    // Saved only while no reason is on show: disabled twice in a row, a button with the tooltip
    // "Cut" would otherwise store the first reason as its own and never get "Cut" back.
    if (!control->property(REASON).toBool())
        control->setProperty(OWN_TIP, control->toolTip());
    control->setEnabled(available);
    control->setProperty(REASON, !available);
    control->setToolTip(available ? control->property(OWN_TIP).toString() : reason);
    control->setStatusTip(available ? QString() : reason);
}

// An action without a tooltip of its own returns one made from its text, so a tip that merely
// repeats the caption does not count.
bool says_why(const QAction* action)
{
    if (!action)
        return false;
    const QString caption = plain(action->text());
    for (const QString& tip : {action->toolTip(), action->statusTip()})
        if (!plain(tip).isEmpty() && plain(tip) != caption)
            return true;
    return false;
}

bool says_why(const QWidget* control)
{
    if (!control)
        return false;
    QString caption;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = plain(button->text());
    for (const QString& tip : {control->toolTip(), control->statusTip()})
        if (!plain(tip).isEmpty() && plain(tip) != caption)
            return true;
    return false;
}

void show_reasons(QMenu* menu)
{
    if (!menu)
        return;
    // Entries are added and marked after the menu is built: looked at on
    // every opening.
    const auto look = [menu] {
        for (QAction* action : menu->actions())
            if (is_marked(action))
                menu->setToolTipsVisible(true);
    };
    look();
    // aboutToShow comes before the menu appears, in time for this opening. The loop below follows
    // only submenus that are attached by now.
    QObject::connect(menu, &QMenu::aboutToShow, menu, look);
    for (QAction* action : menu->actions())
        if (action->menu())
            show_reasons(action->menu());
}

} // namespace unavailable_control
