/*
 * Lays out three captions in a row, left and right at the edges and one between them. The
 * constructor makes the labels, and set_texts() replaces all three texts together.
 */
#include "ui/widgets/start_screen/capacity_legend.h"

#include "ui/widgets/start_screen/start_screen_look.h"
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
    // Looping over the members' addresses gives each label the same parent and sheet.
    for (QLabel** label : {&m_left, &m_centre, &m_right}) {
        *label = new QLabel(this);
        start_screen::set_sheet((*label), sheet);
    }
    m_right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_left);
    row->addStretch(1);
    row->addWidget(m_centre);
    row->addStretch(1);
    row->addWidget(m_right);
}

void CapacityLegend::set_texts(const QString& left, const QString& centre, const QString& right)
{
    m_left->setText(left);
    m_centre->setText(centre);
    m_right->setText(right);
    // The stretches on both sides remain when the centre is hidden, so the outer captions keep
    // their edges.
    m_centre->setVisible(!centre.isEmpty());
}

} // namespace start_screen
