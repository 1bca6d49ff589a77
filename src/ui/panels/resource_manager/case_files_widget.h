#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class PDFManager;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;
class DropDownButton;
class ResourceFileExplorer;

// The Case Files page: the keyword field and its filter row (kind toggles)
// over the case files tree, and a status bar with the page field, the page count and the
// thumbnail slider. Hidden but for the tree's frame while no case is open.
class CaseFilesWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SEARCH_PAUSE_MS = 250;

    explicit CaseFilesWidget(PDFManager* pdf_manager = nullptr, QWidget* parent = nullptr);

    ResourceFileExplorer* file_explorer() const { return m_tree; }
    QLineEdit* search_edit() const { return m_search; }
    // The "Filter" button: its arrow part runs the panel's tools menu.
    DropDownButton* dropdown_btn() const { return m_filter_button; }
    void set_pdf_manager(PDFManager* manager);
    void refresh();
    bool add_file(const QString& path);
    void update_total_pages(int count);
    void update_page_number(int page);
    // No document on show: the field reads nothing rather than a page of the last one.
    void clear_page_number();
    void sync_thumb_slider();
    QStringList toggled_kinds() const;
    // Shows the filter row (kind toggles, sorting, prefix and columns) when
    // hidden, hides it otherwise; checked kinds stay in force either way.
    void toggle_filters();
    // Built when first shown or asked for: it starts hidden, inside the
    // search area that waits for a case.
    QWidget* filter_row();

signals:
    void file_selected(const QString& path);
    void page_selected(const QString& pdf_path, int page_index);
    void selection_changed(const QStringList& paths);
    void visibleRowsChanged(const QStringList& keys);

private:
    void apply_filter();
    void apply_page_field();
    void update_visibility();
    QWidget* build_filter_row();

    PDFManager* m_pdf_manager;
    QWidget* m_search_area;
    QVBoxLayout* m_search_column = nullptr;
    QLineEdit* m_search;
    DropDownButton* m_filter_button = nullptr;
    QPushButton* m_tab_button = nullptr;
    QWidget* m_filter_row = nullptr;
    QList<QPushButton*> m_kind_buttons;
    ResourceFileExplorer* m_tree;
    QWidget* m_status_bar;
    QLineEdit* m_page_input;
    QLabel* m_total_label;
    QSlider* m_thumb_slider;
    QTimer m_search_timer;
};
