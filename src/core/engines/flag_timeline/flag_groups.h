#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

// A named, coloured bucket that says what a flag means. A flag is in at most
// one group; the groups of a case order its swimlanes, colour its legend and
// filter what a timeline shows.
struct FlagGroup
{
    QString id; // "grp_" and 12 hex digits
    QString name;
    QString color; // "#RRGGBB"
    int order = 0; // the group's index in its set

    // {"id", "name", "color", "order"}.
    QVariantMap to_dict() const;
    // A missing name reads as empty, a missing colour as the first palette
    // colour, a missing id as a new one, a missing order as 0; none when the
    // record is unreadable (an order that is not a whole number).
    static std::optional<FlagGroup> from_dict(const QVariantMap& record);

    bool operator==(const FlagGroup& other) const = default;
};

// "grp_" and the first 12 hex digits of a random UUID.
QString mint_flag_group_id();

// The ordered groups of a case; display order is list order, and after
// every change each group's order is its index.
class FlagGroupSet
{
public:
    FlagGroupSet() = default;
    explicit FlagGroupSet(std::vector<FlagGroup> groups);

    // A new group at the end: without a colour it takes the palette entry of
    // the number of groups already there (wrapping); without an id (or with
    // an empty one) it gets a new one.
    const FlagGroup& add(const QString& name, const std::optional<QString>& color = std::nullopt,
                         const std::optional<QString>& id = std::nullopt);
    // Keeps this set object: holders see the new contents.
    void replace_all(std::vector<FlagGroup> groups);
    std::optional<FlagGroup> remove(const QString& id);
    std::optional<FlagGroup> rename(const QString& id, const QString& name);
    std::optional<FlagGroup> recolor(const QString& id, const QString& color);
    // The index is clamped to 0..the number of other groups.
    std::optional<FlagGroup> reorder(const QString& id, int new_index);
    const FlagGroup* by_id(const QString& id) const;

    int size() const { return static_cast<int>(m_groups.size()); }
    bool empty() const { return m_groups.empty(); }
    const std::vector<FlagGroup>& groups() const { return m_groups; }
    auto begin() const { return m_groups.begin(); }
    auto end() const { return m_groups.end(); }
    QStringList ids() const;

    QVariantList to_list() const;
    // Sorted by the stored order (ties keep their stored sequence) and
    // renumbered; none when a record cannot be read.
    static std::optional<FlagGroupSet> from_list(const QVariantList& records);

private:
    void renumber();
    FlagGroup* find(const QString& id);

    std::vector<FlagGroup> m_groups;
};
