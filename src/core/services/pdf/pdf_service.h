#pragma once

#include "core/engines/pdf/search_hits.h"
#include "core/runtime/resolution.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FileLoader;
class PdfDocument;

// The application's one current document: the one focus-mode navigation,
// page numbers and text search refer to. GUI thread only.
class PDFService : public QObject
{
    Q_OBJECT

public:
    // OCR hits of a file for a query (and page), from the text recogniser's index.
    using OcrSearch =
        std::function<QList<SearchHit>(const QString& path, const QString& query, std::optional<int> page)>;

    explicit PDFService(FileLoader* file_loader = nullptr, QObject* parent = nullptr);
    ~PDFService() override;

    static PDFService* get_instance();

    FileLoader* file_loader() const { return m_file_loader; }
    void set_ocr_search(OcrSearch search) { m_ocr_search = std::move(search); }
    // The workbench folder: the starting folder until a file is loaded.
    void set_workbench_folder(const QString& folder);

    PdfDocument* doc() const { return m_doc.get(); }
    QString pdf_file_path() const { return m_path; }

    void load_pdf(const QString& path);
    bool is_pdf_loaded() const { return bool(m_doc); }
    // PNG bytes, or null without a document or outside its pages.
    QByteArray get_page_as_image(int page, double dpi = resolution::RENDER_DPI, PdfDocument* document = nullptr,
                                 bool show_annotations = true) const;
    // PNG bytes of every page of a file at dpi, in order, through a borrow of
    // the document store (blocking); empty for a missing file. A failing
    // page ends the list there.
    QList<QByteArray> get_any_pdf_thumbnails(const QString& filepath, double dpi = 50.0) const;
    int get_total_pages() const;
    bool has_annotations(int page) const;
    QList<SearchHit> search_text(const QString& query, std::optional<int> page = std::nullopt) const;
    QString get_last_directory() const { return m_last_directory; }
    void close_pdf();

signals:
    void pdf_loaded(int page_count);
    void document_changed(const QString& path);
    void page_changed(int page);

private:
    FileLoader* m_file_loader;
    OcrSearch m_ocr_search;
    QString m_last_directory;
    bool m_directory_from_load = false;
    std::shared_ptr<PdfDocument> m_doc;
    QString m_path;
};
