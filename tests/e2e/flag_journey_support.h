#pragma once

// What the flag timeline journeys share: a timeline drawn with its tool.
#include "user_driver.h"

#include "core/canvas/flag_timeline/flag_timeline_item.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>

namespace user {

inline FlagTimelineItem* timeline_on(GlobalStageCanvas* view, const QString& id)
{
    return dynamic_cast<FlagTimelineItem*>(find_object(view, id));
}

// Draws a 700 x 400 timeline with the Timeline tool; its id once stored and
// the tool has handed back to Select, or empty. `from_out` gets the corner
// the drag started at.
inline QString draw_timeline(QWidget* w, GlobalStageCanvas* view, const CaseFile& file, QPoint* from_out = nullptr)
{
    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Timeline"));
    if (!tool || !tool->isEnabled())
        return {};
    click(tool);
    if (!wait_for([] { return mode() == QLatin1String("flagtimeline"); }))
        return {};
    const QRectF slide = view->canvas_rect();
    const QPoint from = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.1, slide.height() * 0.1));
    const double zoom = view->transform().m11();
    drag_on_view(view, from, from + QPoint(int(700 * zoom), int(400 * zoom)));
    if (from_out)
        *from_out = from;
    const auto stored = [&] { return file.objects(QStringLiteral("object_type = 'FlagTimeline'")); };
    if (!wait_for([&] { return stored().size() == 1 && mode() == QLatin1String("select"); }))
        return {};
    return stored().front().value("object_id").toString();
}

} // namespace user
