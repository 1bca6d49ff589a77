/*
 * Turns what the user does into preload requests of different urgency: the whole project in bulk,
 * visible rows above that, selected items and the playhead as focused, and often-opened documents
 * as hot. It loads nothing itself but hands each request to the service, and does without when
 * there is none. Hotness is saved in the project's metadata and read back when a project opens,
 * before its documents are submitted. The focused and visible sets carry over between events, so
 * that a change of rows can skip focused documents and lower those that left view.
 */
#include "core/lifecycle/preload_controller.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/lifecycle/preload_service.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.lifecycle.preload_controller"));

// Counts from the first call in this process, so its values mean nothing in another run. Saved
// data uses the wall clock for that reason.
double monotonic_seconds()
{
    static QElapsedTimer* timer = [] {
        auto* t = new QElapsedTimer();
        t->start();
        return t;
    }();
    return timer->nsecsElapsed() / 1e9;
}

double wall_seconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// Judged on the text alone, so a case written on one platform reads the same on another.
bool looks_absolute(const QString& id)
{
    // Covers "/a", "\\server" and a drive such as "C:/a", on whichever platform this runs.
    return id.startsWith(QLatin1Char('/')) || id.startsWith(QLatin1Char('\\')) ||
        (id.size() > 1 && id.at(1) == QLatin1Char(':'));
}

} // namespace

// An empty clock falls back to the real one, so callers need to pass clocks only to control time.
PreloadController::PreloadController(PreloadService* service, QObject* parent, DocLister documents, VideoLister videos,
                                     Clock clock, Clock wall_clock)
    : QObject(parent),
      m_service(service),
      m_documents(std::move(documents)),
      m_videos(std::move(videos)),
      m_clock(clock ? std::move(clock) : Clock(&monotonic_seconds)),
      m_wall_clock(wall_clock ? std::move(wall_clock) : Clock(&wall_seconds))
{
}

void PreloadController::set_database(DatabaseManager* database) { m_database = database; }

// A database set here wins over the application's. It is looked up on each call, so a later change
// takes effect.
DatabaseManager* PreloadController::db() const
{
    return m_database ? m_database.data() : context().database_manager.data();
}

void PreloadController::on_project_opened(const QString&)
{
    // State from the previous project goes first. Hotness is cleared explicitly because
    // restore_hotness returns early, leaving scores alone, when nothing is stored.
    if (m_service)
        m_service->clear();
    m_focused.clear();
    m_visible.clear();
    m_hotness.clear();
    restore_hotness();
    // Remembers page counts so that the hot documents, submitted again below at a higher band,
    // carry their real count and not 0.
    QHash<QString, int> counts;
    if (m_documents && m_service) {
        for (const auto& [path, pages] : m_documents()) {
            if (path.isEmpty())
                continue;
            counts.insert(path, pages);
            m_service->submit_document(path, path, pages, Band::BULK);
        }
    }
    m_rewarmed = rewarm_hot_documents(counts);
    if (m_video_enabled && m_videos && m_service) {
        for (const QString& source : m_videos())
            if (!source.isEmpty())
                m_service->submit_document(source, std::nullopt, std::nullopt, Band::BULK, std::nullopt,
                                           QString::fromLatin1(PreloadService::KIND_VIDEO));
    }
}

// Returns how many were submitted, not how many came in: three ids with one empty give 2, and a
// repeated id counts twice.
int PreloadController::on_documents_added(const QStringList& doc_ids)
{
    int submitted = 0;
    for (const QString& id : doc_ids) {
        if (id.isEmpty() || !m_service)
            continue;
        m_service->submit_document(id, id, 0, Band::BULK);
        ++submitted;
    }
    return submitted;
}

void PreloadController::on_playhead_moved(const QString& source_id, qint64 position_ms, qint64 duration_ms)
{
    if (!m_video_enabled || source_id.isEmpty() || duration_ms <= 0 || !m_service)
        return;
    // Multiplies before dividing, as integer division would otherwise give 0 until the very end.
    // With 10 slots, 30 s into 60 s is slot 5. At the end the result would be 10, one past the
    // last slot, so it is clamped to 9; a negative position gives 0.
    const qint64 slot = std::clamp<qint64>(position_ms * VIDEO_SLOTS / duration_ms, 0, VIDEO_SLOTS - 1);
    m_service->submit_document(source_id, std::nullopt, std::nullopt, Band::FOCUSED, static_cast<int>(slot),
                               QString::fromLatin1(PreloadService::KIND_VIDEO));
    // Keeps on_visible_rows_changed from submitting this source again in the visible band.
    m_focused.insert(source_id);
}

bool PreloadController::on_document_opened(const QString& doc_id, int page_count)
{
    if (doc_id.isEmpty())
        return false;
    const double now = m_clock();
    // Recorded before the test, so this opening counts towards being hot. Both calls use one clock
    // reading.
    m_hotness.record(doc_id, now);
    if (!m_hotness.is_hot(doc_id, now))
        return false;
    if (m_service)
        m_service->submit_document(doc_id, doc_id, page_count, Band::HOT);
    // Saved only when a hot document is opened; an opening that returns false above writes
    // nothing.
    persist_hotness();
    return true;
}

QStringList PreloadController::hot_documents() const { return m_hotness.hottest(m_clock()); }

int PreloadController::rewarm_hot_documents(const QHash<QString, int>& page_counts)
{
    int submitted = 0;
    for (const QString& id : hot_documents()) {
        if (!m_service)
            break;
        // A hot document missing from the list is still submitted, with a page count of 0.
        m_service->submit_document(id, id, page_counts.value(id, 0), Band::HOT);
        ++submitted;
    }
    return submitted;
}

void PreloadController::on_selection_changed(const QList<QObject*>& items)
{
    for (QObject* item : items) {
        if (!item || !m_service)
            continue;
        const QString doc = item->property("file_path").toString();
        if (doc.isEmpty())
            continue;
        bool ok = false;
        // An item without the property leaves ok false and is promoted as a whole. Page 0 is valid
        // here, as this property counts from 0, unlike the row keys below.
        const int page = item->property("pdf_page_num").toInt(&ok);
        if (ok && page >= 0)
            m_service->set_cursor(doc, page);
        else
            m_service->promote(doc, Band::FOCUSED);
        m_focused.insert(doc);
    }
}

// Several rows can belong to one document, so keys are first merged into one request per document,
// in the order first seen. If the keys name page 2, no page and then page 5 of one document, the
// result is page index 4: a later page wins, but a key without one does not erase it.
void PreloadController::on_visible_rows_changed(const QStringList& keys)
{
    const QString mark = QString::fromLatin1(PAGE_MARK);
    QStringList order;
    QHash<QString, std::optional<int>> pages;
    for (const QString& key : keys) {
        if (key.isEmpty())
            continue;
        QString doc = key;
        std::optional<int> page;
        if (const qsizetype at = key.indexOf(mark); at >= 0) {
            doc = key.left(at);
            bool ok = false;
            const int number = key.mid(at + mark.size()).toInt(&ok);
            // "3" after the mark gives index 2, and "0" gives 0 instead of -1. Text that is no
            // number leaves the document without a page.
            if (ok)
                page = std::max(0, number - 1); // row keys count pages from 1
        }
        if (doc.isEmpty())
            continue;
        if (!pages.contains(doc)) {
            order.append(doc);
            pages.insert(doc, page);
        } else if (page) {
            pages[doc] = page;
        }
    }
    if (!m_service) {
        m_visible = QSet<QString>(order.cbegin(), order.cend());
        return;
    }
    for (const QString& doc : std::as_const(order)) {
        // Binding comes before the focus check, so focused documents are bound too and only their
        // submission is skipped.
        m_service->bind_surface(doc, doc);
        if (m_focused.contains(doc))
            continue;
        m_service->submit_document(doc, doc, std::nullopt, Band::VISIBLE, pages.value(doc));
    }
    const QSet<QString> now(order.cbegin(), order.cend());
    // Compares with the previous set, so m_visible may be replaced only after this loop. Documents
    // that left view go back to bulk.
    for (const QString& doc : std::as_const(m_visible))
        if (!now.contains(doc))
            m_service->submit_document(doc, doc, std::nullopt, Band::BULK);
    m_visible = now;
}

// Stores paths relative to the case folder, so the scores still match after the folder is moved.
// Failures are only logged, so opening a document never fails because of them.
void PreloadController::persist_hotness()
{
    try {
        DatabaseManager* db = this->db();
        if (!db || !db->has_project())
            return;
        const QString folder = db->get_project_dir();
        if (folder.isEmpty())
            return;
        const QDir dir(folder);
        QJsonObject scores;
        const QHash<QString, double> snapshot = m_hotness.snapshot(m_clock());
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            // With the case in /cases/a, /cases/a/docs/b.pdf becomes docs/b.pdf, while
            // /other/c.pdf becomes ../../other/c.pdf and is dropped. A file on another Windows
            // drive has no relative form and stays absolute, which the last test catches.
            const QString relative = QDir::fromNativeSeparators(dir.relativeFilePath(it.key()));
            // Linked files outside the case folder name people and places;
            // the case file travels to other parties, so they are not stored.
            if (relative.isEmpty() || relative.startsWith(QLatin1String("..")) || looks_absolute(relative))
                continue;
            // Keeps four decimals: 1.234567 is stored as 1.2346.
            scores.insert(relative, std::round(it.value() * 10000.0) / 10000.0);
        }
        const QJsonObject blob{{QStringLiteral("saved_at"), m_wall_clock()}, {QStringLiteral("scores"), scores}};
        db->set_project_meta(QString::fromLatin1(HOTNESS_META_KEY),
                             QString::fromUtf8(QJsonDocument(blob).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& error) {
        logger.warning(QStringLiteral("preload: could not persist hotness — %1")
                           .arg(redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("preload: could not persist hotness — unknown error"));
    }
}

// Returns the number of documents that are hot after ageing, or 0 when there is no project,
// nothing stored or a failure.
int PreloadController::restore_hotness()
{
    try {
        DatabaseManager* db = this->db();
        if (!db || !db->has_project())
            return 0;
        const QString folder = db->get_project_dir();
        if (folder.isEmpty())
            return 0;
        const std::optional<QString> stored = db->get_project_meta(QString::fromLatin1(HOTNESS_META_KEY));
        if (!stored || stored->isEmpty())
            return 0;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw std::runtime_error("stored hotness is not a JSON object");
        const QJsonObject blob = doc.object();
        QHash<QString, double> scores;
        const QJsonObject stored_scores = blob.value(QStringLiteral("scores")).toObject();
        for (auto it = stored_scores.constBegin(); it != stored_scores.constEnd(); ++it) {
            // One bad score rejects the whole record. Scores are gathered in a local hash, so
            // nothing has been seeded by then.
            if (!it.value().isDouble())
                throw std::runtime_error("a stored hotness score is not a number");
            // Reverses the saving step: docs/b.pdf becomes /cases/a/docs/b.pdf again, the form in
            // which documents are recorded.
            const QString id = looks_absolute(it.key()) ? it.key() : QDir::cleanPath(QDir(folder).filePath(it.key()));
            scores.insert(id, it.value().toDouble());
        }
        const double saved_at = blob.value(QStringLiteral("saved_at")).toDouble(0.0);
        // Time spent closed counts as age: saved at 1000 and read at 1600 gives 600 seconds. A
        // wall clock set back would give a negative age, so that becomes 0.
        const double aged = std::max(0.0, m_wall_clock() - saved_at);
        const double now = m_clock();
        m_hotness.seed(scores, now, aged);
        return static_cast<int>(m_hotness.hottest(now).size());
    } catch (const std::exception& error) {
        // Leaves hotness empty rather than partly filled; the project then opens as if nothing had
        // been stored.
        m_hotness.clear();
        logger.warning(QStringLiteral("preload: could not restore hotness — %1")
                           .arg(redact_text(QString::fromUtf8(error.what()))));
    } catch (...) {
        m_hotness.clear();
        logger.warning(QStringLiteral("preload: could not restore hotness — unknown error"));
    }
    return 0;
}
