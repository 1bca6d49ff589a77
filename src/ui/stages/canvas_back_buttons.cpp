/*
 * Builds the arrow button shown over the canvas and its three variants, which differ only in their
 * tooltip. The button starts hidden, so its owner has to show it and call place_top_left() to put
 * it in the corner above its sibling widgets.
 */
#include "ui/stages/canvas_back_buttons.h"

#include "core/runtime/translation.h"

CanvasBackButton::CanvasBackButton(const QString& tooltip, QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("canvas_back_button"));
    setText(QStringLiteral("\u2190"));
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    // The style sheet's 18 px radius is half of this size, which makes the button a full circle;
    // change both together.
    setFixedSize(36, 36);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: rgba(0, 0, 0, 40);"
                                 " color: rgba(255, 255, 255, 210); font-size: 20px; padding-bottom: 2px; }"
                                 " QToolButton:hover { background: rgba(0, 0, 0, 110); }"));
    hide();
}

void CanvasBackButton::place_top_left()
{
    move(MARGIN, MARGIN);
    raise();
}

MapBackButton::MapBackButton(QWidget* parent) : CanvasBackButton(qh::tr("Exit Map Editor  (Esc)"), parent) {}

TranscriptBackButton::TranscriptBackButton(QWidget* parent)
    : CanvasBackButton(qh::tr("Exit Transcript Editor  (Esc)"), parent)
{
}

FlagTimelineBackButton::FlagTimelineBackButton(QWidget* parent)
    : CanvasBackButton(qh::tr("Exit Flag Timeline  (Esc)"), parent)
{
}
