#include "ui/widgets/buttons/unavailable_control.h"

#include "core/runtime/translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace unavailable_control {

namespace {
constexpr const char* MARK = "qh_unavailable";
}

QString tooltip(const QString& feature)
{
    return qh::tr("{feature} is not available yet", {{QStringLiteral("feature"), feature}});
}

void mark(QWidget* control, const QString& feature)
{
    if (!control)
        return;
    const QString text = tooltip(feature);
    control->setEnabled(false);
    control->setToolTip(text);
    control->setProperty(MARK, true);
    for (QAbstractButton* part : control->findChildren<QAbstractButton*>())
        part->setToolTip(text);
}

void mark(QAction* action, const QString& feature)
{
    if (!action)
        return;
    action->setEnabled(false);
    action->setToolTip(tooltip(feature));
    action->setProperty(MARK, true);
}

bool is_marked(const QWidget* control) { return control && control->property(MARK).toBool(); }

} // namespace unavailable_control
