/*
 * Paints one line of text shortened to the label's width, from a string it keeps itself instead of
 * QLabel's own text. Long paths lose their start, so the file name stays readable, while a leading
 * part of m_kept characters can be exempt; the whole text is in the tooltip.
 */
#include "ui/panels/title_bar/eliding_label.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
const QColor ERROR_COLOR(0xe7, 0x4c, 0x3c);
}

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) { setProperty("is_drag_area", true); }

void ElidingLabel::setFullText(const QString& text, qsizetype kept)
{
    m_full_text = text;
    m_kept = std::clamp<qsizetype>(kept, 0, text.size());
    setToolTip(text);
    update();
}

void ElidingLabel::set_error_state(bool error)
{
    m_error = error;
    update();
}

QFont ElidingLabel::paint_font() const
{
    // Used for measuring and for painting, so the wider bold text of the error state is elided to
    // fit.
    QFont f = font();
    if (m_error)
        f.setBold(true);
    return f;
}

QString ElidingLabel::elided_text(int width) const
{
    const QFontMetrics metrics(paint_font());
    const int available = qMax(0, width - 4);
    if (m_kept == 0)
        return metrics.elidedText(m_full_text, Qt::ElideLeft, available);
    const QString head = m_full_text.left(m_kept);
    const int head_width = metrics.horizontalAdvance(head);
    // When the kept part alone fills the width, it is cut at its end and the rest is dropped.
    if (head_width >= available)
        return metrics.elidedText(head, Qt::ElideRight, available);
    // With a width of 200 px, 196 are available; a head 70 px wide leaves 126 for the rest, which
    // loses its start.
    return head + metrics.elidedText(m_full_text.mid(m_kept), Qt::ElideLeft, available - head_width);
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(paint_font());
    painter.setPen(m_error ? ERROR_COLOR : palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, elided_text(width()));
}
