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

} // namespace

QString resolve(const QString& party, const QString& designation_type, const QString& objection_status,
                const Scheme& scheme, const QString& category)
{
    if (scheme.isEmpty())
        return {};

    if (!category.isEmpty()) {
        QList<const QVariantMap*> group;
        for (const QVariantMap& rule : scheme) {
            if (has_category(rule) && text_of(rule, "category") == category)
                group.append(&rule);
        }
        const QString c = pick(group);
        if (!c.isEmpty())
            return c;
    }

    const QString any = QStringLiteral("*");
    const QString tiers[4][3] = {
        {party, designation_type, objection_status},
        {party, designation_type, any},
        {party, any, any},
        {any, any, any},
    };
    for (const auto& tier : tiers) {
        QList<const QVariantMap*> candidates;
        for (const QVariantMap& rule : scheme) {
            if (has_category(rule))
                continue;
            if (text_of(rule, "party") == tier[0] && text_of(rule, "designation_type") == tier[1] &&
                star_if_empty(text_of(rule, "objection_status")) == tier[2])
                candidates.append(&rule);
        }
        const QString c = pick(candidates);
        if (!c.isEmpty())
            return c;
    }
    return {};
}

QString for_row(const QVariantMap& row, const Scheme& scheme)
{
    QString c;
    if (!scheme.isEmpty())
        c = resolve(text_of(row, "party"), text_of(row, "designation_type"), text_of(row, "objection_status"), scheme,
                    text_of(row, "category"));
    if (c.isEmpty())
        c = text_of(row, "color");
    if (c.isEmpty())
        c = QString::fromLatin1(FALLBACK);
    return c;
}

} // namespace qh::designation::color
