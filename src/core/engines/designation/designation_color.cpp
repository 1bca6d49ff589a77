#include "core/engines/designation/designation_color.h"

#include <algorithm>
#include <array>

namespace qh::designation::color {

namespace {

QString text_of(const QVariantMap& row, const char* field) { return row.value(QLatin1String(field)).toString(); }

QString star_if_empty(const QString& value) { return value.isEmpty() ? QStringLiteral("*") : value; }

bool has_category(const QVariantMap& rule)
{
    const QString c = text_of(rule, "category");
    return !c.isEmpty() && c != QLatin1String("*");
}

// The first candidate by ord (scheme order on ties) decides, even when its
// colour is empty; the tier then gives nothing.
QString pick(QList<const QVariantMap*> candidates)
{
    if (candidates.isEmpty())
        return {};
    std::stable_sort(candidates.begin(), candidates.end(), [](const QVariantMap* a, const QVariantMap* b) {
        return a->value(QStringLiteral("ord")).toLongLong() < b->value(QStringLiteral("ord")).toLongLong();
    });
    return text_of(*candidates.first(), "color");
}

// The rules not scoped to a group that equal (party, type, status) field by
// field. Party and type compare exactly, so an empty rule party matches
// only a designation without one; an empty rule status reads as "*".
QString tier(const QString& party, const QString& designation_type, const QString& objection_status,
             const Scheme& scheme)
{
    QList<const QVariantMap*> candidates;
    for (const QVariantMap& rule : scheme) {
        if (has_category(rule))
            continue;
        if (text_of(rule, "party") == party && text_of(rule, "designation_type") == designation_type &&
            star_if_empty(text_of(rule, "objection_status")) == objection_status)
            candidates.append(&rule);
    }
    return pick(candidates);
}

// Four tiers, most specific first: the row's own status, any status, any
// type, and the catch-all. A rule whose party is "*" therefore matches only
// as the catch-all; the first tier that gives a colour decides.
QString by_tiers(const QString& party, const QString& designation_type, const QString& objection_status,
                 const Scheme& scheme)
{
    const QString star = QStringLiteral("*");
    const std::array<std::array<QString, 3>, 4> tiers{{{party, designation_type, star_if_empty(objection_status)},
                                                       {party, designation_type, star},
                                                       {party, star, star},
                                                       {star, star, star}}};
    for (const auto& t : tiers) {
        const QString c = tier(t[0], t[1], t[2], scheme);
        if (!c.isEmpty())
            return c;
    }
    return {};
}

QString group_colour(const Scheme& scheme, const QString& category)
{
    if (category.isEmpty())
        return {};
    QList<const QVariantMap*> group;
    for (const QVariantMap& rule : scheme) {
        if (has_category(rule) && text_of(rule, "category") == category)
            group.append(&rule);
    }
    return pick(group);
}

} // namespace

QString resolve(const QString& party, const QString& designation_type, const QString& objection_status,
                const Scheme& scheme, const QString& category)
{
    if (scheme.isEmpty())
        return {};

    const QString grouped = group_colour(scheme, category);
    if (!grouped.isEmpty())
        return grouped;
    return by_tiers(party, designation_type, objection_status, scheme);
}

QString for_row(const QVariantMap& row, const Scheme& scheme)
{
    // The scheme decides, its catch-all included; the row's stored colour
    // only when no rule gives one.
    QString c = resolve(text_of(row, "party"), text_of(row, "designation_type"), text_of(row, "objection_status"),
                        scheme, text_of(row, "category"));
    if (c.isEmpty())
        c = text_of(row, "color");
    if (c.isEmpty())
        c = QString::fromLatin1(FALLBACK);
    return c;
}

} // namespace qh::designation::color
