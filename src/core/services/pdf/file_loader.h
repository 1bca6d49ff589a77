#pragma once

#include "core/runtime/resolution.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class DocumentStore;
class PageRenderService;
class PdfDocument;
class PdfHandoffCache;

// What a load produced: a document, a picture, or nothing.
struct LoadedFile
{
    std::shared_ptr<PdfDocument> document;
    QPixmap pixmap;
    bool is_null() const { return !document && pixmap.isNull(); }
};

// Loads a file by its kind, keeps one current document and renders single
// pages for placement. GUI thread only.
class FileLoader : public QObject
{
    Q_OBJECT

public:
    enum class FormatKind { Document, Image, Video, Audio, Transcript, Project };
    using KindResolver = std::function<std::optional<FormatKind>(const QString& path)>;

    // Borrows from the store, claims what the hand-off cache opened ahead and
    // renders through the render cache; all three outlive the loader.
    FileLoader(DocumentStore& store, PdfHandoffCache& handoff, PageRenderService& renders, QObject* parent = nullptr);
    ~FileLoader() override;

    static QString kind_value(FormatKind kind);
    // The kind of the file's extension from the built-in list of accepted formats.
    static std::optional<FormatKind> default_kind_for(const QString& path);

    LoadedFile load_file(const QString& path, int page_index = 0, bool make_current = true);
    static std::pair<QString, int> parse_virtual_path(const QString& path);
    std::shared_ptr<PdfDocument> load_pdf(const QString& path, bool make_current = true);
    QPixmap load_image(const QString& path, bool make_current = true);
    QPixmap load_video_placeholder(const QString& path, bool make_current = true);
    QPixmap render_pdf_page(const QString& path, int page_index, double zoom = resolution::scale_factor());
    // The same render as an image, handed over without a conversion; it is
    // kept in the render cache, so the page item placed next reuses it.
    QImage render_pdf_page_image(const QString& path, int page_index, double zoom = resolution::scale_factor());

    std::shared_ptr<PdfDocument> get_current_document() const { return m_current; }
    QString get_current_path() const { return m_current_path; }
    void close_current_document();

signals:
    void file_loaded(const LoadedFile& result);
    void loading_error(const QString& message);

private:
    DocumentStore* m_store;
    PdfHandoffCache* m_handoff;
    PageRenderService* m_renders;
    KindResolver m_kind_for;
    std::shared_ptr<PdfDocument> m_current;
    QString m_current_path;
};
