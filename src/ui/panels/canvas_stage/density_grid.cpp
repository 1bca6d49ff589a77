/*
 * Lays tool tiles out in a flow and switches them between a full form with group labels and a
 * compact one without. It can also work out the height either form needs at a given width, without
 * changing what is shown. Heights come from spec_for, which reduces the tiles to one uniform size;
 * when that fails, the flow layout measures itself.
 */
#include "ui/panels/canvas_stage/density_grid.h"

#include "ui/widgets/layouts/flow_layout.h"

#include <QLabel>

#include <algorithm>

namespace {

QList<QLabel*> tile_labels(QWidget* tile) { return tile->findChildren<QLabel*>(QStringLiteral("CanvasGroupLabel")); }

} // namespace

DensityGrid::DensityGrid(QWidget* parent, int h_spacing, int v_spacing, const QMargins& margins) : QWidget(parent)
{
    flow = new FlowLayout(this, h_spacing, v_spacing);
    flow->setContentsMargins(margins);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DensityGrid::apply_density(int level)
{
    // Out-of-range levels are pulled to the nearest valid one, so 5 becomes 1 and -1 becomes 0.
    level = std::clamp(level, 0, LEVELS - 1);
    if (level == m_density)
        return;
    m_density = level;
    for (int i = 0; i < flow->count(); ++i) {
        QWidget* tile = flow->itemAt(i)->widget();
        if (!tile)
            continue;
        for (QLabel* label : tile_labels(tile)) {
            if (level == 1) {
                // Hiding the label would lose the group's name, so controls without a tooltip take
                // it over. Existing tooltips are kept.
                for (QWidget* control : tile->findChildren<QWidget*>()) {
                    if (control != label && qobject_cast<QLabel*>(control) == nullptr && control->toolTip().isEmpty())
                        control->setToolTip(label->text());
                }
                label->hide();
            } else {
                label->show();
            }
        }
    }
    updateGeometry();
}

std::optional<palette_density::GridSpec> DensityGrid::spec_for(int level) const
{
    QList<int> widths;
    int tallest = 0;
    for (int i = 0; i < flow->count(); ++i) {
        QWidget* tile = flow->itemAt(i)->widget();
        // isHidden is true only for tiles hidden explicitly, so a grid not yet on screen can still
        // be measured.
        if (!tile || tile->isHidden())
            continue;
        const QSize hint = tile->sizeHint();
        int height = hint.height();
        // A label and the gap below it come and go with the level.
        const int gap = tile->layout() ? std::max(0, tile->layout()->spacing()) : 0;
        // The hint reflects the current level, so asking for the other one adds or removes the
        // label's share: 60 high with a 14 label and gap 2 gives 44 compact.
        if (level == 1 && m_density == 0) {
            for (QLabel* label : tile_labels(tile))
                height -= label->sizeHint().height() + gap;
        } else if (level == 0 && m_density == 1) {
            for (QLabel* label : tile_labels(tile))
                height += label->sizeHint().height() + gap;
        }
        widths.append(std::clamp(hint.width(), tile->minimumWidth(), tile->maximumWidth()));
        tallest = std::max(tallest, height);
    }
    if (widths.isEmpty() || !palette_density::fits_uniformly(widths))
        return std::nullopt;
    const QMargins m = flow->contentsMargins();
    palette_density::GridSpec spec;
    spec.count = static_cast<int>(widths.size());
    spec.tile_w = widths.first();
    spec.tile_h = tallest;
    spec.h_spacing = flow->horizontal_spacing();
    spec.v_spacing = flow->vertical_spacing();
    spec.margin_w = m.left() + m.right();
    spec.margin_h = m.top() + m.bottom();
    return spec;
}

int DensityGrid::height_at(int width, int level) const
{
    // -1 means no uniform grid exists, which heightForWidth takes as its cue to ask the flow.
    const auto spec = spec_for(level);
    return spec ? palette_density::height_at(*spec, width) : -1;
}

int DensityGrid::heightForWidth(int width) const
{
    const int height = height_at(width, m_density);
    return height >= 0 ? height : flow->heightForWidth(width);
}
