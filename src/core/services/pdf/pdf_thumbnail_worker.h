#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QThreadPool;

// The worker's signals, delivered on the thread that owns the worker: opened
// with the document's page count, one page_ready per page in order, then one
// finished (never after cancel()). A file that does not open gives only
// finished.
class ThumbnailSignals : public QObject
{
    Q_OBJECT
signals:
    void opened(int page_count);
    void page_ready(int page, const QImage& image);
    void finished();
};

// Page thumbnails of one PDF, rendered on the thumbnail pool's thread from a
// document that thread opens itself (a Qt Pdf document belongs to the thread
// that made it), so the GUI thread only receives finished pictures. Each
// picture travels back queued; cancel() stops the render between pages and
// drops whatever is still on its way.
class PDFThumbnailWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr double THUMBNAIL_DPI = 50.0;
    static constexpr double PREVIEW_DPI = 72.0;

    PDFThumbnailWorker(QString filepath, double dpi, QObject* parent = nullptr);
    ~PDFThumbnailWorker() override;

    ThumbnailSignals* signals_object() { return &signal_hub; }
    const QString& filepath() const { return path; }
    double dpi() const { return resolution; }
    // Renders each page to fit this box instead of at the dpi (a smaller
    // render, no scaling on the receiving side). Before start().
    void set_target_size(const QSize& box) { target = box; }
    // Only these pages (from 0), in this order. Before start().
    void set_pages(const QList<int>& pages) { wanted = pages; }
    // Returns at once; the pages are rendered on the pool's thread.
    void start();
    // Stops between pages; nothing more is emitted, not even finished.
    void cancel();
    bool is_cancelled() const;
    bool is_finished() const { return done; }

    // One thread: renders of several documents at once gain nothing, Qt Pdf
    // works one call at a time.
    static QThreadPool* pool();

    struct Job;

private:
    void on_opened(int page_count);
    void on_page(int page, const QImage& image);
    void on_finished();

    QString path;
    double resolution;
    QSize target;
    QList<int> wanted;
    ThumbnailSignals signal_hub;
    std::shared_ptr<Job> job;
    bool done = false;
};
