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
    _full_text = text;
    _kept = std::clamp<qsizetype>(kept, 0, text.size());
    setToolTip(text);
    update();
}

void ElidingLabel::set_error_state(bool error)
{
    _error = error;
    update();
}

QFont ElidingLabel::_paint_font() const
{
    QFont f = font();
    if (_error)
        f.setBold(true);
    return f;
}

QString ElidingLabel::elided_text(int width) const
{
    const QFontMetrics metrics(_paint_font());
    const int available = qMax(0, width - 4);
    if (_kept == 0)
        return metrics.elidedText(_full_text, Qt::ElideLeft, available);
    const QString head = _full_text.left(_kept);
    const int head_width = metrics.horizontalAdvance(head);
    if (head_width >= available)
        return metrics.elidedText(head, Qt::ElideRight, available);
    return head + metrics.elidedText(_full_text.mid(_kept), Qt::ElideLeft, available - head_width);
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(_paint_font());
    painter.setPen(_error ? ERROR_COLOR : palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, elided_text(width()));
}
