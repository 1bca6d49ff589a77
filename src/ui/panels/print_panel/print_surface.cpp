/*
 * Wraps one PrintPanel in a column without margins or spacing, so that the panel covers the whole
 * surface and resizes with it.
 */
#include "ui/panels/print_panel/print_surface.h"

#include "ui/panels/print_panel/print_panel.h"

#include <QVBoxLayout>

PrintSurface::PrintSurface(const QString& surface_id, QWidget* parent) : QWidget(parent)
{
    setObjectName(surface_id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_panel = new PrintPanel(this);
    column->addWidget(m_panel);
}
