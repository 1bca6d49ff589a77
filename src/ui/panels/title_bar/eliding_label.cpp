#include "ui/panels/title_bar/eliding_label.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const QColor ERROR_COLOR(0xe7, 0x4c, 0x3c);
}

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setProperty("is_drag_area", true);
}

void ElidingLabel::setFullText(const QString& text)
{
    _full_text = text;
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
    return QFontMetrics(_paint_font()).elidedText(_full_text, Qt::ElideLeft, qMax(0, width - 4));
}

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(_paint_font());
    painter.setPen(_error ? ERROR_COLOR : palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, elided_text(width()));
}
