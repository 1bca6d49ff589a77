#include "core/canvas/identity/display_number_allocator.h"

#include "core/canvas/identity/display_label.h"

DisplayNumberAllocator::DisplayNumberAllocator(SeedFunction seed) : _seed(std::move(seed)) {}

int DisplayNumberAllocator::allocate(const QString& scope, const QString& type_name)
{
    const QPair<QString, QString> key(scope, type_name);
    auto it = _reserved.find(key);
    if (it == _reserved.end()) {
        QSet<int> numbers;
        if (_seed) {
            for (const QVariant& value : _seed(scope, type_name)) {
                if (const auto n = ordinal_of(value))
                    numbers.insert(*n);
            }
        }
        it = _reserved.insert(key, numbers);
    }
    const int number = next_number(*it);
    it->insert(number);
    return number;
}

void DisplayNumberAllocator::reset() { _reserved.clear(); }

QSet<int> DisplayNumberAllocator::reserved_for(const QString& scope, const QString& type_name) const
{
    return _reserved.value(QPair<QString, QString>(scope, type_name));
}
