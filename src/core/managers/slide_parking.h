#pragma once

#include "core/managers/clone_registry.h"
#include "core/managers/z_stack.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The registries of slides not shown: each slide's very clone map and
// z-stack, kept (shared, not copied) while another slide is active, so a
// switch back finds its live objects again. Remembers the order slides were
// first parked in, which is the order lookups across slides walk.
class SlideParking
{
public:
    struct Record
    {
        std::shared_ptr<CloneRegistry> registry;
        std::shared_ptr<ZStack> z_stack;
        // The row store's connection and revision when parked; no revision
        // when the store could not tell.
        quint64 connection = 0;
        std::optional<quint64> rows_revision{};
    };

    // A slide parked again keeps its place in the order.
    void park(const QString& slide_id, Record record);
    // Null when the slide was never parked (or was forgotten).
    const Record* find(const QString& slide_id) const;
    // False when there was nothing to forget.
    bool forget(const QString& slide_id);

    bool contains(const QString& slide_id) const { return records.contains(slide_id); }
    QStringList slide_ids() const { return order; }
    // Every parked slide, in parking order.
    void for_each(const std::function<void(const Record&)>& visit) const;

private:
    QHash<QString, Record> records;
    QStringList order;
};
