// Qt Pdf's side of the PDF documents, built as a module the program loads
// with the first PDF it opens: linked into the program, Qt Pdf and its
// libraries were loaded and relocated at every start.
#include "core/runtime/qt_pdf_module_api.h"

#include <QMetaEnum>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfSearchModel>

struct QtPdfDocument
{
    QPdfDocument pdf;
};

namespace {

QString status_text(QPdfDocument::Error error)
{
    const char* key = QMetaEnum::fromType<QPdfDocument::Error>().valueToKey(int(error));
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

QtPdfDocument* open_document(const QString& path, QString* status)
{
    auto doc = std::make_unique<QtPdfDocument>();
    const QPdfDocument::Error error = doc->pdf.load(path);
    if (error != QPdfDocument::Error::None) {
        if (status)
            *status = status_text(error);
        return nullptr;
    }
    return doc.release();
}

void close_document(QtPdfDocument* doc)
{
    if (!doc)
        return;
    doc->pdf.close();
    delete doc;
}

int page_count(const QtPdfDocument* doc) { return doc ? doc->pdf.pageCount() : 0; }

QSizeF page_point_size(const QtPdfDocument* doc, int page) { return doc ? doc->pdf.pagePointSize(page) : QSizeF(); }

QImage render(QtPdfDocument* doc, int page, const QSize& size, bool show_annotations)
{
    if (!doc)
        return {};
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(show_annotations ? QPdfDocumentRenderOptions::RenderFlag::Annotations
                                            : QPdfDocumentRenderOptions::RenderFlags());
    return doc->pdf.render(page, size, options);
}

QList<SearchHit> search(QtPdfDocument* doc, const QString& query, int first, int last)
{
    QList<SearchHit> hits;
    if (!doc)
        return hits;
    // resultsOnPage searches the page on the spot; the model's own timer-driven
    // pass is never needed, so no event is processed here.
    QPdfSearchModel model;
    model.setDocument(&doc->pdf);
    model.setSearchString(query);
    for (int p = first; p <= last; ++p) {
        SearchHit hit{p, {}};
        for (const QPdfLink& link : model.resultsOnPage(p)) {
            for (const QRectF& r : link.rectangles())
                hit.rects.append(r);
        }
        if (!hit.rects.isEmpty())
            hits.append(hit);
    }
    return hits;
}

bool is_password_protected(const QString& path)
{
    QPdfDocument doc;
    return doc.load(path) == QPdfDocument::Error::IncorrectPassword;
}

} // namespace

extern "C" Q_DECL_EXPORT const QtPdfModuleApi* qh_qt_pdf_module_api()
{
    static const QtPdfModuleApi api{
        QT_PDF_MODULE_ABI, &open_document, &close_document, &page_count,
        &page_point_size,  &render,        &search,         &is_password_protected,
    };
    return &api;
}
