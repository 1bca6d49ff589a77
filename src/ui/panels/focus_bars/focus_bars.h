#pragma once

#include "ui/panels/focus_bars/focus_mode_toolbar.h"

#include <QList>
#include <QPointer>

class AnnotationManager;
class CanvasObjectItem;
class DefaultBtnDropdown;
class DefaultCheckbox;
class FocusSearchBar;
class PDFManager;
class PDFPagesRegistry;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class SelectionManager;
class TextPropertiesPanel;
class ToggleSliderSwitch;

// The Bates and exhibit-sticker entries of the focus bars reach the stamps
// through this: the stamp area's manager offers it, the bars only ask.
class FocusStampActions
{
public:
    virtual ~FocusStampActions() = default;
    // An exhibit sticker on the page or picture, numbered by the case.
    virtual void add_exhibit_sticker(CanvasObjectItem* target) = 0;
};

// The Bates menu, Lock and Hide switches and the run-settings slot that the
// PDF and Bates bars share. The run settings are the stamp area's widget; a
// bar holds an empty slot until it is given one.
struct BatesControls
{
    DefaultBtnDropdown* bates_dropdown = nullptr;
    QAction* apply_action = nullptr;
    QAction* remove_action = nullptr;
    QAction* reset_action = nullptr;
    QAction* batch_apply_action = nullptr;
    QLabel* lock_label = nullptr;
    ToggleSliderSwitch* lock_switch = nullptr;
    QLabel* hide_label = nullptr;
    ToggleSliderSwitch* hide_switch = nullptr;
    QWidget* batch_properties = nullptr;

    QList<QWidget*> widgets() const;
    void set_visible(bool visible) const;
};

// The bar of a PDF page in focus: page turns, search, the annotation
// switches and the stamp menus. It decides nothing about documents.
class PDFFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    // `annotations` and `pages`: the switches it shows and keeps in step.
    explicit PDFFocusModeBar(QWidget* parent = nullptr, PDFManager* manager = nullptr,
                             AnnotationManager* annotations = nullptr, PDFPagesRegistry* pages = nullptr);

    BatesControls bates;
    DefaultBtnDropdown* exhibit_dropdown = nullptr;
    QAction* add_exhibit_action = nullptr;
    DefaultBtnDropdown* forms_dropdown = nullptr;
    QAction* form_fields_action = nullptr;
    FocusSearchBar* search_bar = nullptr;
    QPushButton* prev_btn = nullptr;
    QSlider* page_slider = nullptr;
    QLabel* page_label = nullptr;
    QPushButton* next_btn = nullptr;
    ToggleSliderSwitch* annotations_switch = nullptr;
    DefaultCheckbox* all_pages_checkbox = nullptr;

    void update_page_info(int current, int total);
    void set_focused_item(CanvasObjectItem* item);
    CanvasObjectItem* focused_item() const;
    void connect_to_manager(SelectionManager* manager);
    void update_search_results(int current, int total, bool indexing = false);
    void clear_search();
    void update_annotation_state(bool has_annotations);
    void set_stamp_actions(FocusStampActions* actions) { m_stamps = actions; }

signals:
    void page_navigation_requested(int step);
    void page_jump_requested(int page);
    void search_requested(const QString& text);
    void search_next();
    void search_prev();
    void search_cleared();

private:
    void refresh_switch_state();

    QPointer<CanvasObjectItem> m_item;
    QPointer<PDFManager> m_manager;
    QPointer<PDFPagesRegistry> m_pages;
    FocusStampActions* m_stamps = nullptr;
};

// The bar of a picture, and of every object without a bar of its own.
class ImageFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    explicit ImageFocusModeBar(QWidget* parent = nullptr);

    DefaultBtnDropdown* bates_dropdown = nullptr;
    DefaultBtnDropdown* exhibit_dropdown = nullptr;
    DefaultBtnDropdown* forms_dropdown = nullptr;
    QAction* apply_action = nullptr;
    QAction* remove_action = nullptr;
    QAction* add_exhibit_action = nullptr;
    QAction* form_fields_action = nullptr;
    QLabel* native_label = nullptr;
    ToggleSliderSwitch* native_switch = nullptr;
    ToggleSliderSwitch* annotations_switch = nullptr;

    void set_focused_item(CanvasObjectItem* item);
    CanvasObjectItem* focused_item() const;
    void toggle_annotations(bool visible);
    void refresh_switch_state();
    void set_stamp_actions(FocusStampActions* actions) { m_stamps = actions; }

private:
    QList<CanvasObjectItem*> annotation_children() const;

    QPointer<CanvasObjectItem> m_item;
    FocusStampActions* m_stamps = nullptr;
};

// The bar of a text box: its text properties; no exit button.
class TextFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    explicit TextFocusModeBar(QWidget* parent = nullptr);
    TextPropertiesPanel* properties_panel = nullptr;
};

// The bar of a Bates stamp: its Bates controls (the stamp area wires them)
// and the stamp's text properties.
class BatesFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    explicit BatesFocusModeBar(QWidget* parent = nullptr);
    BatesControls bates;
    TextPropertiesPanel* text_properties = nullptr;
};
