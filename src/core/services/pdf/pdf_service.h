#pragma once

#include "core/engines/pdf/document_text_index.h"
#include "core/engines/pdf/search_hits.h"
#include "core/runtime/resolution.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DocumentStore;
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

    // Reads a file's text layer into an index, on a worker thread; null when
    // it cannot, or when `stop` is set.
    using TextReader =
        std::function<std::shared_ptr<DocumentTextIndex>(const QString& path, const std::atomic<bool>& stop)>;

    // The loader's current document closes with this one's; thumbnails of
    // other files are borrowed from the store. Both outlive the service.
    PDFService(FileLoader& file_loader, DocumentStore& store, QObject* parent = nullptr);
    ~PDFService() override;

    FileLoader* file_loader() const { return m_file_loader; }
    void set_ocr_search(OcrSearch search) { m_ocr_search = std::move(search); }
    // Without a reader every search reads every page; with one, each loaded
    // document's text is read once in the background and searched in memory
    // until the file changes.
    void set_text_reader(TextReader reader);
    // Whether the open document is searched from memory.
    bool is_text_indexed() const;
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
    // A document's text was read (its path as loaded); `indexed` false when
    // it could not be, and it is searched page by page.
    void text_index_finished(const QString& path, bool indexed);

private:
    struct FileStamp
    {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const FileStamp& other) const = default;
    };
    struct HeldIndex
    {
        FileStamp stamp;
        std::shared_ptr<const DocumentTextIndex> index;
    };
    // Shared with the workers: they post to the owner only while it lives.
    struct IndexJobs;
    static constexpr int MAX_HELD_INDEXES = 4;
    static FileStamp stamp_of(const QString& path);
    // The open document's index when it matches the file on disk; starts a
    // read (once) when it does not.
    std::shared_ptr<const DocumentTextIndex> fresh_index() const;
    void start_index(const QString& path) const;
    void take_index(const QString& path, const FileStamp& stamp, std::shared_ptr<const DocumentTextIndex> index);

    FileLoader* m_file_loader;
    DocumentStore* m_store;
    OcrSearch m_ocr_search;
    QString m_last_directory;
    bool m_directory_from_load = false;
    std::shared_ptr<PdfDocument> m_doc;
    QString m_path;
    TextReader m_text_reader;
    std::shared_ptr<IndexJobs> m_jobs;
    mutable QHash<QString, HeldIndex> m_indexes;
    mutable QStringList m_index_order; // least recently used first
    mutable QHash<QString, FileStamp> m_reading;
};
