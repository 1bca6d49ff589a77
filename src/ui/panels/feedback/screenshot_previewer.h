#pragma once

#include "core/engines/feedback/screenshot_annotations.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QPainter;

namespace feedback {
// One routine paints strokes for the live preview and for the burn-in, so
// what the user sees while drawing is what ends in the image.
void paint_strokes(QPainter& painter, const QList<Stroke>& strokes, double scale, const QPointF& offset);
} // namespace feedback

// Draws pen, arrow, box and redact strokes on one screenshot. Strokes are
// kept in the image's pixels and burnt in at full resolution by flattened().
class AnnotationCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotationCanvas(const QImage& image, QWidget* parent = nullptr);

    void set_tool(feedback::AnnotationTool tool) { m_tool = tool; }
    feedback::AnnotationTool tool() const { return m_tool; }
    bool undo();
    const feedback::Annotations& annotations() const { return m_annotations; }
    QImage flattened() const;
    // The preview's fit: never enlarged, centred.
    double scale() const;
    QPointF offset() const;
    QPointF to_image(const QPointF& widget_point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    feedback::Annotations m_annotations;
    feedback::AnnotationTool m_tool = feedback::AnnotationTool::Pen;
    bool m_drawing = false;
};

// The full-size view of a feedback screenshot where it is marked and
// redacted. Done burns every stroke into the picture: no intact image with a
// box laid over it ever leaves the dialog.
class ScreenshotPreviewer : public QDialog
{
    Q_OBJECT

public:
    ScreenshotPreviewer(const QImage& image, bool from_previous_case, QWidget* parent = nullptr);

    void set_tool(feedback::AnnotationTool tool);
    bool undo();
    QByteArray result_png() const;
    AnnotationCanvas* canvas() const { return m_canvas; }

private:
    AnnotationCanvas* m_canvas = nullptr;
    QButtonGroup* m_tools = nullptr;
};
