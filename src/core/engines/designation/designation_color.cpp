#include "core/engines/designation/designation_color.h"

#include <algorithm>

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

bool matches(const QString& rule_value, const QString& value)
{
    return rule_value == QLatin1String("*") || rule_value == value;
}

// Rules not scoped to a group whose every field is "*" or the row's value,
// from the most specific (fewest "*") down to `least` non-"*" fields; within
// one level the lowest ord decides, and an empty colour there gives the
// next level its turn.
QString by_specificity(const QString& party, const QString& designation_type, const QString& objection_status,
                       const Scheme& scheme, int least)
{
    for (int level = 3; level >= least; --level) {
        QList<const QVariantMap*> candidates;
        for (const QVariantMap& rule : scheme) {
            if (has_category(rule))
                continue;
            const QString p = star_if_empty(text_of(rule, "party"));
            const QString t = star_if_empty(text_of(rule, "designation_type"));
            const QString o = star_if_empty(text_of(rule, "objection_status"));
            const int specific = int(p != QLatin1String("*")) + int(t != QLatin1String("*")) +
                int(o != QLatin1String("*"));
            if (specific == level && matches(p, party) && matches(t, designation_type) && matches(o, objection_status))
                candidates.append(&rule);
        }
        const QString c = pick(candidates);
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
    return by_specificity(party, designation_type, objection_status, scheme, 0);
}

QString for_row(const QVariantMap& row, const Scheme& scheme)
{
    const QString party = text_of(row, "party");
    const QString type = text_of(row, "designation_type");
    const QString status = text_of(row, "objection_status");
    // A stored colour beats only the catch-all rule.
    QString c = group_colour(scheme, text_of(row, "category"));
    if (c.isEmpty())
        c = by_specificity(party, type, status, scheme, 1);
    if (c.isEmpty())
        c = text_of(row, "color");
    if (c.isEmpty())
        c = by_specificity(party, type, status, scheme, 0);
    if (c.isEmpty())
        c = QString::fromLatin1(FALLBACK);
    return c;
}

} // namespace qh::designation::color
