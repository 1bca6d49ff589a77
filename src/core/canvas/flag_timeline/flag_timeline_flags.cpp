#include "core/canvas/flag_timeline/flag_timeline_item.h"

#include <QPainter>

// The flags of a timeline: their layout, the dropped annotations and the
// group reconciliation.

void FlagTimelineItem::relayout_flags() {}

void FlagTimelineItem::anchor_annotations() {}

void FlagTimelineItem::reconcile_flag_groups(const QString&) {}

void FlagTimelineItem::set_flags_render_mode(FlagRenderMode, bool) {}

void FlagTimelineItem::paint_lanes(QPainter*) const {}

void FlagTimelineItem::paint_poles(QPainter*) const {}

QRectF FlagTimelineItem::content_bounds() const { return frame(); }

FlagItem* FlagTimelineItem::create_anchor_flag() { return nullptr; }
