/*
 * Fills a ribbon page from the first flag among the items it is given. populate binds that flag to
 * the part controls, which hold the page's only reference to it; flag() and refresh() read it back
 * from there. Without a flag the name group is hidden, and the swatches keep their last colours.
 */
#include "ui/widgets/flag_timeline/flag_page.h"

#include "core/flag_timeline/flag_item.h"
#include "core/managers/color_picker_manager.h"
#include "core/runtime/translation.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/flag_timeline/flag_part_controls.h"
#include "ui/widgets/ribbon/menu_group.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

FlagPage::FlagPage(ApplyTargetProvider provider, FocusModeColorPick* swatches, QWidget* parent)
    : RibbonPage(std::move(provider), parent), m_swatches(swatches)
{
    QHBoxLayout* row = build_row_layout(this);
    m_name = new QLabel(this);
    m_name->setStyleSheet(QStringLiteral("color:#888; font-size:11px;"));
    m_group = new QWidget(this);
    build_group_layout(m_group, qh::tr("Flag"), {m_name}, QMargins(8, 0, 8, 0), GROUP_V_SPACING);
    m_group->hide();
    row->addWidget(m_group);
    // The swatches are optional; when given, they become the page's child and are deleted with it.
    if (m_swatches) {
        m_swatches->setParent(this);
        row->addWidget(m_swatches, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    m_parts = new FlagPartControls(this);
    row->addWidget(m_parts, 0, Qt::AlignTop);
    row->addStretch(1);
}

FlagItem* FlagPage::flag() const { return m_parts->flag(); }

// The pair, the flag's name under its label (shown once filled) and the
// part's labelled groups, one row.
int FlagPage::declared_height(QWidget* host)
{
    return row_page_height(std::max(FocusModeColorPick::height_in(host), group_height(host)));
}

void FlagPage::populate(const QList<CanvasObjectItem*>& items)
{
    // Each item that is no flag sets this back to null, so it is null after the loop unless a flag
    // ended it.
    FlagItem* flag = nullptr;
    for (CanvasObjectItem* item : items)
        if ((flag = as_flag_item(item)))
            break;
    m_parts->bind(flag);
    if (!flag) {
        m_name->clear();
        m_group->hide();
        return;
    }
    const QString name = flag->display_name();
    m_name->setText(name.isEmpty() ? qh::tr("(unnamed flag)") : name);
    m_group->show();
    if (!m_swatches)
        return;
    const ColorPickerManager::ItemColors colours = ColorPickerManager::get_item_colors(flag);
    // A colour the flag does not report leaves its swatch as it was.
    if (colours.fill)
        m_swatches->set_fill_color(*colours.fill);
    if (colours.line)
        m_swatches->set_line_color(*colours.line);
    const std::optional<FlagPartId> part = flag->selected_part();
    // True for a header or a body row; a footer, or no selected part, turns text mode off.
    m_swatches->set_text_mode(part && (part->kind == FlagPartKind::Header || part->is_body()));
}

void FlagPage::refresh()
{
    // Null once the flag is deleted, which empties the page.
    FlagItem* bound = flag();
    populate(bound ? QList<CanvasObjectItem*>{bound} : QList<CanvasObjectItem*>{});
}
