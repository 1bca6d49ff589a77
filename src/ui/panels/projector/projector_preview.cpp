/*
 * Paints a small copy of the projector picture from stored state: the setters keep a value and ask
 * for a repaint, and paintEvent combines those values with the frame held by the fader.
 */
#include "ui/panels/projector/projector_preview.h"

#include "core/engines/presentation/frame_geometry.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_window.h"

#include <QPainter>

ProjectorPreview::ProjectorPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("projector_preview"));
    setMinimumSize(160, 90);
    frame_fader = new FrameFader(this);
}

void ProjectorPreview::set_blank(bool on)
{
    blank = on;
    update();
}

void ProjectorPreview::set_on_air(bool on)
{
    if (on == on_air)
        return;
    on_air = on;
    update();
}

void ProjectorPreview::set_caption(const CaptionState& state)
{
    caption = state;
    update();
}

void ProjectorPreview::set_caption_style(const CaptionStyle& new_style)
{
    style = new_style;
    update();
}

void ProjectorPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A miniature of the courtroom picture, captions included.
    paint_projector_picture(painter, rect(), *frame_fader, blank, caption, style,
                            frame_geometry::DEFAULT_OUTPUT_SIZE.height());
    if (on_air) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(QStringLiteral("#FF1744")), ON_AIR_BORDER_PX));
        // The 3 px pen is centred on the outline, so the rectangle is drawn in by one. At a width
        // of 160 the lines run at x = 1 and x = 158 and cover pixels 0 to 2 and 157 to 159.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}
