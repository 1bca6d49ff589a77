#pragma once

#include "core/engines/ocr/book_text_index.h"
#include "core/engines/ocr/recognizer.h"
#include "core/services/ocr/ocr_document_reader.h"
#include "core/storage/ocr_store.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class DatabaseManager;

// Runs text recognition over one document at a time and keeps the result
// searchable. Detection and recognition run on a private one-thread pool;
// rasterising, the indexes and the case file stay on the GUI thread. Jobs
// get plain values and hand results back by queued calls to this service,
// which outlives them: cancel and shutdown stop the running page through the
// engine's cancel flag; only shutdown waits for it (a cancel runs during a
// case switch). A generation counter drops every result of an abandoned job. No user-facing text: the manager owns
// that.
class OcrService : public QObject
{
    Q_OBJECT

public:
    static constexpr double OCR_DPI = 300.0;
    static constexpr int WRITE_BATCH = 10;
    // Pixels of one page raster; a larger page is rendered (and recognised)
    // at a lower resolution. A Letter page at 300 dpi has 8.4 million.
    static constexpr qint64 MAX_OCR_PIXELS = 24LL * 1000 * 1000;
    static constexpr int WAIT_MS = 3000;

    // (path, page, dpi) -> the page raster, without the file's own
    // annotations; null when it cannot be rendered. GUI thread.
    using RenderPage = std::function<QImage(const QString& path, int page, double dpi)>;

    explicit OcrService(QObject* parent = nullptr);
    ~OcrService() override;

    // Each collaborator given replaces the current one; without a database
    // nothing is stored or read back.
    void initialize(RenderPage render = {}, DatabaseManager* db = nullptr,
                    std::shared_ptr<ocr::Recognizer> recognizer = {}, OcrReaderFactory open_reader = {});

    ocr::Recognizer* recognizer() const { return engine.get(); }
    std::optional<QString> active_key() const { return active ? std::optional<QString>(active_key_) : std::nullopt; }
    std::shared_ptr<const ocr::BookTextIndex> index_for(const QString& key) const;

    void start(const QString& path, const QString& key, bool force = false);
    void cancel();
    void clear_indexes() { indexes.clear(); }
    void shutdown();

signals:
    void started(const QString& key, int page_count);
    void progressed(const QString& key, int percent);
    // ok: at least one page was recognised (not every page failed).
    void finished(const QString& key, bool ok);
    void skipped(const QString& key);

private:
    struct Detection
    {
        int page_count = 0;
        bool needs = false;
        QList<QSizeF> sizes;
    };

    DatabaseManager* database() const;
    OcrStore* store() const;
    void on_detected(int generation, const QString& key, const Detection& detection);
    void begin_pages(const QList<QSizeF>& sizes);
    void tick();
    void on_recognized(int generation, int page, std::optional<ocr::Words> words);
    void conclude();
    void write_pending();
    void store_not_needed(const QString& key, const QString& path);
    void clear_job();
    void stop_worker();
    double dpi_for(int page) const;
    QList<OcrStore::PageRow> take_pending();

    QThreadPool pool;
    std::shared_ptr<ocr::Recognizer> engine;
    OcrReaderFactory open_reader;
    RenderPage render_page;
    QPointer<DatabaseManager> db;

    int generation = 0;
    bool alive = true;
    bool active = false;
    QString active_key_;
    QString active_path;
    bool forced = false;
    std::shared_ptr<ocr::BookTextIndex> index;
    QList<OcrStore::PageRow> pending;
    QList<int> queue;
    QList<QSizeF> page_sizes;
    int page_count = 0;
    int done_count = 0;
    int recognised_count = 0; // pages of this run that did not fail
    std::shared_ptr<std::atomic<bool>> cancel_flag;
    QHash<QString, std::shared_ptr<ocr::BookTextIndex>> indexes;
};
