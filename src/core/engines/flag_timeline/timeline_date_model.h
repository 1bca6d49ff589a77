#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// The date range of a flag timeline and the conversion between calendar time
// and content x: days counted from the range's start at 00:00, the fraction
// being the time of day (0.5 is noon). Date-times are naive: they carry no
// zone and are kept as UTC values so that no daylight-saving gap or overlap
// bends the arithmetic. Content x outside the range is representable; the
// model never clamps it.
class TimelineDateModel
{
public:
    // 26 October 1985 at 01:20: where a new timeline's anchor flag stands.
    static QDateTime default_anchor_moment() { return naive(QDate(1985, 10, 26), QTime(1, 20)); }
    static constexpr int DEFAULT_HALF_SPAN_DAYS = 6;

    // An end earlier than the start is swapped with it.
    TimelineDateModel(const QDate& start, const QDate& end);

    // Six days either side of the anchor moment's day.
    static TimelineDateModel default_model();

    const QDate& start() const { return m_start; }
    const QDate& end() const { return m_end; }
    int total_days() const;

    double date_to_content_x(const QDate& date) const;
    QDate content_x_to_date(double content_x) const;
    QDate clamp_date(const QDate& date) const;
    double datetime_to_content_x(const QDateTime& moment) const;
    // Rounded to the millisecond, the finest step a QDateTime holds.
    QDateTime content_x_to_datetime(double content_x) const;
    QDateTime clamp_datetime(const QDateTime& moment) const;
    // The year of the start, also when the range runs into later years.
    QString year_label() const;

    // {"start": "YYYY-MM-DD", "end": "YYYY-MM-DD"}.
    QVariantMap to_dict() const;
    // None unless both keys hold valid ISO dates.
    static std::optional<TimelineDateModel> from_dict(const QVariantMap& record);

    // A naive date-time at the given day and time.
    static QDateTime naive(const QDate& date, const QTime& time = QTime(0, 0));

    bool operator==(const TimelineDateModel& other) const = default;

private:
    QDateTime start_moment() const { return naive(m_start); }

    QDate m_start;
    QDate m_end;
};
