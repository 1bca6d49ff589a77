#pragma once

// What the flag timeline journeys share: a timeline drawn with its tool,
// its stored flags, and the double-click that opens its editor.
#include "user_driver.h"

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>
#include <QTest>
#include <QVariantMap>

#include <vector>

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

// The stored flags of timeline `id`, read through the journey's own connection.
inline std::vector<QVariantMap> stored_flags(const CaseFile& file, const QString& id)
{
    return file.objects(QStringLiteral("object_type = 'Flag' AND parent_id = '%1'").arg(id));
}

// A double-click in the timeline away from its axis and flags, as a user
// opens its editor; the caller waits for what it expects to open.
inline void double_click_timeline(GlobalStageCanvas* view, const FlagTimelineItem* line)
{
    const QPoint inside = view->mapFromScene(line->mapToScene(QPointF(line->frame().width() * 0.85, 30)));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, inside);
}

} // namespace user
