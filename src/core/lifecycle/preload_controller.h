/*
 * Ties application events to PreloadService: the handlers take in what happened, while a
 * HotnessTracker, the case database and callables handed to the constructor stand behind them.
 * Neither the service nor the database is owned; both are held through QPointer. The listers and
 * clocks default to empty functions, so a controller can be built from a service alone.
 */
#pragma once

#include "core/engines/preload/hotness_tracker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class DatabaseManager;
class PreloadService;

// Maps application state onto preload bands: case opening, added documents,
// the canvas selection, rows on screen, real opens and the video playhead.
// Keeps the case's hotness scores in its project metadata.
class PreloadController : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* PAGE_MARK = "#page=";
    // PreloadService declares a VIDEO_SLOTS of its own, also 24. Nothing ties the two constants
    // together, so a change to one does not reach the other.
    static constexpr int VIDEO_SLOTS = 24;
    static constexpr const char* HOTNESS_META_KEY = "preload_hotness";

    using Clock = std::function<double()>;
    using DocLister = std::function<QList<QPair<QString, int>>()>; // absolute path, page count (0 unknown)
    using VideoLister = std::function<QStringList()>;

    PreloadController(PreloadService* service, QObject* parent = nullptr, DocLister documents = {},
                      VideoLister videos = {}, Clock clock = {}, Clock wall_clock = {});

    void set_database(DatabaseManager* database);
    void set_video_preload_enabled(bool on) { m_video_enabled = on; }

    void on_project_opened(const QString& project_path = {});
    int on_documents_added(const QStringList& doc_ids);
    void on_playhead_moved(const QString& source_id, qint64 position_ms, qint64 duration_ms);
    bool on_document_opened(const QString& doc_id, int page_count = 0);
    QStringList hot_documents() const;
    int rewarm_hot_documents(const QHash<QString, int>& page_counts = {});
    void on_selection_changed(const QList<QObject*>& items);
    void on_visible_rows_changed(const QStringList& keys);

    int rewarmed() const { return m_rewarmed; }

private:
    void persist_hotness();
    int restore_hotness();
    DatabaseManager* db() const;

    // A QPointer turns null when its object is destroyed, so test it before each use; the service
    // may go away before this controller.
    QPointer<PreloadService> m_service;
    QPointer<DatabaseManager> m_database;
    DocLister m_documents;
    VideoLister m_videos;
    Clock m_clock;
    Clock m_wall_clock;
    HotnessTracker m_hotness;
    // Off until set_video_preload_enabled(true) is called.
    bool m_video_enabled = false;
    int m_rewarmed = 0;
    QSet<QString> m_focused;
    QSet<QString> m_visible;
};
