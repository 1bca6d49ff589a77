/*
 * Builds the date-time field and converts moments between it and the timeline, dropping seconds in
 * both directions.
 */
#include "ui/widgets/flag_timeline/flag_moment_edit.h"

#include "core/engines/flag_timeline/timeline_date_model.h"

#include <QDateTimeEdit>

namespace flag_moment {

QDateTimeEdit* make_edit(const QString& tip, QWidget* parent)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd  HH:mm"));
    edit->setTimeSpec(Qt::UTC);
    edit->setToolTip(tip);
    return edit;
}

QDateTime kept(const QDateTime& edited)
{
    const QTime t = edited.time();
    return TimelineDateModel::naive(edited.date(), QTime(t.hour(), t.minute()));
}

QDateTime shown(const QDateTime& stored)
{
    QDateTime utc = kept(stored);
    // Relabels the value without converting it: a stored 14:37:52 shows as 14:37 UTC, not shifted
    // by the local offset.
    utc.setTimeSpec(Qt::UTC);
    return utc;
}

} // namespace flag_moment
