#include "ui/panels/diagnostics/corner_banner.h"

#include <QEvent>
#include <QHBoxLayout>

CornerBanner::CornerBanner(QWidget* parent) : QFrame(parent), m_row(new QHBoxLayout(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_row->setContentsMargins(12, 8, 8, 8);
    if (parent)
        parent->installEventFilter(this);
}

bool CornerBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

void CornerBanner::place()
{
    adjustSize();
    if (QWidget* p = parentWidget())
        move(p->width() - width() - MARGIN, p->height() - height() - MARGIN);
    raise();
}
