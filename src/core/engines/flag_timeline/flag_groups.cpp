/*
 * Keeps an ordered list of flag groups and converts it to and from stored records. The position in
 * the vector is the real order: the constructor and the edits that can shift positions call
 * renumber(), which rewrites the order fields to match. Removing, renaming, recolouring and
 * reordering find a group by id and return a copy of it, or nullopt when the id is unknown.
 * from_list() is all or nothing: one unreadable record rejects the whole list.
 */
#include "core/engines/flag_timeline/flag_groups.h"

#include "core/engines/color/palette.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. A text must be a whole number
// once trimmed: " 3 " gives 3, "3.5" gives none.
std::optional<int> whole_number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The bound keeps the value within a 32-bit int, as the cast below is undefined for a
        // double that does not fit.
        if (!std::isfinite(d) || std::abs(d) > 1.0e9)
            return std::nullopt;
        return static_cast<int>(std::trunc(d));
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString mint_flag_group_id()
{
    // Takes the first 12 of the 32 hex digits that Id128 gives without dashes, so an id has 16
    // characters.
    return QStringLiteral("grp_") + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
}

QVariantMap FlagGroup::to_dict() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("color"), color},
            {QStringLiteral("order"), order}};
}

std::optional<FlagGroup> FlagGroup::from_dict(const QVariantMap& record)
{
    FlagGroup g;
    const QVariant id = record.value(QStringLiteral("id"));
    // A record without an id gets a fresh one on each read, so reading it twice gives two
    // different ids until the group is stored again.
    g.id = id.isNull() || id.toString().isEmpty() ? mint_flag_group_id() : id.toString();
    const QVariant name = record.value(QStringLiteral("name"));
    g.name = name.isNull() ? QString() : name.toString();
    const QVariant color = record.value(QStringLiteral("color"));
    g.color = color.isNull() ? qh::color::cycling(0) : color.toString();
    const QVariant order = record.value(QStringLiteral("order"));
    // A null or missing order counts as 0, while one that is present but unreadable rejects the
    // record.
    if (order.isNull()) {
        g.order = 0;
    } else {
        const std::optional<int> n = whole_number(order);
        if (!n)
            return std::nullopt;
        g.order = *n;
    }
    return g;
}

FlagGroupSet::FlagGroupSet(std::vector<FlagGroup> groups) : m_groups(std::move(groups)) { renumber(); }

void FlagGroupSet::renumber()
{
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i].order = static_cast<int>(i);
}

// Takes the first match if ids repeat. The pointer leads into the vector and holds only until
// groups are added, removed or moved.
FlagGroup* FlagGroupSet::find(const QString& id)
{
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&id](const FlagGroup& g) { return g.id == id; });
    return it == m_groups.end() ? nullptr : &*it;
}

// The cast only lends const callers the same search; find() itself changes nothing.
const FlagGroup* FlagGroupSet::by_id(const QString& id) const { return const_cast<FlagGroupSet*>(this)->find(id); }

const FlagGroup& FlagGroupSet::add(const QString& name, const std::optional<QString>& color,
                                   const std::optional<QString>& id)
{
    FlagGroup g;
    g.id = id && !id->isEmpty() ? *id : mint_flag_group_id();
    g.name = name;
    // Read before the push, so size() is the index the new group will get: the third group takes
    // cycling(2).
    g.color = color ? *color : qh::color::cycling(size());
    m_groups.push_back(std::move(g));
    renumber();
    // The reference holds only until the list is next changed.
    return m_groups.back();
}

// The given sequence wins and the order fields that came with the groups are overwritten;
// from_list() is the one that sorts by them.
void FlagGroupSet::replace_all(std::vector<FlagGroup> groups)
{
    m_groups = std::move(groups);
    renumber();
}

std::optional<FlagGroup> FlagGroupSet::remove(const QString& id)
{
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&id](const FlagGroup& g) { return g.id == id; });
    if (it == m_groups.end())
        return std::nullopt;
    // Copied first, because erase() moves later groups into this place.
    FlagGroup removed = *it;
    m_groups.erase(it);
    renumber();
    return removed;
}

std::optional<FlagGroup> FlagGroupSet::rename(const QString& id, const QString& name)
{
    FlagGroup* g = find(id);
    if (!g)
        return std::nullopt;
    g->name = name;
    return *g;
}

std::optional<FlagGroup> FlagGroupSet::recolor(const QString& id, const QString& color)
{
    FlagGroup* g = find(id);
    if (!g)
        return std::nullopt;
    g->color = color;
    return *g;
}

std::optional<FlagGroup> FlagGroupSet::reorder(const QString& id, int new_index)
{
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&id](const FlagGroup& g) { return g.id == id; });
    if (it == m_groups.end())
        return std::nullopt;
    FlagGroup moved = *it;
    m_groups.erase(it);
    // The index counts positions after the removal. Moving A to 2 in A, B, C leaves B, C with size
    // 2, and inserting at 2 gives B, C, A. Values out of range go to the nearest end, so -5 puts
    // the group first.
    const int index = std::clamp(new_index, 0, size());
    m_groups.insert(m_groups.begin() + index, moved);
    renumber();
    // Read back from the list, since moved still carries the old order number.
    return m_groups[static_cast<std::size_t>(index)];
}

QStringList FlagGroupSet::ids() const
{
    QStringList out;
    for (const FlagGroup& g : m_groups)
        out.append(g.id);
    return out;
}

QVariantList FlagGroupSet::to_list() const
{
    QVariantList out;
    for (const FlagGroup& g : m_groups)
        out.append(g.to_dict());
    return out;
}

std::optional<FlagGroupSet> FlagGroupSet::from_list(const QVariantList& records)
{
    std::vector<FlagGroup> groups;
    for (const QVariant& r : records) {
        // Without this test toMap() would turn a foreign value into an empty map, and from_dict()
        // would make a nameless group of it.
        if (r.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        std::optional<FlagGroup> g = FlagGroup::from_dict(r.toMap());
        if (!g)
            return std::nullopt;
        groups.push_back(std::move(*g));
    }
    // Stable, so groups with equal order keep their stored sequence. Orders 5, 0, 5 put the second
    // record first and then the two fives as they came; the constructor renumbers them 0, 1, 2.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const FlagGroup& a, const FlagGroup& b) { return a.order < b.order; });
    return FlagGroupSet(std::move(groups));
}
