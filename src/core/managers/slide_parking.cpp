/*
 * Stores slide records in a hash, with a separate list for their order.
 */
#include "core/managers/slide_parking.h"

#include <utility>

void SlideParking::park(const QString& slide_id, Record record)
{
    // Only a new id joins the order, while the record is always replaced. Pointers from find must
    // not be kept across this insert, which may move the entries.
    if (!records.contains(slide_id))
        order.append(slide_id);
    records.insert(slide_id, std::move(record));
}

const SlideParking::Record* SlideParking::find(const QString& slide_id) const
{
    const auto it = records.constFind(slide_id);
    return it == records.constEnd() ? nullptr : &it.value();
}

bool SlideParking::forget(const QString& slide_id)
{
    if (!records.remove(slide_id))
        return false;
    order.removeAll(slide_id);
    return true;
}

void SlideParking::for_each(const std::function<void(const Record&)>& visit) const
{
    for (const QString& id : order)
        if (const Record* record = find(id))
            visit(*record);
}
