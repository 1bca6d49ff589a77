/*
 * Hosts a flow layout and passes its height-for-width answer on through both the size policy and
 * the overrides. The size hint instead measures the items as one unwrapped row.
 */
#include "ui/widgets/layouts/flow_bar.h"

#include "ui/widgets/layouts/flow_layout.h"

#include <QSizePolicy>

#include <algorithm>

FlowBar::FlowBar(QWidget* parent, int h_spacing, int v_spacing, const QMargins& margins) : QWidget(parent)
{
    flow = new FlowLayout(this, h_spacing, v_spacing);
    flow->setContentsMargins(margins);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QWidget* FlowBar::add(QWidget* widget)
{
    flow->addWidget(widget);
    return widget;
}

bool FlowBar::hasHeightForWidth() const { return true; }

int FlowBar::heightForWidth(int width) const { return flow->heightForWidth(width); }

QSize FlowBar::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (int i = 0; i < flow->count(); ++i) {
        const QLayoutItem* item = flow->itemAt(i);
        if (FlowLayout::is_explicitly_hidden(item))
            continue;
        const QSize size = FlowLayout::preferred_size(item);
        // Each visible item brings its spacing, the last included: widths 30 and 40 at spacing 4
        // give 78, which the row of 74 fits into.
        width += size.width() + flow->horizontal_spacing();
        height = std::max(height, size.height());
    }
    const QMargins m = flow->contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}
