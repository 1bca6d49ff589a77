#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>

// Hands out per-scope ordinals. Each (scope, type) pair is seeded once from
// the numbers in use; a number freed by a delete stays reserved until reset,
// so one session never names two objects alike.
class DisplayNumberAllocator
{
public:
    using SeedFunction = std::function<QVariantList(const QString& scope, const QString& type_name)>;

    explicit DisplayNumberAllocator(SeedFunction seed);

    int allocate(const QString& scope, const QString& type_name);
    void reset();
    QSet<int> reserved_for(const QString& scope, const QString& type_name) const;

private:
    SeedFunction m_seed;
    QHash<QPair<QString, QString>, QSet<int>> m_reserved;
};
