#pragma once

#include "core/engines/preload/band.h"
#include "core/engines/preload/preload_queue.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class TaskRegistry;

// The main-thread preload pump: one unit per timer tick, yielding while the
// user is busy, reporting each document's progress as "preload:<doc id>".
// It decides nothing about what deserves loading; callers give the bands.
class PreloadService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* KIND_DOCUMENT = "document";
    static constexpr const char* KIND_VIDEO = "video";
    static constexpr int VIDEO_SLOTS = 24;
    static constexpr int PUMP_INTERVAL_MS = 0;
    static constexpr int BUSY_RETRY_MS = 150;
    static constexpr const char* TASK_PREFIX = "preload";

    // Page and slot runners answer whether the unit worked; resolvers answer
    // the page count, or none when the subject cannot be resolved.
    using Runner = std::function<bool(const QString& subject, int page)>;
    using Resolver = std::function<std::optional<int>(const QString& subject, std::optional<int> known_pages)>;
    struct Verbs
    {
        Runner render_page;
        Resolver resolve_structure;
        Runner render_slot;
        Resolver resolve_video;
    };

    explicit PreloadService(QObject* parent = nullptr, Verbs verbs = {}, TaskRegistry* tasks = nullptr);

    int submit_document(const QString& doc_id, const std::optional<QString>& path = std::nullopt,
                        std::optional<int> page_count = std::nullopt, Band band = Band::BULK,
                        std::optional<int> cursor_page = std::nullopt,
                        const QString& kind = QString::fromLatin1(KIND_DOCUMENT));
    int promote(const QString& doc_id, Band band);
    int set_cursor(const QString& doc_id, int page);
    void clear();

    void bind_surface(const QString& doc_id, const QString& surface_id);
    void unbind_surface(const QString& surface_id);

    void add_busy_check(std::function<bool()> check);

    void start();
    void stop();
    bool pump_once();

    int pending() const { return m_queue.pending(); }
    int failed() const { return m_queue.failed(); }
    bool is_pumping() const;
    static QString task_id(const QString& doc_id);

signals:
    // clear() dropped every queued render: strips still waiting go too.
    void cleared();

private:
    struct Doc
    {
        QString path;
        QString kind;
        int page_count = 0;
        std::optional<Band> best_band;
        std::optional<int> cursor;
        int total = 0;
        int done = 0;
        int failed = 0;
    };

    void tick();
    bool is_busy() const;
    bool work(const Unit& unit, Doc& doc);
    void report(const QString& doc_id);
    TaskRegistry* tasks() const;

    // Asks the render worker for the page; the unit settles when the page
    // is there (at once when already cached), never before.
    enum class Started { Done, Failed, Waiting };
    Started start_page_render(const Unit& unit, const QString& path);
    void on_page_rendered(quint64 ticket, bool rendered);
    static std::optional<int> default_resolve_structure(const QString& path, std::optional<int> known);
    static std::optional<int> default_resolve_video(const QString& source_id, std::optional<int> known);
    static bool default_render_slot(const QString& source_id, int slot);

    Verbs m_verbs;
    QPointer<TaskRegistry> m_task_registry;
    bool m_own_registry = false;
    PreloadQueue m_queue;
    QHash<QString, Doc> m_docs;
    QSet<QString> m_bound_docs;
    QSet<QPair<QString, QString>> m_bound_pairs;
    QList<std::function<bool()>> m_busy_checks;
    bool m_stopped = false;
    QTimer* m_timer = nullptr;
    // The page render the pump waits for: one at a time, so the bands keep
    // their order and the busy checks hold back the next render.
    std::optional<quint64> m_render_ticket;
    Unit m_render_unit;
    bool m_render_connected = false;
};
