#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// Strokes drawn on a feedback screenshot, in the image's own pixels, so they
// land where the user put them whatever scale the preview had.
namespace feedback {

enum class AnnotationTool { Pen, Arrow, Rect, Redact };

// Toolbar order.
inline constexpr AnnotationTool TOOLS[] = {AnnotationTool::Pen, AnnotationTool::Arrow, AnnotationTool::Rect,
                                           AnnotationTool::Redact};
inline constexpr double STROKE_WIDTH = 3.0;
inline constexpr double ARROW_HEAD = 14.0;
inline constexpr double ARROW_BARB_DEGREES = 28.0;

QString tool_key(AnnotationTool tool);
// The one place that decides whether a tool hides content.
bool is_redaction(AnnotationTool tool);
bool is_two_point(AnnotationTool tool);

struct Stroke
{
    AnnotationTool tool = AnnotationTool::Pen;
    QList<QPointF> points;

    // A two-point tool holding two points moves its second corner.
    void add_point(double x, double y);
    bool is_drawable() const;
    // Left, top, right, bottom of the points; all 0 without points.
    QRectF bounds() const;
};

class Annotations
{
public:
    // Starts a stroke holding one point.
    Stroke* begin(AnnotationTool tool, double x, double y);
    // Drops the last stroke when it is not drawable; whether it stayed.
    bool commit();
    bool undo();
    void clear() { m_strokes.clear(); }
    int count() const { return int(m_strokes.size()); }
    const QList<Stroke>& strokes() const { return m_strokes; }
    Stroke* last() { return m_strokes.isEmpty() ? nullptr : &m_strokes.last(); }

private:
    QList<Stroke> m_strokes;
};

} // namespace feedback
