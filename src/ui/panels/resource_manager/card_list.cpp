/*
 * Builds the scroll area, container and column that a page fills with cards, nested so that the
 * scroll area owns the rest.
 */
#include "ui/panels/resource_manager/card_list.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

CardList make_card_list(QWidget* parent, const QString& container_name)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* container = new QWidget(scroll);
    container->setObjectName(container_name);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    // The stretch takes the spare height, keeping a few cards packed at the top.
    column->addStretch(1);
    scroll->setWidget(container);
    return {scroll, column};
}
