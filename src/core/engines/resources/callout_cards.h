#pragma once

#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The decisions behind the Callouts page that need no widgets: grouping by
// source, section titles, citation lines and thumbnail sizes.
namespace callout_cards {

inline constexpr const char* EM_DASH = "\u2014";
inline constexpr int MIN_THUMB_BOX = 20;
inline constexpr int THUMB_SIZE = 70;
inline constexpr int THUMB_MAX_H = 130;
inline constexpr const char* DRAG_PREFIX = "callout_obj:";

struct SourceGroup
{
    std::optional<QString> source_id;
    QStringList obj_ids;
};

bool is_callout_element(const QString& element_name);
// Groups in the order of their first member; members keep their order.
QList<SourceGroup> group_by_source(const QList<QPair<QString, std::optional<QString>>>& pairs);
QString source_label(const std::optional<QString>& source_id, const std::optional<QVariantMap>& source_metadata,
                     const QString& unlinked_title);
QString citation_line(const std::optional<QVariantMap>& metadata);
QString notes_text(const std::optional<QVariantMap>& metadata);
// (0, 0) means draw nothing.
QSize thumb_target_size(int box_w, int box_h, int src_w, int src_h);
// The short form of an id the card shows.
QString short_id(const QString& object_id);

} // namespace callout_cards
