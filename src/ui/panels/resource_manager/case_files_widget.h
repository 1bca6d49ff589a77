#pragma once

#include <QStringList>
#include <QWidget>

class PDFManager;
class TaskRegistry;
class QLabel;
class QLineEdit;
class QSlider;
class DropDownButton;
class ResourceFileExplorer;
class ResourceSearchBar;

// The Case Files page: the search bar, the program's overall progress line,
// the case files tree, and a status bar with the page field, the page count
// and the thumbnail slider. Only the progress line shows while no case is open.
class CaseFilesWidget : public QWidget
{
    Q_OBJECT

public:
    // `tasks` drives the progress line.
    explicit CaseFilesWidget(PDFManager* pdf_manager = nullptr, QWidget* parent = nullptr,
                             TaskRegistry* tasks = nullptr);

    ResourceFileExplorer* file_explorer() const { return m_tree; }
    ResourceSearchBar* resource_search_bar() const { return m_search_bar; }
    QLineEdit* search_edit() const;
    // The "Filter" button: its arrow part runs the panel's tools menu.
    DropDownButton* dropdown_btn() const;
    void set_pdf_manager(PDFManager* manager);
    void refresh();
    bool add_file(const QString& path);
    void update_total_pages(int count);
    void update_page_number(int page);
    // No document on show: the field reads nothing rather than a page of the last one.
    void clear_page_number();
    void sync_thumb_slider();
    QStringList toggled_kinds() const;
    // The search bar's filter row, built when first shown or asked for.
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

    PDFManager* m_pdf_manager;
    QWidget* m_search_area;
    ResourceSearchBar* m_search_bar;
    ResourceFileExplorer* m_tree;
    QWidget* m_status_bar;
    QLineEdit* m_page_input;
    QLabel* m_total_label;
    QSlider* m_thumb_slider;
};
