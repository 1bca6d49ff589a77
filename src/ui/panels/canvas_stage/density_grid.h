#pragma once

#include "core/engines/palette/palette_plan.h"

#include <QWidget>

#include <optional>

class FlowLayout;

// The annotation tools grid: a flow of identical tiles that a palette can
// ask for its height at a width and switch between full and compact.
class DensityGrid : public QWidget, public palette_plan::DensityHost
{
    Q_OBJECT

public:
    explicit DensityGrid(QWidget* parent = nullptr, int h_spacing = 10, int v_spacing = 3,
                         const QMargins& margins = QMargins(8, 2, 8, 2));

    FlowLayout* flow = nullptr;

    static constexpr int LEVELS = 2; // 0 full (labels), 1 compact
    int density_levels() const override { return LEVELS; }
    int current_density() const { return m_density; }
    void apply_density(int level) override;
    std::optional<palette_density::GridSpec> spec_for(int level) const override;
    int height_at(int width, int level) const override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    int m_density = 0;
};
