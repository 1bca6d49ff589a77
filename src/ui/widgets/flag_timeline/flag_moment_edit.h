#pragma once

#include <QDateTime>
#include <QString>

class QDateTimeEdit;
class QWidget;

// A flag's moment in a date-time field. Timeline moments are naive and
// kept to the minute; the field holds them as UTC values so that no time
// zone moves what the user reads or types.
namespace flag_moment {

QDateTimeEdit* make_edit(const QString& tip, QWidget* parent);
// The stored moment as the field shows it.
QDateTime shown(const QDateTime& stored);
// What the field holds, as the timeline keeps it.
QDateTime kept(const QDateTime& edited);

} // namespace flag_moment
