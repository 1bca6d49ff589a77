#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CaseFilesWidget;
class PDFManager;
class QPushButton;
class QStackedWidget;
class VerticalNavMenu;

// The Resource Manager panel: a switchboard between the Case Files page and
// the import service, the PDF manager, the file tools and the preloader.
// The navigation column (`VerticalNavMenu`) switches a stack of pages by
// their stored keys; pages whose services are not built yet have disabled tiles.
class UIResourceManager : public QWidget
{
    Q_OBJECT

public:
    explicit UIResourceManager(PDFManager* pdf_manager = nullptr, QWidget* parent = nullptr);

    // Page keys in stack order; stored and never translated.
    static const QStringList& PAGE_KEYS();

    CaseFilesWidget* case_files() const { return m_case_files; }
    QWidget* current_page() const;
    QString active_page() const { return m_active_page; }
    void switch_view(const QString& key);
    QStringList selected_files() const;
    void set_pdf_manager(PDFManager* manager);
    void populate_page_list();
    // No paths: a rebuild; paths: each shown without one.
    void refresh_views(const QStringList& new_paths = {});
    bool show_new_file(const QString& path);
    void select_file(const QString& path, std::optional<int> page = std::nullopt);
    void update_page_number_textbox(int page);
    void update_total_pages_label(int count);

signals:
    // A file to place on the canvas: a path, or a page key "path#page=N".
    void file_requested(const QString& path);
    // The PDF a page row belongs to, sent before its page.
    void document_requested(const QString& path);
    void page_requested(int page_index);
    void selection_changed(const QStringList& paths);
    void visibleRowsChanged(const QStringList& keys);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void jump_to_page(const QString& pdf_path, int page_index);

    QPointer<PDFManager> m_pdf_manager;
    CaseFilesWidget* m_case_files;
    QStackedWidget* m_pages;

public:
    VerticalNavMenu* navigation() const { return m_navigation; }

private:
    VerticalNavMenu* m_navigation = nullptr;
    QString m_active_page = QStringLiteral("Case Files");
};
