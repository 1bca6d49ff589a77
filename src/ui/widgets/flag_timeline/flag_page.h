#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

class FlagItem;
class FlagPartControls;
class FocusModeColorPick;
class QLabel;

// The flag's contextual page: the Line and Fill pair and the controls of
// the flag part the user picked, under the flag's name. Bound to the first
// flag it is filled with; it keeps nothing else.
class FlagPage : public RibbonPage
{
    Q_OBJECT

public:
    FlagPage(ApplyTargetProvider provider, FocusModeColorPick* swatches, QWidget* parent = nullptr);

    void populate(const QList<CanvasObjectItem*>& items) override;
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);
    // Populates again with the bound flag (or nothing).
    void refresh();

    FlagItem* flag() const;
    FocusModeColorPick* swatches() const { return m_swatches; }
    FlagPartControls* part_controls() const { return m_parts; }
    QLabel* name_label() const { return m_name; }
    QWidget* flag_group() const { return m_group; }

private:
    FocusModeColorPick* m_swatches = nullptr;
    FlagPartControls* m_parts = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_group = nullptr;
};
