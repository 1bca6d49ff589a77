/*
 * Converts between calendar time and a count of days from the start of a range. Plain dates are
 * counted in whole days, while moments are measured in milliseconds from start_moment and divided
 * by the length of a day. The way back to a date goes through content_x_to_datetime and drops the
 * time. Records are read through the same constructor as other ranges, so their ends are put in
 * order too.
 */
#include "core/engines/flag_timeline/timeline_date_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MS_PER_DAY = 86400000.0;
// About 270 000 years either way: far beyond any range, well inside what a
// QDateTime and a 64-bit millisecond count hold.
constexpr double MAX_DAYS = 1.0e8;

QDate iso_date(const QVariant& value)
{
    // A missing key or a value of another type, even a QDate, becomes an invalid date, which
    // from_dict rejects.
    if (value.typeId() != QMetaType::QString)
        return {};
    return QDate::fromString(value.toString(), Qt::ISODate);
}

} // namespace

TimelineDateModel::TimelineDateModel(const QDate& start, const QDate& end) : m_start(start), m_end(end)
{
    // Keeps the start no later than the end, which both clamp methods rely on.
    if (m_end < m_start)
        std::swap(m_start, m_end);
}

TimelineDateModel TimelineDateModel::default_model()
{
    const QDate day = default_anchor_moment().date();
    return TimelineDateModel(day.addDays(-DEFAULT_HALF_SPAN_DAYS), day.addDays(DEFAULT_HALF_SPAN_DAYS));
}

QDateTime TimelineDateModel::naive(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

// Counts the steps between the two dates, not the dates themselves: the default model, six days
// either side, has 12.
int TimelineDateModel::total_days() const { return static_cast<int>(std::max<qint64>(0, m_start.daysTo(m_end))); }

double TimelineDateModel::date_to_content_x(const QDate& date) const
{
    return static_cast<double>(m_start.daysTo(date));
}

// The result is the day that contains the moment: 0.9 is still the start day, and -0.25 is 18:00
// on the day before it.
QDate TimelineDateModel::content_x_to_date(double content_x) const { return content_x_to_datetime(content_x).date(); }

QDate TimelineDateModel::clamp_date(const QDate& date) const
{
    if (date < m_start)
        return m_start;
    if (date > m_end)
        return m_end;
    return date;
}

double TimelineDateModel::datetime_to_content_x(const QDateTime& moment) const
{
    // The clock reading is kept and only relabelled as UTC, not converted: 14:00 in a zone two
    // hours ahead stays 14:00, not 12:00.
    const QDateTime at = moment.timeSpec() == Qt::UTC ? moment : naive(moment.date(), moment.time());
    return static_cast<double>(start_moment().msecsTo(at)) / MS_PER_DAY;
}

QDateTime TimelineDateModel::content_x_to_datetime(double content_x) const
{
    // NaN and both infinities map to the start of the range. This must come before the clamp,
    // which would let NaN through to the rounding.
    double days = std::isfinite(content_x) ? content_x : 0.0;
    days = std::clamp(days, -MAX_DAYS, MAX_DAYS);
    return start_moment().addMSecs(std::llround(days * MS_PER_DAY));
}

QDateTime TimelineDateModel::clamp_datetime(const QDateTime& moment) const
{
    const QDateTime lo = start_moment();
    // The upper limit is 00:00 of the end day, the moment at content x total_days(), so a later
    // time on that day is brought back to midnight.
    const QDateTime hi = naive(m_end);
    const QDateTime at = moment.timeSpec() == Qt::UTC ? moment : naive(moment.date(), moment.time());
    if (at < lo)
        return lo;
    if (at > hi)
        return hi;
    return at;
}

QString TimelineDateModel::year_label() const { return QString::number(m_start.year()); }

QVariantMap TimelineDateModel::to_dict() const
{
    return {{QStringLiteral("start"), m_start.toString(Qt::ISODate)},
            {QStringLiteral("end"), m_end.toString(Qt::ISODate)}};
}

std::optional<TimelineDateModel> TimelineDateModel::from_dict(const QVariantMap& record)
{
    const QDate start = iso_date(record.value(QStringLiteral("start")));
    const QDate end = iso_date(record.value(QStringLiteral("end")));
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return TimelineDateModel(start, end);
}
