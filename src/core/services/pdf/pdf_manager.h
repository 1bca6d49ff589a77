#pragma once

#include "core/runtime/resolution.h"
#include "core/services/pdf/document_handle.h"

#include <QByteArray>
#include <QImage>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DocumentStore;
class PDFService;
class PdfDocument;
class PageRenderService;

// The front every PDF feature renders through: current page, the case's PDF
// files for document navigation, the render resolution, and a cache of open
// documents keyed by path (book ids as aliases) so each page item renders from
// its own document. The documents themselves live in the document store, so a
// file another holder opened is not opened a second time. GUI thread only.
class PDFManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int DOC_CACHE_MAX = 8;
    // Whether the file's own annotations show on a page (path, page, book id).
    using AnnotationVisibility = std::function<bool(const QString& path, int page, const QString& book_id)>;
    // Case-relative paths of the case's landed exhibits.
    using ExhibitPaths = std::function<QStringList()>;

    // The service holds the current document, the store every other one, and
    // pages render through the render cache; all three outlive the manager.
    PDFManager(PDFService& service, DocumentStore& store, PageRenderService& renders, QObject* parent = nullptr);
    ~PDFManager() override;

    PDFService* pdf_service() const { return m_service; }

    // The open case's folder (empty: no case). The document list is rebuilt
    // from it at the next document navigation.
    void set_case_folder(const QString& folder);
    void set_exhibit_paths_provider(ExhibitPaths provider);
    // Walked for PDFs when no case is open.
    void set_workbench_folder(const QString& folder);
    void set_annotation_visibility(AnnotationVisibility visibility) { m_visibility = std::move(visibility); }

    QByteArray get_page_as_image(int page, std::optional<double> dpi = std::nullopt, const QString& book_id = {},
                                 const QString& path = {}, std::optional<bool> show_annotations = std::nullopt);
    // Every page of a file as PNG bytes (blocking); see PDFService.
    QList<QByteArray> get_any_pdf_thumbnails(const QString& filepath, double dpi = 50.0) const;
    // The page as an image, through the render cache: a page rendered before
    // at this resolution is handed over without a second render.
    QImage get_page_qimage(int page, std::optional<double> dpi = std::nullopt, const QString& book_id = {},
                           const QString& path = {}, std::optional<bool> show_annotations = std::nullopt);
    // Whether the file's own annotations show for the page when the caller
    // does not say (the page's switch in the case).
    bool annotations_shown(int page, const QString& book_id, const QString& path) const;
    PageRenderService* render_service() const { return m_renders; }

    int default_dpi() const { return m_default_dpi; }
    void set_default_dpi(int dpi);

    int current_page() const { return m_current_page; }
    void set_page(int page, bool force = false);
    void next_page();
    void previous_page();
    void next_document();
    void previous_document();
    void load_pdf(const QString& path);
    void close_pdf();
    void refresh_pdf_list();

    const QStringList& pdf_list() const { return m_pdf_list; }
    int current_pdf_index() const { return m_current_pdf_index; }
    bool is_pdf_loaded() const;
    int get_total_pages() const;
    QString get_last_directory() const;

    // Cache introspection.
    int cached_count() const { return int(m_cache.size()); }
    bool is_cached(const QString& path) const;
    bool has_book_alias(const QString& book_id) const { return m_aliases.contains(book_id); }

signals:
    void page_changed(int page);
    void annotations_toggled(bool visible);
    void pdf_closed();
    void document_changed(const QString& path);
    void pdf_loaded(int page_count);
    void dpi_changed(int dpi);

private:
    // A borrow of the caller's document from the store (no document when unresolved).
    DocumentHandle resolve(const QString& book_id, const QString& path);
    // The document to render from (the current one when the caller named
    // none), and whether the caller named one that could not be resolved.
    PdfDocument* document_for(const QString& book_id, const QString& path, DocumentHandle& borrow, bool& refused);
    int index_of_current() const;
    void go_to_document(int step);

    PDFService* m_service;
    int m_current_page = 0;
    QStringList m_pdf_list;
    int m_current_pdf_index = -1;
    int m_default_dpi = resolution::RENDER_DPI;
    DocumentStore* m_store;
    PageRenderService* m_renders;
    QStringList m_cache; // keys of the recently used documents, least recent first
    QHash<QString, QString> m_aliases; // book id -> path key
    QString m_case_folder;
    QString m_workbench_folder;
    ExhibitPaths m_exhibit_paths;
    AnnotationVisibility m_visibility;
};
