/*
 * Builds small PDF files for tests with Qt's PDF writer and adds an annotation to a finished file
 * with qpdf. The writers create the target folder, draw at 72 dots per inch on pages without
 * margins, and return the path they were given, so a call can stand where a path is needed.
 * Drawing coordinates are therefore points from the top left corner. The annotation step is
 * separate and runs on a file that is already closed.
 */
#include "pdf_test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace pdf_test_files {

namespace {

// ExactMatch keeps an odd size as given instead of snapping it to a nearby standard paper size.
QPageLayout layout_for(QSizeF points)
{
    return QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

QString write_pdf(const QString& path, const QList<Page>& pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    // The first layout must be set before the painter starts, as that opens page one. value(0)
    // gives a default page when the list is empty, where at(0) would be out of range.
    writer.setPageLayout(layout_for(pages.value(0).points));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A layout applies from the next page on, so it is set before newPage.
            writer.setPageLayout(layout_for(pages.at(i).points));
            writer.newPage();
        }
        double y = 100;
        for (const QString& line : pages.at(i).lines) {
            painter.drawText(QPointF(72, y), line);
            y += 24;
        }
    }
    painter.end();
    return path;
}

// needle_pages counts from 0 but the printed number from 1: index 2 puts "needle" under "Page 3".
QString write_pages(const QString& path, int n, const QList<int>& needle_pages)
{
    QList<Page> pages;
    for (int i = 0; i < n; ++i) {
        Page page;
        page.lines << QStringLiteral("Page %1").arg(i + 1);
        if (needle_pages.contains(i))
            page.lines << QStringLiteral("needle");
        pages << page;
    }
    return write_pdf(path, pages);
}

// Mixes type sizes, a gradient, slanted lines and filled shapes, so that a rendering has both fine
// detail and smooth colour.
QString write_busy_page(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageLayout(layout_for({612, 792}));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    double y = 60;
    for (int size : {8, 10, 12, 16, 24, 36}) {
        font.setPixelSize(size);
        painter.setFont(font);
        painter.drawText(QPointF(50, y), QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(size));
        y += size * 1.6;
    }
    QLinearGradient gradient(50, 400, 560, 400);
    gradient.setColorAt(0, Qt::blue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(QRectF(50, 380, 510, 80), gradient);
    painter.setPen(QPen(Qt::black, 2));
    for (int i = 0; i < 10; ++i)
        painter.drawLine(QPointF(50, 500 + i * 12), QPointF(560, 500 + i * 6));
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QRectF(80, 640, 120, 100));
    painter.setBrush(QColor(30, 160, 60));
    painter.drawRect(QRectF(260, 640, 140, 100));
    painter.end();
    return path;
}

// The rectangle is in PDF space, where y grows upwards, so top() is the lower edge: QRectF(10, 20,
// 30, 40) gives /Rect [10 20 40 60]. False means a bad page index, a qpdf error or a failed
// rename.
bool add_square_annotation(const QString& path, int page_index, const QRectF& r)
{
    const QByteArray in = QFile::encodeName(path);
    // qpdf still reads from the source while it writes, so the result goes to a second file that
    // replaces the source after the block has closed it.
    const QByteArray out = in + ".annotated";
    try {
        QPDF pdf;
        pdf.processFile(in.constData());
        auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (page_index < 0 || size_t(page_index) >= pages.size())
            return false;
        const QString w = QString::number(r.width());
        const QString h = QString::number(r.height());
        QPDFObjectHandle appearance = QPDFObjectHandle::newStream(
            &pdf, QStringLiteral("1 0 0 rg 0 0 %1 %2 re f").arg(w, h).toStdString());
        appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        appearance.getDict().replaceKey("/BBox",
                                        QPDFObjectHandle::parse(QStringLiteral("[0 0 %1 %2]").arg(w, h).toStdString()));
        QPDFObjectHandle annot = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            QStringLiteral("<< /Type /Annot /Subtype /Square /F 4 /C [1 0 0] /IC [1 0 0] /Rect [%1 %2 %3 %4] >>")
                .arg(r.left())
                .arg(r.top())
                .arg(r.right())
                .arg(r.bottom())
                .toStdString()));
        QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
        ap.replaceKey("/N", appearance);
        annot.replaceKey("/AP", ap);
        QPDFObjectHandle list = QPDFObjectHandle::newArray();
        list.appendItem(annot);
        // This sets the page's whole annotation list, so the square is the only annotation
        // afterwards.
        pages.at(size_t(page_index)).getObjectHandle().replaceKey("/Annots", list);
        QPDFWriter writer(pdf, out.constData());
        writer.write();
    } catch (...) {
        return false;
    }
    QFile::remove(path);
    return QFile::rename(QFile::decodeName(out), path);
}

} // namespace pdf_test_files
