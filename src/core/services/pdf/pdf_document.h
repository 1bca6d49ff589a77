#pragma once

#include "core/engines/pdf/page_space.h"
#include "core/engines/pdf/search_hits.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

namespace pdf_objects {
class Reader;
}
struct QtPdfDocument;
struct QtPdfModuleApi;
struct PopplerPageDocument;
struct PopplerPageModuleApi;

// One open PDF file rendered by Qt Pdf. Used only on the thread that opened
// it (the GUI thread, or the page render worker with documents of its own).
// After close() the document answers as an empty one (no pages, null renders).
class PdfDocument
{
public:
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // A new document, or null when the path is not an existing file or Qt Pdf
    // loads no page from it, or its module is missing (logged with the base
    // name and the status).
    static std::shared_ptr<PdfDocument> open(const QString& path);
    // Whether the file opens only with a password (an encrypted PDF that
    // has a user password).
    static bool is_password_protected(const QString& path);

    const QString& path() const { return m_path; }
    int page_count() const;
    bool is_closed() const { return !m_doc; }
    // Size in points; an empty size outside the document.
    QSizeF page_point_size(int page) const;

    // Null image or bytes outside the document. With annotations shown, a
    // page that carries form fields is drawn by Poppler, which draws each
    // field as its appearance stream says (Qt Pdf leaves them out); every
    // other page by Qt Pdf. Either way one opaque RGB32 image of the page.
    QImage render_page_qimage(int page, double dpi, bool show_annotations = true) const;
    QByteArray render_page_png(int page, double dpi, bool show_annotations = true) const;

    // Whether the page dictionary has a non-empty /Annots; false on any failure.
    bool has_annotations(int page) const;

    // How the page's user space is shown (see PageSpace); an upright page of
    // Qt Pdf's size when the file's objects cannot be read.
    PageSpace page_space(int page) const;

    // Hits for the query on one page or on every page, in the shown page's
    // points; text outside the visible page is no hit. Runs synchronously and
    // never processes events, so it is safe inside a per-keystroke handler.
    QList<SearchHit> search(const QString& query, std::optional<int> page = std::nullopt) const;

    void close();

private:
    PdfDocument(QString path, const QtPdfModuleApi* api, QtPdfDocument* doc);
    // The file's objects, opened at the first question; null when unreadable.
    const pdf_objects::Reader* objects() const;
    bool has_form_fields(int page) const;
    // Null when Poppler or the file is not there: Qt Pdf draws the page then.
    QImage render_form_page(int page, double dpi, const QSize& size) const;

    QString m_path;
    const QtPdfModuleApi* m_api = nullptr;
    QtPdfDocument* m_doc = nullptr;
    mutable std::unique_ptr<pdf_objects::Reader> m_reader;
    mutable bool m_reader_tried = false;
    mutable const PopplerPageModuleApi* m_poppler_api = nullptr;
    mutable PopplerPageDocument* m_poppler = nullptr;
    mutable bool m_poppler_tried = false;
    mutable bool m_forms_known = false;
    mutable bool m_may_have_forms = false;
};

// The opener the system uses; see PdfDocument::open.
inline std::shared_ptr<PdfDocument> open_pdf(const QString& path) { return PdfDocument::open(path); }
