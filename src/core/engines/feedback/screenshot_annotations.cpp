/*
 * Collects strokes as a list whose last element is the one being drawn. A drag runs begin, then
 * add_point, then commit, which keeps the stroke only if it is drawable. Undo works on the same
 * tail, so it removes the newest stroke.
 */
#include "core/engines/feedback/screenshot_annotations.h"

#include <cmath>

namespace feedback {

QString tool_key(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::Pen:
        return QStringLiteral("pen");
    case AnnotationTool::Arrow:
        return QStringLiteral("arrow");
    case AnnotationTool::Rect:
        return QStringLiteral("rect");
    case AnnotationTool::Redact:
        return QStringLiteral("redact");
    }
    return {};
}

bool is_redaction(AnnotationTool tool) { return tool == AnnotationTool::Redact; }

bool is_two_point(AnnotationTool tool) { return tool != AnnotationTool::Pen; }

void Stroke::add_point(double x, double y)
{
    // The second point is appended once and then overwritten on each move, so a drag of any length
    // ends as start and current corner.
    if (is_two_point(tool) && points.size() >= 2)
        points[1] = QPointF(x, y);
    else
        points.append(QPointF(x, y));
}

bool Stroke::is_drawable() const
{
    if (points.size() < 2)
        return false;
    if (!is_two_point(tool))
        return true;
    return std::abs(points[1].x() - points[0].x()) >= 1.0 && std::abs(points[1].y() - points[0].y()) >= 1.0;
}

QRectF Stroke::bounds() const
{
    if (points.isEmpty())
        return {};
    // Seeded from a real point, so a drag up and left still gives ordered edges: (30,40) to (10,5)
    // has left 10, top 5.
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

Stroke* Annotations::begin(AnnotationTool tool, double x, double y)
{
    m_strokes.append(Stroke{tool, {QPointF(x, y)}});
    // Points into the list, so appending or removing a stroke can invalidate it.
    return &m_strokes.last();
}

bool Annotations::commit()
{
    if (m_strokes.isEmpty())
        return false;
    if (!m_strokes.last().is_drawable()) {
        m_strokes.removeLast();
        return false;
    }
    return true;
}

bool Annotations::undo()
{
    if (m_strokes.isEmpty())
        return false;
    m_strokes.removeLast();
    return true;
}

} // namespace feedback
