/*
 * Builds the toolbars for a focused PDF page, picture, text box and Bates stamp, and keeps the
 * first two in step with their item. set_focused_item stores the item and re-reads the switches
 * from it; the PDF bar also does so when the annotation manager reports a change, and takes its
 * page numbers from the PDF manager. Page turns, jumps and searches leave the PDF bar as signals,
 * while the picture bar acts on the item or the matrix directly. Refreshes write sliders and
 * switches with signals blocked, so that they do not come back as user input.
 */
#include "ui/panels/focus_bars/focus_bars.h"
#include "core/kinds/object_kind.h"

#include "core/annotations/annotation_manager.h"
#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "ui/panels/focus_bars/focus_search_bar.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/default_checkbox.h"
#include "ui/widgets/buttons/unavailable_control.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QLabel* white_label(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(bold ? QStringLiteral("color: #DDD; font-weight: bold;") : QStringLiteral("color: white;"));
    return label;
}

ToggleSliderSwitch* make_switch(QWidget* parent, int width, int height, bool on)
{
    auto* s = new ToggleSliderSwitch(parent, QColor("#96DE72"), QColor("#FF0000"), QColor("#E0E8EC"), QColor("#707070"),
                                     QColor(), width, height);
    s->setFixedSize(width, height);
    s->setCheckable(true);
    s->setChecked(on);
    return s;
}

DefaultBtnDropdown* split(QWidget* parent, const QString& text)
{
    return new DefaultBtnDropdown(parent, text, {}, {}, {}, 80);
}

// Builds the Bates menu, the Lock and Hide switches and an empty run-settings
// slot; the bar places them.
BatesControls make_bates_controls(QWidget* parent, int switch_w, int switch_h, bool bold_labels)
{
    BatesControls c;
    c.bates_dropdown = split(parent, qh::tr("Bates"));
    c.apply_action = c.bates_dropdown->add_menu_action(qh::tr("Apply Bates"));
    c.remove_action = c.bates_dropdown->add_menu_action(qh::tr("Remove Bates"));
    c.reset_action = c.bates_dropdown->add_menu_action(qh::tr("Reset Bates"));
    c.batch_apply_action = c.bates_dropdown->add_menu_action(qh::tr("Batch Apply"));
    c.lock_label = white_label(qh::tr("Lock:"), parent, bold_labels);
    c.lock_switch = make_switch(parent, switch_w, switch_h, false);
    c.hide_label = white_label(qh::tr("Hide:"), parent, bold_labels);
    c.hide_switch = make_switch(parent, switch_w, switch_h, false);
    c.batch_properties = new QWidget(parent);
    c.batch_properties->setObjectName(QStringLiteral("bates_run_settings_slot"));
    new QHBoxLayout(c.batch_properties);
    c.batch_properties->layout()->setContentsMargins(0, 0, 0, 0);
    return c;
}

// No item, or an item without a container, counts as visible; only a container can say otherwise.
bool annotations_visible_flag(const CanvasObjectItem* item)
{
    const CanvasObjectContainer* c = item ? item->container() : nullptr;
    return !c || c->annotations_visible();
}

} // namespace

QList<QWidget*> BatesControls::widgets() const
{
    // The order matters: the PDF bar takes the first entry as the menu and places its own menus
    // before the rest, and the Bates bar lays its first row out in this order.
    return {bates_dropdown, lock_label, lock_switch, hide_label, hide_switch, batch_properties};
}

void BatesControls::set_visible(bool visible) const
{
    for (QWidget* w : widgets())
        if (w)
            w->setVisible(visible);
}

// ---- PDF bar ------------------------------------------------------------------------

PDFFocusModeBar::PDFFocusModeBar(QWidget* parent, PDFManager* manager, AnnotationManager* annotations,
                                 PDFPagesRegistry* pages)
    : FocusModeToolbar(parent), m_manager(manager), m_pages(pages)
{
    setObjectName(QStringLiteral("PDFFocusModeBar"));
    bates = make_bates_controls(this, 34, 18, false);
    exhibit_dropdown = split(this, qh::tr("Exhibit"));
    // Both pointers are tested when the entry is chosen, since they are set after construction.
    // m_item turns null by itself when the item is deleted; m_stamps is a plain pointer, so it
    // must be cleared through set_stamp_actions before its target goes away.
    add_exhibit_action = exhibit_dropdown->add_menu_action(qh::tr("Add Exhibit Sticker"), [this] {
        if (m_stamps && m_item)
            m_stamps->add_exhibit_sticker(m_item.data());
    });
    forms_dropdown = split(this, qh::tr("Forms"));
    form_fields_action = forms_dropdown->add_menu_action(qh::tr("Show Form Fields"));
    unavailable_control::mark(form_fields_action, qh::tr("Show Form Fields"), qh::tr("Not yet available."));
    unavailable_control::show_reasons(forms_dropdown->menu());
    const QList<QWidget*> stamp = bates.widgets();
    add_widget_to_row1(stamp.first());
    add_widget_to_row1(exhibit_dropdown);
    add_widget_to_row1(forms_dropdown);
    for (QWidget* w : stamp.mid(1))
        add_widget_to_row1(w);
    add_spacing_to_row1(20);
    search_bar = new FocusSearchBar(this);
    add_widget_to_row1(search_bar);
    add_stretch_to_row1();

    auto* nav = new QWidget(this);
    auto* nav_row = new QHBoxLayout(nav);
    nav_row->setContentsMargins(0, 0, 0, 0);
    nav_row->setSpacing(5);
    const QString step_style = QStringLiteral("QPushButton { background: #444; color: white; border-radius: 4px; }");
    prev_btn = new QPushButton(QStringLiteral("<"), nav);
    next_btn = new QPushButton(QStringLiteral(">"), nav);
    for (QPushButton* b : {prev_btn, next_btn}) {
        b->setFixedSize(30, 30);
        b->setStyleSheet(step_style);
    }
    page_slider = new QSlider(Qt::Horizontal, nav);
    page_slider->setFixedWidth(150);
    // Slider values are page indexes from 0, so 0 to 0 stands for one page until update_page_info
    // sets the real count.
    page_slider->setRange(0, 0);
    page_label = new QLabel(qh::tr("Page {cur} / {total}")
                                .replace(QStringLiteral("{cur}"), QStringLiteral("1"))
                                .replace(QStringLiteral("{total}"), QStringLiteral("1")),
                            nav);
    page_label->setStyleSheet(QStringLiteral("color: white; font-weight: bold; padding: 0 10px;"));
    nav_row->addWidget(prev_btn);
    nav_row->addWidget(page_slider);
    nav_row->addWidget(page_label);
    nav_row->addWidget(next_btn);
    add_widget_to_row2(nav);
    add_spacing_to_row2(20);
    add_widget_to_row2(white_label(qh::tr("Annotations:"), this));
    annotations_switch = make_switch(this, 40, 20, true);
    add_widget_to_row2(annotations_switch);
    all_pages_checkbox = new DefaultCheckbox(qh::tr("All Pages"), this);
    add_widget_to_row2(all_pages_checkbox);
    add_stretch_to_row2();

    // Shown once a Bates stamp is selected, see connect_to_manager.
    bates.set_visible(false);

    connect(prev_btn, &QPushButton::clicked, this, [this] { emit page_navigation_requested(-1); });
    connect(next_btn, &QPushButton::clicked, this, [this] { emit page_navigation_requested(1); });
    connect(page_slider, &QSlider::valueChanged, this, &PDFFocusModeBar::page_jump_requested);
    connect(search_bar, &FocusSearchBar::search_requested, this, &PDFFocusModeBar::search_requested);
    connect(search_bar, &FocusSearchBar::next_result, this, &PDFFocusModeBar::search_next);
    connect(search_bar, &FocusSearchBar::prev_result, this, &PDFFocusModeBar::search_prev);
    connect(search_bar, &FocusSearchBar::search_cleared, this, &PDFFocusModeBar::search_cleared);

    if (PDFManager* m = m_manager.data()) {
        connect(m, &PDFManager::page_changed, this, [this](int page) {
            if (m_manager)
                update_page_info(page, m_manager->get_total_pages());
        });
        connect(m, &PDFManager::document_changed, this, [this] {
            if (m_manager)
                update_page_info(m_manager->current_page(), m_manager->get_total_pages());
        });
        // The signals report later changes only, so the present page and count are read once here.
        update_page_info(m->current_page(), m->get_total_pages());
    }
    // Without an annotation manager the constructor ends here, so any setup that does not need one
    // belongs above this line.
    if (!annotations)
        return;
    // The reported flag is ignored: the switch depends on both the registry and the item's
    // container, so the whole state is read again. Changes to other pages are filtered out by id.
    connect(annotations, &AnnotationManager::visibility_changed, this, [this](const QString& page_id, bool) {
        if (m_item && m_item->pdf_page_id() == page_id)
            refresh_switch_state();
    });
    connect(annotations, &AnnotationManager::book_visibility_changed, this, [this](const QString& book_id, bool) {
        if (m_item && m_item->pdf_book_id() == book_id)
            refresh_switch_state();
    });
}

CanvasObjectItem* PDFFocusModeBar::focused_item() const { return m_item.data(); }

// Indexes count from 0 and the label from 1: current 0 of 12 shows "Page 1 / 12" with the slider
// at 0 of 11. The maximum goes first because a slider clamps its value: coming from 3 pages, index
// 9 would end at 2. Without the blocker either call could emit valueChanged and ask for a page
// jump.
void PDFFocusModeBar::update_page_info(int current, int total)
{
    page_label->setText(qh::tr("Page {cur} / {total}")
                            .replace(QStringLiteral("{cur}"), QString::number(current + 1))
                            .replace(QStringLiteral("{total}"), QString::number(total)));
    const QSignalBlocker block(page_slider);
    page_slider->setMaximum(total > 0 ? total - 1 : 0);
    page_slider->setValue(current);
}

void PDFFocusModeBar::set_focused_item(CanvasObjectItem* item)
{
    m_item = item;
    refresh_switch_state();
}

void PDFFocusModeBar::refresh_switch_state()
{
    CanvasObjectItem* item = m_item.data();
    if (!item || !item->is_pdf_page())
        return;
    const QString page_id = item->pdf_page_id();
    PDFPagesRegistry* registry = m_pages;
    // A page without an id, or a bar without a registry, counts as visible; the order of the tests
    // also keeps a null registry from being called.
    const bool registry_visible = page_id.isEmpty() || !registry || registry->is_annotations_visible_by_id(page_id);
    {
        const QSignalBlocker block(annotations_switch);
        // On only when registry and container agree: a page visible in the registry but hidden by
        // its container shows as off.
        annotations_switch->setChecked(registry_visible && annotations_visible_flag(item));
    }
    annotations_switch->update();
    // Looks for annotations in the scene first, and asks the PDF service about the page number
    // only when none are found there or the item has no scene. If neither finds one, the switch is
    // disabled but keeps its checked state.
    bool present = item->scene() &&
        PDFPagesRegistry::has_annotations(item->scene(), item->pdf_book_id(), page_id, item->pdf_page_num(), item);
    if (!present)
        if (PDFService* service = context().pdf_service)
            present = service->has_annotations(item->pdf_page_num());
    update_annotation_state(present);
}

void PDFFocusModeBar::connect_to_manager(SelectionManager* manager)
{
    if (!manager)
        return;
    connect(manager, &SelectionManager::selection_changed, this, [this](const QList<CanvasObjectItem*>& items) {
        // A hidden bar skips the change, so its Bates controls stay as they were until the
        // selection changes while it is shown.
        if (!isVisible())
            return;
        // The last entry of the list decides: a picture followed by a stamp shows the controls,
        // the reverse order hides them. An empty selection hides them too.
        const bool stamp = !items.isEmpty() && items.last() &&
            kinds::is_kind(items.last()->container_element_name(), kinds::ObjectKind::Bates);
        bates.set_visible(stamp);
    });
}

void PDFFocusModeBar::update_search_results(int current, int total, bool indexing)
{
    search_bar->set_result_count(current, total, indexing);
}

void PDFFocusModeBar::clear_search() { search_bar->clear_search(); }

void PDFFocusModeBar::update_annotation_state(bool has_annotations)
{
    annotations_switch->set_ui_enabled(has_annotations);
    annotations_switch->setEnabled(has_annotations);
}

// ---- image bar ------------------------------------------------------------------------

ImageFocusModeBar::ImageFocusModeBar(QWidget* parent) : FocusModeToolbar(parent)
{
    setObjectName(QStringLiteral("ImageFocusModeBar"));
    bates_dropdown = split(this, qh::tr("Bates"));
    apply_action = bates_dropdown->add_menu_action(qh::tr("Apply Bates"));
    remove_action = bates_dropdown->add_menu_action(qh::tr("Remove Bates"));
    exhibit_dropdown = split(this, qh::tr("Exhibit"));
    add_exhibit_action = exhibit_dropdown->add_menu_action(qh::tr("Add Exhibit Sticker"), [this] {
        if (m_stamps && m_item)
            m_stamps->add_exhibit_sticker(m_item.data());
    });
    forms_dropdown = split(this, qh::tr("Forms"));
    form_fields_action = forms_dropdown->add_menu_action(qh::tr("Show Form Fields"));
    form_fields_action->setEnabled(false);
    form_fields_action->setToolTip(qh::tr("Images have no form fields."));
    add_widget_to_row1(bates_dropdown);
    add_widget_to_row1(exhibit_dropdown);
    add_widget_to_row1(forms_dropdown);
    add_stretch_to_row1();

    native_label = white_label(qh::tr("Native:"), this);
    native_switch = make_switch(this, 40, 20, false);
    annotations_switch = make_switch(this, 40, 20, true);
    add_widget_to_row2(native_label);
    add_widget_to_row2(native_switch);
    add_spacing_to_row2(20);
    add_widget_to_row2(white_label(qh::tr("Annotations:"), this));
    add_widget_to_row2(annotations_switch);
    add_stretch_to_row2();

    // On picks the native version and off the edited one. An item that does not implement
    // TwoVersionItem is left alone, since this bar also serves objects other than pictures.
    connect(native_switch, &ToggleSliderSwitch::toggled, this, [this](bool on) {
        if (m_item)
            if (auto* image = dynamic_cast<TwoVersionItem*>(m_item.data()))
                image->set_active_version(on ? QStringLiteral("native") : QStringLiteral("edited"));
    });
}

CanvasObjectItem* ImageFocusModeBar::focused_item() const { return m_item.data(); }

void ImageFocusModeBar::set_focused_item(CanvasObjectItem* item)
{
    m_item = item;
    refresh_switch_state();
}

// childItems() gives direct children only, so an annotation nested inside another child is not
// found. The refresh and the toggle both work on this list.
QList<CanvasObjectItem*> ImageFocusModeBar::annotation_children() const
{
    QList<CanvasObjectItem*> out;
    if (!m_item)
        return out;
    for (QGraphicsItem* child : m_item->childItems())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(child); c && c->is_annotation())
            out.append(c);
    return out;
}

// Reads the item and does not change it. Without an item both switches are disabled and keep their
// checked state.
void ImageFocusModeBar::refresh_switch_state()
{
    if (!m_item) {
        native_switch->set_ui_enabled(false);
        annotations_switch->set_ui_enabled(false);
        return;
    }
    const auto* versions = dynamic_cast<const TwoVersionItem*>(m_item.data());
    // The native switch is usable only when there is an edited version to change to; otherwise its
    // position is left as it was.
    const bool has_edit = versions && versions->has_edit();
    native_switch->set_ui_enabled(has_edit);
    if (has_edit) {
        const QString version = versions->active_version();
        const QSignalBlocker block(native_switch);
        // An empty version name counts as native. Without the blocker the toggled handler would
        // call set_active_version on the very item being read.
        native_switch->setChecked(version.isEmpty() || version == QLatin1String("native"));
    }
    const QList<CanvasObjectItem*> children = annotation_children();
    annotations_switch->set_ui_enabled(!children.isEmpty());
    if (!children.isEmpty()) {
        // One hidden annotation is enough to turn the switch off: of three children with one
        // hidden, the result is false.
        bool all = true;
        for (CanvasObjectItem* c : children)
            all = all && c->isVisible();
        const QSignalBlocker block(annotations_switch);
        annotations_switch->setChecked(all);
    }
}

// Collects the ids that still need to change and hands them to the matrix in a single call. With
// three annotations of which one is already hidden, hiding passes two ids. Annotations without an
// id are skipped, since the matrix is addressed by id, and nothing happens without a matrix. The
// switch itself is not re-read here.
void ImageFocusModeBar::toggle_annotations(bool visible)
{
    if (!m_item)
        return;
    MatrixSlideObjects* matrix = context().matrix.data();
    // All of the picture's annotations in one step.
    QStringList ids;
    for (CanvasObjectItem* c : annotation_children())
        if (!c->object_id().isEmpty() && c->isVisible() != visible)
            ids.append(c->object_id());
    if (matrix && !ids.isEmpty())
        matrix->set_visible(ids, visible);
}

// ---- text bar -------------------------------------------------------------------------

TextFocusModeBar::TextFocusModeBar(QWidget* parent) : FocusModeToolbar(parent)
{
    setObjectName(QStringLiteral("TextFocusModeBar"));
    set_color_picker_text_mode(true);
    set_color_picker_no_fill_mode(false);
    set_color_picker_no_line_mode(true);
    properties_panel = new TextPropertiesPanel(this);
    add_widget_to_row2(properties_panel);
    add_stretch_to_row2();
    // The exit area comes from the base toolbar, so it is hidden rather than left out.
    exit_button_area->hide();
}

// ---- Bates bar ------------------------------------------------------------------------

BatesFocusModeBar::BatesFocusModeBar(QWidget* parent) : FocusModeToolbar(parent)
{
    setObjectName(QStringLiteral("BatesFocusModeBar"));
    bates = make_bates_controls(this, 40, 20, true);
    for (QWidget* w : bates.widgets())
        add_widget_to_row1(w);
    text_properties = new TextPropertiesPanel(this);
    text_properties->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    add_widget_to_row2(text_properties);
    add_stretch_to_row2();
    row2->setMinimumHeight(45);
    set_color_picker_text_mode(true);
    set_color_picker_no_line_mode(true);
    set_color_picker_no_fill_mode(false);
    // Hides each control in turn, the run-settings slot included, and leaves the row itself in
    // place; they can be shown again through the public bates member.
    bates.set_visible(false);
}
