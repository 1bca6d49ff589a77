/*
 * Sets up a fixed-height bar coloured by its style sheet and lets the current style paint it.
 */
#include "ui/widgets/layouts/insert_indicator_line.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

InsertIndicatorLine::InsertIndicatorLine(QWidget* parent) : QFrame(parent)
{
    setFixedHeight(10);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background-color: #4CAF50; border: 1px solid #2E7D32;"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden explicitly, so showing the parent does not bring the bar up with it.
    hide();
}

void InsertIndicatorLine::paintEvent(QPaintEvent*)
{
    // The style sheet's background and border need the plain widget primitive.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
