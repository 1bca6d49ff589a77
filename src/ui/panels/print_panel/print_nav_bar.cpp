/*
 * Shows the sheet position and the zoom, and turns clicks into requests for the owner of the view.
 * The spin box holds the current sheet: the arrows only step its value, and its valueChanged
 * handler refreshes them and emits pageRequested. The owner answers through set_current and
 * set_zoom, which emit no request, so the two sides do not call each other in circles. set_total
 * has to come before set_current, which clamps to the total and does nothing while it is zero.
 */
#include "ui/panels/print_panel/print_nav_bar.h"

#include "core/runtime/translation.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <utility>

PrintNavBar::PrintNavBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintNavBar"));
    // The sheet steps on the left and the zoom at the right; in a narrow
    // preview the zoom wraps under the steps rather than squeezing its words.
    setMinimumHeight(BAR_HEIGHT_PX);
    auto* flow = new FlowLayout(this, 6, 4);
    flow->setContentsMargins(8, 4, 8, 4);
    flow->set_last_at_right(true);
    auto* sheets = new QWidget(this);
    auto* zoom = new QWidget(this);
    auto narrow = [this](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setFixedWidth(28);
        b->setToolTip(tip);
        return b;
    };

    m_previous = narrow(QStringLiteral("\u2039"), qh::tr("Previous sheet"));
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("print_nav_page"));
    m_page->setFixedWidth(64);
    m_page->setAlignment(Qt::AlignRight);
    m_page->setRange(1, 1);
    m_page->setToolTip(qh::tr("Go to sheet"));
    m_total_label = new QLabel(this);
    m_next = narrow(QStringLiteral("\u203A"), qh::tr("Next sheet"));
    m_zoom_out = narrow(QStringLiteral("\u2212"), qh::tr("Zoom out"));
    m_zoom_label = new QLabel(this);
    m_zoom_label->setAlignment(Qt::AlignCenter);
    m_zoom_label->setMinimumWidth(48);
    m_zoom_in = narrow(QStringLiteral("+"), qh::tr("Zoom in"));
    m_fit_page = new QPushButton(qh::tr("Fit page"), this);
    m_fit_page->setToolTip(qh::tr("Show the whole sheet"));
    m_fit_width = new QPushButton(qh::tr("Fit width"), this);

    for (const auto& [group, parts] :
         {std::pair{sheets, QList<QWidget*>{m_previous, m_page, m_total_label, m_next}},
          std::pair{zoom, QList<QWidget*>{m_zoom_out, m_zoom_label, m_zoom_in, m_fit_page, m_fit_width}}}) {
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (QWidget* part : parts)
            row->addWidget(part);
        // Adding the parts to a row made them children of its group, so each group wraps as one
        // piece.
        flow->addWidget(group);
    }

    connect(m_previous, &QPushButton::clicked, this, [this] { m_page->setValue(m_page->value() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_page->setValue(m_page->value() + 1); });
    connect(m_page, &QSpinBox::valueChanged, this, [this](int value) {
        update_steps();
        // Set while set_current writes the value, so that reporting a position does not ask for it
        // again.
        if (!m_writing)
            emit pageRequested(value);
    });
    // From 100% one step out gives 80% and one step in gives 125%.
    connect(m_zoom_out, &QPushButton::clicked, this, [this] { step_zoom(m_zoom / ZOOM_STEP); });
    connect(m_zoom_in, &QPushButton::clicked, this, [this] { step_zoom(m_zoom * ZOOM_STEP); });
    connect(m_fit_page, &QPushButton::clicked, this, &PrintNavBar::fitPageRequested);
    connect(m_fit_width, &QPushButton::clicked, this, &PrintNavBar::fitWidthRequested);

    set_total(0);
    set_zoom(1.0);
}

int PrintNavBar::heightForWidth(int width) const
{
    return std::max(int(BAR_HEIGHT_PX), QWidget::heightForWidth(width));
}

void PrintNavBar::set_total(int sheets)
{
    m_total = std::max(0, sheets);
    // Narrowing the range may clamp the value: the view follows it there.
    m_page->setMaximum(std::max(1, m_total));
    m_total_label->setText(qh::tr("of {total}", {{QStringLiteral("total"), m_total}}));
    const bool any = m_total > 0;
    m_previous->setEnabled(any);
    m_page->setEnabled(any);
    m_next->setEnabled(any);
    // A new total need not change the value, and then valueChanged stays silent. On sheet 3 of 3,
    // growing to 5 must still enable the next arrow.
    update_steps();
}

void PrintNavBar::set_current(int sheet)
{
    // std::clamp needs its lower bound no greater than its upper one, which a total of 0 would
    // break.
    if (m_total == 0)
        return;
    m_writing = true;
    m_page->setValue(std::clamp(sheet, 1, m_total));
    m_writing = false;
    update_steps();
}

int PrintNavBar::current() const { return m_page->value(); }

void PrintNavBar::set_zoom(double factor)
{
    m_zoom = factor;
    // Rounded for display only; a factor of 1.5625 reads 156% while m_zoom keeps the full value.
    m_zoom_label->setText(QString::number(std::lround(m_zoom * 100.0)) + QLatin1Char('%'));
}

void PrintNavBar::step_zoom(double factor)
{
    const double next = std::clamp(factor, ZOOM_MIN, ZOOM_MAX);
    // At a limit the clamp returns the limit itself, so the exact comparison holds: at 4.0 a step
    // in gives 5.0, is cut to 4.0 and asks for nothing.
    if (next == m_zoom)
        return;
    set_zoom(next);
    emit zoomRequested(next);
}

void PrintNavBar::update_steps()
{
    const int value = m_page->value();
    m_previous->setEnabled(m_total > 0 && value > 1);
    m_next->setEnabled(m_total > 0 && value < m_total);
}
