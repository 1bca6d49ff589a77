#include "ui/widgets/start_screen/capacity_legend.h"

#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QHBoxLayout>
#include <QLabel>

namespace start_screen {

CapacityLegend::CapacityLegend(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(8);
    const QString sheet =
        QStringLiteral("color: %1; font-size: 11px; background: transparent;").arg(QString::fromLatin1(TEXT_MUTED));
    for (QLabel** label : {&_left, &_centre, &_right}) {
        *label = new QLabel(this);
        (*label)->setStyleSheet(sheet);
    }
    _right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(_left);
    row->addStretch(1);
    row->addWidget(_centre);
    row->addStretch(1);
    row->addWidget(_right);
}

void CapacityLegend::set_texts(const QString& left, const QString& centre, const QString& right)
{
    _left->setText(left);
    _centre->setText(centre);
    _right->setText(right);
    _centre->setVisible(!centre.isEmpty());
}

} // namespace start_screen
