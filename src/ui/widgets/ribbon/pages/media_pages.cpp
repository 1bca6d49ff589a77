#include "ui/widgets/ribbon/pages/media_pages.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/canvas/object_registry.h"
#include "core/managers/color_picker_manager.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/translation.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

ImagePage::ImagePage(ApplyTargetProvider provider, FocusModeColorPick* swatches, ModeManager* modes, QWidget* parent)
    : RibbonPage(std::move(provider), parent), m_swatches(swatches), m_modes(modes)
{
    setObjectName(QStringLiteral("ImagePage"));
    m_native = new QCheckBox(qh::tr("Native"), this);
    m_native->setObjectName(QStringLiteral("ribbon_image_native"));
    m_annotations = new QCheckBox(qh::tr("Annotations"), this);
    m_annotations->setObjectName(QStringLiteral("ribbon_image_annotations"));
    for (QCheckBox* box : {m_native, m_annotations})
        box->setFixedHeight(CONTROL_H);
    // Only a picture with an edited version (white removal) can switch.
    m_native->setToolTip(qh::tr("Show the native file instead of the edited version"));
    show_native_available(false);
    show_annotations_available(false);
    auto* group = new QWidget(this);
    build_labeled_control(group, qh::tr("Image"), {m_native, m_annotations});
    pin_natural_width(group);
    QHBoxLayout* row = build_row_layout(this);
    if (m_swatches)
        row->addWidget(m_swatches);
    row->addWidget(group);
    row->addStretch(1);
    connect(m_annotations, &QCheckBox::toggled, this, &ImagePage::toggle_annotations);
    connect(m_native, &QCheckBox::toggled, this, [this](bool native) {
        if (m_bound)
            if (auto* image = dynamic_cast<TwoVersionItem*>(m_bound.data()))
                image->set_active_version(native ? QStringLiteral("native") : QStringLiteral("edited"));
    });
}

void ImagePage::show_native_available(bool available)
{
    unavailable_control::set_available(m_native, available,
                                       qh::tr("This picture has no edited version: the native file is what shows."));
}

void ImagePage::show_annotations_available(bool available)
{
    unavailable_control::set_available(m_annotations, available,
                                       qh::tr("Nothing is drawn on this picture yet: no annotations to show or hide."));
}

QList<CanvasObjectItem*> ImagePage::annotation_children() const
{
    QList<CanvasObjectItem*> found;
    if (!m_bound)
        return found;
    for (QGraphicsItem* child : m_bound->childItems())
        if (auto* object = dynamic_cast<CanvasObjectItem*>(child); object && object->is_annotation())
            found << object;
    return found;
}

void ImagePage::toggle_annotations(bool visible)
{
    // All of the picture's annotations at once, asked of the case document
    // as one step; without one they are set one by one.
    const QList<CanvasObjectItem*> children = annotation_children();
    QList<ObjectEdit> edits;
    for (CanvasObjectItem* child : children)
        if (!child->object_id().isEmpty() && child->isVisible() != visible) {
            ObjectEdit edit;
            edit.object_id = child->object_id();
            edit.section_entries[MetadataSection::Interaction] = {{QStringLiteral("is_visible"), visible}};
            edits.append(edit);
        }
    ObjectRegistry* registry = m_bound ? m_bound->registry() : nullptr;
    if (!edits.isEmpty() && registry && registry->takes_edit_requests()) {
        registry->request_edits(edits, visible ? qh::tr("Show object") : qh::tr("Hide object"));
        return;
    }
    for (CanvasObjectItem* child : children)
        child->set_visible(visible);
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
    {
        const QSignalBlocker block(m_native);
        const auto* versions = dynamic_cast<const TwoVersionItem*>(m_bound.data());
        const bool has_edit = versions && versions->has_edit();
        const QString version = versions ? versions->active_version() : QString();
        show_native_available(has_edit);
        m_native->setChecked(!has_edit || version.isEmpty() || version == QLatin1String("native"));
    }
    const QList<CanvasObjectItem*> children = annotation_children();
    {
        const QSignalBlocker block(m_annotations);
        show_annotations_available(!children.isEmpty());
        m_annotations->setChecked(
            !children.isEmpty() &&
            std::all_of(children.cbegin(), children.cend(), [](const auto* c) { return c->isVisible(); }));
    }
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
