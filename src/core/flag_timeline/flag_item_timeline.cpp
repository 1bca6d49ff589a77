#include "core/flag_timeline/flag_item.h"

#include "core/flag_timeline/flag_part_editor.h"
#include "core/flag_timeline/flag_timeline_item.h"

#include <QGraphicsSceneMouseEvent>

// A flag's dealings with the timeline that holds it and with the editor of
// its parts: kept apart from its placement and storage, which both of those
// build on.

FlagTimelineItem* FlagItem::owning_timeline() const
{
    for (QGraphicsItem* up = parentItem(); up; up = up->parentItem())
        if (::is_flag_timeline(up))
            return dynamic_cast<FlagTimelineItem*>(up);
    return nullptr;
}

void FlagItem::set_render_mode(FlagRenderMode mode)
{
    if (mode != FlagRenderMode::Edit)
        if (FlagPartEditor* open = active_editor(); open && open->flag() == this)
            open->commit();
    FlagTimeLineObjectItem::set_render_mode(mode);
    // A card's rows are sized for the edit view either way; its text changes.
    update();
}

void FlagItem::relayout_timeline() const
{
    if (FlagTimelineItem* line = owning_timeline())
        line->relayout_flags();
}

void FlagItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || is_reference()) {
        FlagTimeLineObjectItem::mouseDoubleClickEvent(event);
        return;
    }
    std::optional<FlagPartId> part = part_at(event->pos());
    if (!is_editable_part(part))
        part = FlagPartId::header();
    if (begin_part_edit(this, part))
        event->accept();
    else
        FlagTimeLineObjectItem::mouseDoubleClickEvent(event);
}

std::optional<QDateTime> FlagItem::live_datetime() const
{
    const FlagTimelineItem* line = owning_timeline();
    if (!line)
        return std::nullopt;
    const QDateTime moment = line->date_model().content_x_to_datetime(m_content_x);
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}
