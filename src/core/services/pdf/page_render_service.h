#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

class PdfDocument;
class PageRenderWorker;

// What one render of a page is: the document's key, the page (from 0), the
// requested resolution and whether the file's own annotations are drawn.
struct PageRenderKey
{
    QString doc_key;
    int page = -1;
    int dpi = 0;
    bool annotations = true;

    static PageRenderKey of(const QString& path, int page, double dpi, bool annotations);
    bool operator==(const PageRenderKey& other) const = default;
};
size_t qHash(const PageRenderKey& key, size_t seed = 0) noexcept;

// Rendered pages, and the thread that renders them. The cache keeps the last
// few renders (least recently used out first, bounded by count and bytes) so a
// page shown again, or placed after a trial render, is not rasterised twice.
// Requests go to one worker thread that opens its own documents from plain
// values (path, page, dpi) and hands a QImage back by queued signal; no canvas
// item or case data is touched off the GUI thread. Call from the GUI thread.
class PageRenderService : public QObject
{
    Q_OBJECT

public:
    static constexpr int MAX_ENTRIES = 12;
    static constexpr qint64 MAX_BYTES = 192LL * 1024 * 1024;

    explicit PageRenderService(QObject* parent = nullptr);
    ~PageRenderService() override;

    // Ends the render thread; the owner calls it at shutdown, and the
    // destructor does it anyway. Renders still queued answer nobody.
    void shutdown() { stop_worker(); }

    // The cached render, or a null image; a hit becomes the most recent.
    QImage cached(const PageRenderKey& key);
    // The largest cached render of the page at any resolution, for showing
    // at once while the sharp one is made; null when there is none.
    QImage stand_in(const QString& doc_key, int page) const;
    // The cached render, else renders now from `doc` (on this thread) and keeps it.
    QImage render_now(const PageRenderKey& key, const PdfDocument* doc);
    // Queues a render on the worker and returns its ticket; page_ready comes
    // with the ticket once (null image when the page could not be rendered).
    // Requests for a render already queued share that one render.
    quint64 request(const QString& path, int page, double dpi, bool annotations);

    void put(const PageRenderKey& key, const QImage& image);
    // Drops one render, so the next one is made afresh.
    void forget(const PageRenderKey& key);
    // Forgets every render and every document the worker holds (case close).
    // Each ticket still waiting is told by request_dropped, never page_ready:
    // a waiter that still wants its page asks again.
    void clear();

    // Rasterisations made (cache hits and shared requests count none).
    int render_count() const { return render_count_; }
    int pending_count() const { return int(pending.size()); }
    int cached_count() const { return int(lru.size()); }
    qint64 cached_bytes() const { return bytes; }

signals:
    void page_ready(quint64 ticket, const QImage& image);
    // The ticket's render was dropped by clear() and will never come.
    void request_dropped(quint64 ticket);
    // Internal: to the worker.
    void render_requested(quint64 job, const QString& path, int page, double dpi, bool annotations);
    void forget_documents();

private:
    void on_rendered(quint64 job, const QImage& image);
    void start_worker();
    void stop_worker();
    void trim();

    struct Pending
    {
        PageRenderKey key;
        QList<quint64> tickets;
    };

    QList<PageRenderKey> lru; // least recently used first
    QHash<PageRenderKey, QImage> images;
    qint64 bytes = 0;
    int render_count_ = 0;
    quint64 next_ticket = 0;
    QHash<quint64, Pending> pending; // job -> waiting tickets
    QThread thread;
    PageRenderWorker* worker = nullptr;
};

// Lives on the render thread: renders pages from documents it opened itself.
class PageRenderWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int MAX_DOCUMENTS = 4;
    ~PageRenderWorker() override;

public slots:
    void render(quint64 job, const QString& path, int page, double dpi, bool annotations);
    void forget_documents();

signals:
    void rendered(quint64 job, const QImage& image);

private:
    QList<std::pair<QString, std::shared_ptr<PdfDocument>>> docs; // least recently used first
};
