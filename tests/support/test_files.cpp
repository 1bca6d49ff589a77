#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace test_files {

QString write_pdf(const QString& path, const QList<QSizeF>& pages)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(pages.first(), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
            writer.newPage();
        }
        painter.fillRect(QRectF(72, 72 + i * 100, 144, 72), Qt::black);
        painter.drawText(QPointF(72, 500), QStringLiteral("Page %1").arg(i + 1));
    }
    return path;
}

QString write_letter_pdf(const QString& path, int count) { return write_pdf(path, QList<QSizeF>(count, LETTER_PT)); }

QString write_png(const QString& path, int width, int height, const QColor& colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

} // namespace test_files
