/*
 * Lays out a fixed-size tile, a plus picture above a worded bar, and turns left clicks and drops
 * into signals; adding or moving slides is left to the receivers. Drags are filtered by MIME
 * format on enter and on move. The theme callback and the mouse enter and leave events meet in
 * style_text, which colours the words from the stored face and the hover state.
 */
#include "ui/panels/presentation_timeline/add_slide_placeholder.h"

#include "core/runtime/translation.h"
#include "ui/panels/presentation_timeline/slide_tile_face.h"
#include "ui/panels/presentation_timeline/timeline_mime.h"
#include "ui/widgets/icons/dynamic_icon_generator.h"
#include "ui/widgets/theme/centre_look.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

AddSlidePlaceholder::AddSlidePlaceholder(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AddSlidePlaceholder"));
    setFixedSize(160, 112);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 2, 1, 1);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);

    plus_label = new QLabel(this);
    plus_label->setObjectName(QStringLiteral("PlusLabel"));
    plus_label->setFixedSize(152, 86);
    plus_label->setAlignment(Qt::AlignCenter);
    plus_label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    layout->addWidget(plus_label, 0, Qt::AlignHCenter);

    bottom_bar = new QFrame(this);
    bottom_bar->setObjectName(QStringLiteral("BottomBar"));
    bottom_bar->setFixedSize(152, 22);
    auto* bar_layout = new QHBoxLayout(bottom_bar);
    bar_layout->setContentsMargins(0, 0, 0, 0);
    add_slide_text = new QLabel(qh::tr("Add Slide"), bottom_bar);
    add_slide_text->setObjectName(QStringLiteral("AddSlideText"));
    add_slide_text->setAlignment(Qt::AlignCenter);
    bar_layout->addWidget(add_slide_text);
    layout->addWidget(bottom_bar, 0, Qt::AlignHCenter);

    update_icon();
    // The tile and its bar follow the theme like the slide tiles'.
    centre_look::follow(this, [this](bool light) {
        // Stored before style_text runs, because that reads it; the other way round the words
        // would keep the previous theme's colour.
        m_light_face = light;
        bottom_bar->setStyleSheet(QStringLiteral("QFrame#BottomBar { background: %1; border: none;"
                                                 " border-bottom-left-radius: 4px; border-bottom-right-radius: 4px; }")
                                      .arg(slide_tile_face(light).bar.name()));
        // A theme change under the mouse must keep the hover colour, as no new enter event follows
        // it.
        style_text(underMouse());
        // The object name in the selectors keeps the dashed border off the children: labels and
        // the bar are QFrames too, and a bare QFrame rule would reach them. Both borders are 2px
        // wide, so hovering does not shift the content.
        setStyleSheet(
            light ? QStringLiteral("QFrame#AddSlidePlaceholder { background: #e2e5e9; border: 2px dashed #b8bdc4;"
                                   " border-radius: 6px; }"
                                   " QFrame#AddSlidePlaceholder:hover { background: #d8dbe0;"
                                   " border: 2px solid #9aa0a8; }")
                  : QStringLiteral("QFrame#AddSlidePlaceholder { background: #2a2a2a; border: 2px dashed #444;"
                                   " border-radius: 6px; }"
                                   " QFrame#AddSlidePlaceholder:hover { background: #333; border: 2px solid #666; }"));
    });
}

// The argument is never read: the glyph takes the generator's current colour, so passing red
// changes nothing.
void AddSlidePlaceholder::update_icon(const QColor&)
{
    const QIcon icon = get_tool_icon(QStringLiteral("highlight_frame"), DynamicIconGenerator::current_color(),
                                     QStringLiteral("+"));
    plus_label->setPixmap(icon.pixmap(ICON_EDGE, ICON_EDGE));
}

void AddSlidePlaceholder::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Focus moves before the signal, so slots run with it already requested. The base handler
        // still uses this tile afterwards: a slot that removes the tile must use deleteLater, not
        // delete.
        setFocus(Qt::MouseFocusReason);
        emit clicked();
    }
    QFrame::mousePressEvent(event);
}

// Only the presence of the format is checked; the payload is not read here.
void AddSlidePlaceholder::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(timeline_mime::ITEM_MODEL_MIME)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Qt asks again as the drag moves, so the test must agree with dragEnterEvent for a release to
// arrive as a drop.
void AddSlidePlaceholder::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(QLatin1String(timeline_mime::ITEM_MODEL_MIME)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The event is lent for the length of the call: slots must be connected directly, as a queued one
// would get a dangling pointer.
void AddSlidePlaceholder::dropEvent(QDropEvent* event) { emit dropped(event); }

void AddSlidePlaceholder::enterEvent(QEnterEvent* event)
{
    style_text(true);
    QFrame::enterEvent(event);
}

// Moving onto a child label sends no leave event to the tile, so the words stay highlighted across
// its whole area.
void AddSlidePlaceholder::leaveEvent(QEvent* event)
{
    style_text(false);
    QFrame::leaveEvent(event);
}

void AddSlidePlaceholder::style_text(bool hovered)
{
    add_slide_text->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold; font-size: 11px; background: transparent;")
            .arg((hovered ? slide_tile_face(m_light_face).hover_words : slide_tile_face(m_light_face).quiet_words)
                     .name()));
}
