/*
 * Hands out the smallest free number for a scope and type, remembering what it gave. The first
 * request for a pair reads the numbers in use through the seed function; later ones rely on the
 * stored set alone, until reset makes the next request seed again.
 */
#include "core/canvas/identity/display_number_allocator.h"

#include "core/canvas/identity/display_label.h"

DisplayNumberAllocator::DisplayNumberAllocator(SeedFunction seed) : m_seed(std::move(seed)) {}

int DisplayNumberAllocator::allocate(const QString& scope, const QString& type_name)
{
    const QPair<QString, QString> key(scope, type_name);
    auto it = m_reserved.find(key);
    if (it == m_reserved.end()) {
        QSet<int> numbers;
        if (m_seed) {
            for (const QVariant& value : m_seed(scope, type_name)) {
                if (const auto n = ordinal_of(value))
                    numbers.insert(*n);
            }
        }
        it = m_reserved.insert(key, numbers);
    }
    const int number = next_number(*it);
    // From {1, 3} two calls give 2 and then 4.
    it->insert(number);
    return number;
}

void DisplayNumberAllocator::reset() { m_reserved.clear(); }

QSet<int> DisplayNumberAllocator::reserved_for(const QString& scope, const QString& type_name) const
{
    return m_reserved.value(QPair<QString, QString>(scope, type_name));
}
