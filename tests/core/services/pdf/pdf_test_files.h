#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Real PDF files for the tests, written with QPdfWriter (72 units per inch, so
// painter units are PDF points) and, for embedded annotations, with qpdf.
namespace pdf_test_files {

struct Page
{
    QSizeF points{612, 792};
    QStringList lines; // drawn from (72, 100) down, 24 pt apart, 14 pt type
};

// Writes the pages to path (folders created); returns path.
QString write_pdf(const QString& path, const QList<Page>& pages);
// n letter pages, each saying "Page <i>" and, on the pages listed, "needle".
QString write_pages(const QString& path, int n, const QList<int>& needle_pages = {});
// A busy page for render comparisons: text of several sizes, rules, fills, a gradient.
QString write_busy_page(const QString& path);
// Adds a red filled square annotation with its own appearance on the page,
// at rect given in PDF user space (origin bottom-left).
bool add_square_annotation(const QString& path, int page, const QRectF& rect);

} // namespace pdf_test_files
