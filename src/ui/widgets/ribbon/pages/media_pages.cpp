#include "ui/widgets/ribbon/pages/media_pages.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/managers/color_picker_manager.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/translation.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

ImagePage::ImagePage(ApplyTargetProvider provider, FocusModeColorPick* swatches, ImageFocusModeBar* bar,
                     ModeManager* modes, QWidget* parent)
    : RibbonPage(std::move(provider), parent),
      m_swatches(swatches),
      m_bar(bar ? bar : new ImageFocusModeBar),
      m_modes(modes)
{
    setObjectName(QStringLiteral("ImagePage"));
    trim_bar();
    m_bar->native_switch->setObjectName(QStringLiteral("ribbon_image_native"));
    m_bar->annotations_switch->setObjectName(QStringLiteral("ribbon_image_annotations"));
    // Only a picture with an edited version (white removal) can switch.
    m_bar->native_switch->setToolTip(qh::tr("Show the native file instead of the edited version"));
    show_native_available(false);
    show_annotations_available(false);
    fit_bar();
    QHBoxLayout* row = build_row_layout(this);
    if (m_swatches)
        row->addWidget(m_swatches);
    row->addWidget(m_bar);
    row->addStretch(1);
    // The bar shows the native or the edited version itself; all of the
    // picture's annotations go to the case document as one step.
    connect(m_bar->annotations_switch, &ToggleSliderSwitch::toggled, m_bar,
            [bar = m_bar](bool on) { bar->toggle_annotations(on); });
}

// The bar as a row of the page: its two switches alone, on the page's own
// background, its words in the theme's colour (the bar's own are light for
// its dark band and would not read on the light theme).
void ImagePage::trim_bar()
{
    m_bar->setParent(this);
    m_bar->set_color_picker_visible(false);
    m_bar->row1->setFixedHeight(0);
    m_bar->row1->hide();
    m_bar->exit_button_area->hide();
    if (auto* container = m_bar->findChild<QFrame*>(QStringLiteral("focus_toolbar_container")))
        container->setStyleSheet(
            QStringLiteral("QFrame#focus_toolbar_container { background: transparent; border: none; }"));
    m_bar->row2->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    for (QLabel* label : m_bar->row2->findChildren<QLabel*>())
        label->setStyleSheet(QString());
    pin_natural_width(m_bar);
}

// Its rows flow to the width they are given: the row is given its switches
// on one line, measured as the window's style draws them (a switch saying
// "(None)" is wider).
void ImagePage::fit_bar()
{
    m_bar->ensurePolished();
    QLayout* line = m_bar->row2->layout();
    const QMargins margins = line->contentsMargins();
    int width = margins.left() + margins.right();
    for (int i = 0; i < line->count(); ++i)
        if (QLayoutItem* item = line->itemAt(i); item && item->sizeHint().width() > 0)
            width += item->sizeHint().width() + line->spacing();
    m_bar->setFixedWidth(width);
    m_bar->setFixedHeight(m_bar->heightForWidth(width));
}

ToggleSliderSwitch* ImagePage::native_switch() const { return m_bar->native_switch; }

ToggleSliderSwitch* ImagePage::annotations_switch() const { return m_bar->annotations_switch; }

void ImagePage::show_native_available(bool available)
{
    m_bar->native_switch->set_ui_enabled(available);
    unavailable_control::set_available(m_bar->native_switch, available,
                                       qh::tr("This picture has no edited version: the native file is what shows."));
}

void ImagePage::show_annotations_available(bool available)
{
    m_bar->annotations_switch->set_ui_enabled(available);
    unavailable_control::set_available(m_bar->annotations_switch, available,
                                       qh::tr("Nothing is drawn on this picture yet: no annotations to show or hide."));
}

// The pair and the Image group, one row.
int ImagePage::declared_height(QWidget* host)
{
    return row_page_height(std::max(FocusModeColorPick::height_in(host), group_height(host)));
}

void ImagePage::populate(const QList<CanvasObjectItem*>& items)
{
    if (items.isEmpty() || !items.first())
        return;
    m_bound = items.first();
    m_bar->set_focused_item(m_bound);
    // An undo or another view may show or hide them: the switch follows.
    for (const QMetaObject::Connection& c : std::as_const(m_watched))
        disconnect(c);
    m_watched.clear();
    for (QGraphicsItem* child : m_bound->childItems())
        if (auto* object = dynamic_cast<CanvasObjectItem*>(child); object && object->is_annotation())
            m_watched << connect(object, &QGraphicsObject::visibleChanged, m_bar,
                                 [bar = m_bar] { bar->refresh_switch_state(); });
    // The bar enables a switch only with something to switch; off, it says
    // why, and shows the picture as it is (native, nothing to show).
    const auto* versions = dynamic_cast<const TwoVersionItem*>(m_bound.data());
    const bool has_edit = versions && versions->has_edit();
    show_native_available(has_edit);
    if (!has_edit) {
        const QSignalBlocker block(m_bar->native_switch);
        m_bar->native_switch->setChecked(true);
    }
    const bool has_annotations = m_bar->annotations_switch->isEnabled();
    show_annotations_available(has_annotations);
    if (!has_annotations) {
        const QSignalBlocker block(m_bar->annotations_switch);
        m_bar->annotations_switch->setChecked(false);
    }
    fit_bar();
    if (!m_swatches)
        return;
    const std::optional<ApplicationMode> mode = m_modes ? std::optional(m_modes->current_mode()) : std::nullopt;
    const QString subtype = m_modes ? m_modes->current_subtype().value_or(QString()) : QString();
    const color_support::Support support = ColorPickerManager::get_color_support(m_bound, mode, subtype);
    m_swatches->set_no_fill_mode(!support.fill);
    m_swatches->set_no_line_mode(!support.line);
}

PdfPage::PdfPage(ApplyTargetProvider provider, PDFFocusModeBar* bar, std::function<void()> show_exhibit_sticker,
                 QWidget* parent)
    : RibbonPage(std::move(provider), parent), m_show_sticker(std::move(show_exhibit_sticker)), m_bar(bar)
{
    setObjectName(QStringLiteral("PdfPage"));
    auto* row = m_row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->setAlignment(Qt::AlignTop);
    if (m_bar) {
        // Shown while a page is in focus, the only time it acts. Its rows
        // flow, so it takes the width left rather than its narrowest hint.
        // Its Bates drop-down stamps the page in focus.
        m_bar->hide();
        row->addWidget(m_bar, 0, Qt::AlignTop);
    }
    m_sticker = new QPushButton(qh::tr("Exhibit Sticker"), this);
    m_sticker->setObjectName(QStringLiteral("ribbon_exhibit_sticker"));
    if (!m_show_sticker)
        unavailable_control::mark(m_sticker, qh::tr("Exhibit Sticker Viewer"));
    row->addWidget(m_sticker, 0, Qt::AlignTop);
    row->addStretch(1);
    connect(m_sticker, &QPushButton::clicked, this, [this] {
        if (m_show_sticker)
            m_show_sticker();
    });
}

void PdfPage::populate(const QList<CanvasObjectItem*>& items)
{
    if (m_bar) {
        const bool in_focus = !apply_targets().isEmpty();
        m_bar->setVisible(in_focus);
        m_row->setStretchFactor(m_bar, in_focus ? 1 : 0);
        m_row->setStretch(m_row->count() - 1, in_focus ? 0 : 1);
    }
    if (items.isEmpty())
        return;
    m_bound = items.first();
    if (m_bar)
        m_bar->set_focused_item(m_bound);
}
