#pragma once

#include "core/engines/designation/designation_color.h"
#include "core/engines/designation/intervals.h"

#include <QList>
#include <QVariantMap>

#include <optional>

// The courtroom reel in page:line: which stretches of each deposition play
// once rulings, sealing, add-backs and overlaps are taken into account.
// Rows are the columns of the designations and objections tables.
namespace qh::designation {

struct PlaySegment
{
    QString source_id;
    int start_page = 0;
    int start_line = 0;
    int end_page = 0;
    int end_line = 0;
    std::set<QString> owners;
    QString color;
    qint64 start_trim_ms = 0;
    qint64 end_trim_ms = 0;
    bool operator==(const PlaySegment&) const = default;
};

struct PlayPolicy
{
    bool include_reserved = false;
    bool exclude_sealed = true;
    bool merge_overlaps = true;
};

namespace playlist {

inline constexpr PlayPolicy DEFAULT_POLICY{};

QList<PlaySegment> derive(const QList<QVariantMap>& designations, const QList<QVariantMap>& objections = {},
                          const std::optional<PlayPolicy>& policy = {},
                          const std::optional<color::Scheme>& scheme = {});

QList<OwnedRange> overlaps_in(const QList<QVariantMap>& designations, const std::optional<PlayPolicy>& policy = {});

} // namespace playlist
} // namespace qh::designation
