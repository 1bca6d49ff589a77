/*
 * Lets the user draw on a screenshot and turns the result into PNG bytes. The canvas converts
 * mouse positions to image pixels and stores them as strokes, so resizing the dialog does not
 * shift what was drawn. The same paint routine serves the scaled preview and the full-size output,
 * differing just in scale and offset. The dialog adds the tool buttons, undo and Done around the
 * canvas. Its caller fetches the picture with result_png(), which burns the strokes into a copy
 * made at that moment.
 */
#include "ui/panels/feedback/screenshot_previewer.h"

#include "core/runtime/translation.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace feedback {

// Maps each point as offset + point * scale. At scale 0.5 and offset (20, 10), the image point
// (100, 60) is painted at (70, 40). Strokes are painted in list order, so ink drawn after a
// redaction shows on top of it.
void paint_strokes(QPainter& painter, const QList<Stroke>& strokes, double scale, const QPointF& offset)
{
    const QColor ink(230, 40, 40);
    for (const Stroke& stroke : strokes) {
        // The shapes below read points[0] and points[1] directly and depend on this test to turn
        // away strokes that are too short.
        if (!stroke.is_drawable())
            continue;
        QList<QPointF> points;
        for (const QPointF& p : stroke.points)
            points.append(offset + p * scale);
        if (is_redaction(stroke.tool)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            // A drag up or to the left gives a negative width or height, and normalized() swaps
            // the corners to make a proper rectangle.
            painter.drawRect(QRectF(points[0], points[1]).normalized());
            continue;
        }
        painter.setPen(QPen(ink, std::max(1.0, STROKE_WIDTH * scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        switch (stroke.tool) {
        case AnnotationTool::Rect:
            painter.drawRect(QRectF(points[0], points[1]).normalized());
            break;
        case AnnotationTool::Arrow: {
            const QLineF shaft(points[0], points[1]);
            painter.drawLine(shaft);
            // A shaft shorter than one pixel has no useful direction, so it gets no barbs.
            if (shaft.length() < 1)
                break;
            // The head stops shrinking at scale 0.4 so that it stays visible in a small preview:
            // at 0.25 it is still drawn at 0.4 of ARROW_HEAD.
            const double head = ARROW_HEAD * std::max(scale, 0.4);
            for (const double turn : {ARROW_BARB_DEGREES, -ARROW_BARB_DEGREES}) {
                // Adding 180 turns the shaft's angle back towards its start, and turn spreads the
                // two barbs to either side. fromPolar() starts at the origin, so the barb is then
                // moved to the tip.
                QLineF barb = QLineF::fromPolar(head, shaft.angle() + 180 + turn);
                barb.translate(points[1]);
                painter.drawLine(barb);
            }
            break;
        }
        default:
            painter.drawPolyline(points.constData(), int(points.size()));
        }
    }
}

} // namespace feedback

AnnotationCanvas::AnnotationCanvas(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image)
{
    setObjectName(QStringLiteral("feedback_annotation_canvas"));
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::CrossCursor);
}

// The tighter side decides the fit. A 1920 x 1080 image in a 960 x 600 widget gives min(0.5, 0.56,
// 1.0) = 0.5, and offset() then leaves 30 pixels above and below. A null image returns 1.0 to
// avoid dividing by zero.
double AnnotationCanvas::scale() const
{
    if (m_image.isNull())
        return 1.0;
    return std::min({double(width()) / m_image.width(), double(height()) / m_image.height(), 1.0});
}

QPointF AnnotationCanvas::offset() const
{
    const double s = scale();
    return {(width() - m_image.width() * s) / 2.0, (height() - m_image.height() * s) / 2.0};
}

// Reverses the mapping used for painting. With that same fit, the widget point (480, 300) becomes
// (960, 540). Clamping holds a drag that leaves the picture at its edge.
QPointF AnnotationCanvas::to_image(const QPointF& widget_point) const
{
    const QPointF p = (widget_point - offset()) / scale();
    return {std::clamp(p.x(), 0.0, double(m_image.width())), std::clamp(p.y(), 0.0, double(m_image.height()))};
}

bool AnnotationCanvas::undo()
{
    const bool went = m_annotations.undo();
    update();
    return went;
}

QImage AnnotationCanvas::flattened() const
{
    QImage copy = m_image.convertToFormat(QImage::Format_ARGB32);
    if (m_annotations.count() > 0) {
        QPainter painter(&copy);
        painter.setRenderHint(QPainter::Antialiasing);
        feedback::paint_strokes(painter, m_annotations.strokes(), 1.0, QPointF());
    }
    return copy;
}

void AnnotationCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(24, 26, 30));
    if (m_image.isNull())
        return;
    const double s = scale();
    painter.drawImage(QRectF(offset(), QSizeF(m_image.size()) * s), m_image);
    feedback::paint_strokes(painter, m_annotations.strokes(), s, offset());
}

void AnnotationCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = to_image(event->position());
    feedback::Stroke* stroke = m_annotations.begin(m_tool, p.x(), p.y());
    // Two-point tools get their second point at the press, so the stroke has both ends before the
    // mouse moves.
    if (feedback::is_two_point(m_tool))
        stroke->add_point(p.x(), p.y());
    m_drawing = true;
    update();
}

void AnnotationCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drawing)
        return;
    const QPointF p = to_image(event->position());
    // There may be no stroke left to extend, for example if an undo emptied the list during the
    // drag.
    if (feedback::Stroke* stroke = m_annotations.last())
        stroke->add_point(p.x(), p.y());
    update();
}

void AnnotationCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drawing) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_drawing = false;
    m_annotations.commit();
    update();
}

ScreenshotPreviewer::ScreenshotPreviewer(const QImage& image, bool from_previous_case, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("feedback_previewer"));
    setWindowTitle(qh::tr("Screenshot"));
    setModal(true);
    resize(900, 640);
    auto* column = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    const struct
    {
        feedback::AnnotationTool tool;
        const char* text;
    } buttons[] = {{feedback::AnnotationTool::Pen, QT_TRANSLATE_NOOP("QuillHarbor", "Pen")},
                   {feedback::AnnotationTool::Arrow, QT_TRANSLATE_NOOP("QuillHarbor", "Arrow")},
                   {feedback::AnnotationTool::Rect, QT_TRANSLATE_NOOP("QuillHarbor", "Box")},
                   {feedback::AnnotationTool::Redact, QT_TRANSLATE_NOOP("QuillHarbor", "Redact")}};
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(this);
        button->setText(qh::tr(entry.text));
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("feedback_tool_") + feedback::tool_key(entry.tool));
        if (feedback::is_redaction(entry.tool))
            button->setToolTip(qh::tr("Cover something permanently. This cannot be undone after you press Done."));
        // The enum value doubles as the button id. The idClicked handler casts it back to a tool,
        // and set_tool() uses it to find the button.
        m_tools->addButton(button, int(entry.tool));
        toolbar->addWidget(button);
    }
    // Checking a button from code does not emit idClicked, so the canvas is not told. The two
    // agree at the start because the canvas also begins with the pen.
    m_tools->button(int(feedback::AnnotationTool::Pen))->setChecked(true);
    toolbar->addSpacing(12);
    auto* undo_button = new QPushButton(qh::tr("Undo"), this);
    undo_button->setObjectName(QStringLiteral("feedback_undo_stroke"));
    toolbar->addWidget(undo_button);
    toolbar->addStretch(1);
    column->addLayout(toolbar);
    if (from_previous_case) {
        auto* badge = new QLabel(qh::tr("This screenshot is from a previous case."), this);
        badge->setObjectName(QStringLiteral("feedback_previewer_badge"));
        badge->setStyleSheet(QStringLiteral("color: #d8a13a;"));
        column->addWidget(badge);
    }
    m_canvas = new AnnotationCanvas(image, this);
    column->addWidget(m_canvas, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    box->addButton(qh::tr("Done"), QDialogButtonBox::AcceptRole);
    column->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(undo_button, &QPushButton::clicked, this, &ScreenshotPreviewer::undo);
    connect(m_tools, &QButtonGroup::idClicked, this,
            [this](int id) { m_canvas->set_tool(feedback::AnnotationTool(id)); });
}

// Both sides are set by hand, since setChecked() does not reach the canvas through idClicked.
void ScreenshotPreviewer::set_tool(feedback::AnnotationTool tool)
{
    m_canvas->set_tool(tool);
    if (QAbstractButton* button = m_tools->button(int(tool)))
        button->setChecked(true);
}

bool ScreenshotPreviewer::undo() { return m_canvas->undo(); }

// Reads the strokes as they are now, whether or not Done was pressed, so the caller must check the
// dialog's result itself. A null image cannot be saved and leaves the array empty.
QByteArray ScreenshotPreviewer::result_png() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_canvas->flattened().save(&buffer, "PNG");
    return bytes;
}
