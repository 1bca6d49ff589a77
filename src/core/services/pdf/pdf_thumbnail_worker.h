#pragma once

#include "core/services/pdf/document_handle.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class DocumentStore;
class PDFService;

// The worker's signals: one page_ready per page in order, then one finished.
class ThumbnailSignals : public QObject
{
    Q_OBJECT
signals:
    void page_ready(int page, const QByteArray& png);
    void finished();
};

// Page thumbnails of one PDF, rendered on the GUI thread one page per
// zero-delay tick (Qt Pdf is not for worker threads), so the window keeps
// painting between pages. The document is borrowed from the store and given
// back before `finished`.
class PDFThumbnailWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr double THUMBNAIL_DPI = 50.0;
    static constexpr double PREVIEW_DPI = 72.0;

    PDFThumbnailWorker(QString filepath, double dpi, QObject* parent = nullptr, DocumentStore* store = nullptr,
                       PDFService* service = nullptr);

    ThumbnailSignals* signals_object() { return &signal_hub; }
    const QString& filepath() const { return path; }
    double dpi() const { return resolution; }
    // Returns at once; the work starts at the next turn of the event loop.
    void start();

private:
    void open_step();
    void page_step();
    void finish();

    QString path;
    double resolution;
    DocumentStore* store;
    PDFService* service;
    ThumbnailSignals signal_hub;
    DocumentHandle borrow;
    int next_page = 0;
    bool done = false;
};
