/*
 * Turns designation and objection rows into the segments that play. derive drops sealed rows, cuts
 * out what rulings remove, splits the remaining pieces into completeness and other designations,
 * then puts them in order, merges them if the policy says so and adds colours. overlaps_in applies
 * the same sealing rule but looks at the full designated ranges and ignores objections. The
 * helpers at the top read loosely typed table columns and settle on defaults, so a bad value does
 * not throw.
 */
#include "core/engines/designation/playlist.h"

#include "core/engines/designation/designation_keys.h"

#include <QHash>

#include <limits>

namespace qh::designation::playlist {

namespace {

std::optional<qint64> integer_of(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    qint64 n = 0;
    // Text must be a whole number after trimming: " 12 " gives 12, while "12.5" gives nothing.
    if (v.typeId() == QMetaType::QString) {
        n = v.toString().trimmed().toLongLong(&ok);
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The bounds keep the cast below defined and also reject NaN, which fails both
        // comparisons. The fraction is cut off, so 12.7 gives 12.
        ok = d >= -9.0e15 && d <= 9.0e15;
        n = ok ? qint64(d) : 0;
    } else {
        n = v.toLongLong(&ok);
    }
    if (!ok)
        return std::nullopt;
    return n;
}

int page_or_line(const QVariantMap& row, const char* field)
{
    // A missing or unreadable number becomes 0, and one outside the int range is clamped to the
    // nearest limit.
    const qint64 n = integer_of(row.value(QLatin1String(field))).value_or(0);
    return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString text_of(const QVariantMap& row, const char* field) { return row.value(QLatin1String(field)).toString(); }

bool truth_of(const QVariant& v)
{
    // Text columns are judged by their wording, so "No" and " 0 " are false; other non-empty text
    // is true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !s.isEmpty() && s != QLatin1String("0") && s != QLatin1String("false") && s != QLatin1String("no");
    }
    return v.toBool();
}

bool is_sealed(const QVariantMap& row) { return truth_of(row.value(QStringLiteral("sealed"))); }

Range full_range(const QVariantMap& row)
{
    return {{page_or_line(row, "start_page"), page_or_line(row, "start_line")},
            {page_or_line(row, "end_page"), page_or_line(row, "end_line")}};
}

std::set<QString> owners_of(const QVariantMap& row)
{
    const QString party = text_of(row, "party");
    // An empty party gives no owner at all, so such a row does not count as a party when overlaps
    // are looked for.
    if (party.isEmpty())
        return {};
    return {party};
}

// All four sub-range fields present and integers, else none (the whole
// designation).
std::optional<Range> sub_range_of(const QVariantMap& obj)
{
    const char* fields[4] = {"sub_start_page", "sub_start_line", "sub_end_page", "sub_end_line"};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = integer_of(obj.value(QLatin1String(fields[i])));
        // Unlike page_or_line, nothing is defaulted or clamped here: one bad field discards the
        // whole sub-range, and derive then applies the ruling to the entire designation.
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return std::nullopt;
        v[i] = int(*n);
    }
    return Range{{v[0], v[1]}, {v[2], v[3]}};
}

} // namespace

QList<PlaySegment> derive(const QList<QVariantMap>& designations, const QList<QVariantMap>& objections,
                          const std::optional<PlayPolicy>& policy_in, const std::optional<color::Scheme>& scheme)
{
    const PlayPolicy policy = policy_in.value_or(DEFAULT_POLICY);

    // Holds pointers into objections, which stays alive and unchanged for the whole call.
    QHash<QString, QList<const QVariantMap*>> by_designation;
    for (const QVariantMap& o : objections)
        by_designation[text_of(o, "designation_id")].append(&o);

    QList<OwnedRange> base;
    QList<OwnedRange> completeness;
    for (const QVariantMap& d : designations) {
        if (policy.exclude_sealed && is_sealed(d))
            continue;
        const Range full = full_range(d);
        QList<Range> pieces{full};
        for (const QVariantMap* o : by_designation.value(text_of(d, "designation_id"))) {
            QString status = text_of(*o, "status");
            if (status.isEmpty())
                status = QString::fromLatin1(keys::OBJ_PENDING);
            // Sustained always removes. Reserved removes unless the policy includes it; with any
            // other status the lines still play.
            const bool removes = status == QLatin1String(keys::OBJ_SUSTAINED) ||
                (status == QLatin1String(keys::OBJ_RESERVED) && !policy.include_reserved);
            if (!removes)
                continue;
            const std::optional<Range> hole = sub_range_of(*o);
            // Once the whole designation is out, later objections cannot change the result.
            if (!hole) {
                pieces.clear();
                break;
            }
            // Every hole is applied to all pieces left so far. 10:1-10:20 with holes 10:5-10:6 and
            // 10:12-10:15 ends as 10:1-10:4, 10:7-10:11 and 10:16-10:20.
            QList<Range> next;
            for (const Range& p : pieces)
                next.append(intervals::subtract(p, hole));
            pieces = next;
        }

        // Only the completeness type is kept apart; every other type, and an empty one, goes into
        // base.
        QString type = text_of(d, "designation_type");
        if (type.isEmpty())
            type = QString::fromLatin1(keys::TYPE_AFFIRMATIVE);
        const qint64 start_trim = integer_of(d.value(QStringLiteral("start_trim_ms"))).value_or(0);
        const qint64 end_trim = integer_of(d.value(QStringLiteral("end_trim_ms"))).value_or(0);
        for (const Range& p : pieces) {
            // An edge cut by a hole carries no trim.
            OwnedRange r{p, owners_of(d), text_of(d, "source_id"), p.start == full.start ? start_trim : 0,
                         p.end == full.end ? end_trim : 0};
            (type == QLatin1String(keys::TYPE_COMPLETENESS) ? completeness : base).append(r);
        }
    }

    QList<OwnedRange> ordered;
    // Each list is merged by itself and then the combination once more, so that lines in both
    // lists play once. Without merging, overlapping ranges stay as separate segments and their
    // lines repeat.
    if (policy.merge_overlaps)
        ordered = intervals::merge(intervals::interleave(intervals::merge(base), intervals::merge(completeness)));
    else
        ordered = intervals::interleave(base, completeness);

    QList<PlaySegment> out;
    out.reserve(ordered.size());
    for (const OwnedRange& r : ordered) {
        QString c;
        if (scheme) {
            // A merged segment can have several owners; the first in text order decides the
            // colour. Type and status are fixed, so neither add-backs nor objections change it.
            // Without a scheme the colour stays empty.
            const QString first_owner = r.owners.empty() ? QString() : *r.owners.begin();
            c = color::resolve(first_owner, QString::fromLatin1(keys::TYPE_AFFIRMATIVE),
                               QString::fromLatin1(keys::OBJ_NONE), *scheme);
        }
        out.append({r.src, r.rng.start.page, r.rng.start.line, r.rng.end.page, r.rng.end.line, r.owners, c,
                    r.start_trim_ms, r.end_trim_ms});
    }
    return out;
}

QList<OwnedRange> overlaps_in(const QList<QVariantMap>& designations, const std::optional<PlayPolicy>& policy_in)
{
    const PlayPolicy policy = policy_in.value_or(DEFAULT_POLICY);
    QList<OwnedRange> ranges;
    for (const QVariantMap& d : designations) {
        if (policy.exclude_sealed && is_sealed(d))
            continue;
        // Trims are left at zero because only the designated lines are compared.
        ranges.append({full_range(d), owners_of(d), text_of(d, "source_id"), 0, 0});
    }
    return intervals::find_overlaps(ranges);
}

} // namespace qh::designation::playlist
