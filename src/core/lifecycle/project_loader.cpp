#include "core/lifecycle/project_loader.h"

#include "core/case/case_layout.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/document/case_document.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_rows.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/storage/sqlite_statement.h"
#include "core/storage/storage_error.h"
#include "core/stage/global_stage_canvas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

Logger& logger = get_logger(QStringLiteral("core.lifecycle.project_loader"));

// A slide row whose stored JSON cannot be read.
class SlideRowError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QJsonObject parse_object(const QVariant& value, const char* column, const QString& slide_id)
{
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw SlideRowError(QStringLiteral("%1 of slide %2 is not a JSON object")
                                .arg(QString::fromLatin1(column), slide_id)
                                .toStdString());
    return doc.object();
}

} // namespace

ProjectLoader::ProjectLoader(QObject* parent) : QObject(parent) {}

void ProjectLoader::set_database(DatabaseManager* database) { m_database = database; }
void ProjectLoader::set_presentation_manager(PresentationManager* manager) { m_presentation = manager; }
void ProjectLoader::set_timeline(SlideTimeline* timeline) { m_timeline = timeline; }

void ProjectLoader::set_slide_list(SlideListModel* list) { slide_list = list; }
void ProjectLoader::set_canvas(QGraphicsView* canvas) { m_canvas = canvas; }
void ProjectLoader::set_matrix(MatrixSlideObjects* matrix) { m_matrix = matrix; }
void ProjectLoader::set_snackbar(StatusSnackbar* snackbar) { m_snackbar = snackbar; }
void ProjectLoader::set_presentation_service(PresentationService* service) { m_presentation_service = service; }

void ProjectLoader::set_document(CaseDocument* document) { m_document = document; }

DatabaseManager* ProjectLoader::db() const
{
    return m_database ? m_database.data() : context().database_manager.data();
}

PresentationManager* ProjectLoader::pm() const
{
    return m_presentation ? m_presentation.data() : context().presentation_manager.data();
}

QGraphicsView* ProjectLoader::view() const
{
    if (m_canvas)
        return m_canvas;
    if (GlobalStageCanvas* canvas = context().canvas)
        return canvas;
    return nullptr;
}

MatrixSlideObjects* ProjectLoader::registry() const { return m_matrix ? m_matrix.data() : context().matrix.data(); }

PresentationService* ProjectLoader::service() const
{
    return m_presentation_service ? m_presentation_service.data() : context().presentation_service.data();
}

bool ProjectLoader::run(const QString& project_path)
{
    if (!open(project_path))
        return false;
    restore();
    return true;
}

bool ProjectLoader::open(const QString& project_path, const std::optional<ProjectDatabase::FileCheck>& checked)
{
    m_case_name = QFileInfo(project_path).completeBaseName();
    m_project_path = project_path;
    m_restore_error.clear();
    m_open_error.clear();
    ++m_generation;
    m_phase = Phase::Idle;
    m_rows.clear();
    m_decks.clear();
    m_built.clear();
    m_decks_to_store.clear();
    m_legacy_rows = false;
    return open_db(project_path, checked);
}

void ProjectLoader::fail_restore(const QString& error)
{
    m_phase = Phase::Done;
    if (slide_list)
        slide_list->set_filling(false);
    m_restore_error = error;
    logger.warning(QStringLiteral("Case load: rehydration failed — %1").arg(m_restore_error));
    // What shows is not the whole case: an edit would be stored beside rows
    // never read, into a file already damaged.
    if (DatabaseManager* db = this->db(); db && db->has_project()) {
        try {
            db->hold_read_only();
        } catch (const StorageError& e) {
            logger.error(QStringLiteral("could not hold the case read-only: %1").arg(redact_text(e.message())));
        }
    }
}

template <typename Work>
bool ProjectLoader::attempt(Work&& work)
{
    QString error;
    try {
        work();
        return true;
    } catch (const StorageError& e) {
        error = QStringLiteral("StorageError: ") + redact_text(e.message());
    } catch (const SlideRowError& e) {
        error = QStringLiteral("SlideRowError: ") + redact_text(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        error = QStringLiteral("Error: ") + redact_text(QString::fromUtf8(e.what()));
    } catch (...) {
        error = QStringLiteral("Error: unknown failure");
    }
    fail_restore(error);
    return false;
}

void ProjectLoader::restore()
{
    m_restore_error.clear();
    ++m_generation;
    DatabaseManager* db = this->db();
    if (!pm() || !db || !db->core().project_conn()) {
        m_phase = Phase::Done;
        return;
    }
    if (!attempt([&] { take_rows(read_rows(*db->core().project_conn())); }))
        return;
    while (m_phase == Phase::Building)
        if (!attempt([&] { build_slides(-1); }))
            return;
    bool more = m_phase == Phase::Finishing;
    while (more)
        if (!attempt([&] { more = finish_restore(); }))
            return;
}

ProjectLoader::Rows ProjectLoader::read_rows(const SqliteConnection& conn)
{
    Rows rows;
    rows.slides = conn.prepare("SELECT * FROM slides ORDER BY slide_order, rowid").all_rows();
    // Here, on the reading thread: a pass over a hundred thousand rows.
    QSet<QString> seen;
    for (const QVariant& value : std::as_const(rows.slides)) {
        const QString deck_id = value.toMap().value(QStringLiteral("deck_id")).toString();
        if (!deck_id.isEmpty() && !seen.contains(deck_id)) {
            seen.insert(deck_id);
            rows.slide_decks.append(deck_id);
        }
    }
    if (rows.slides.isEmpty()) {
        auto st = conn.prepare("SELECT slide_id FROM canvas_objects WHERE slide_id IS NOT NULL AND slide_id<>''"
                               " GROUP BY slide_id ORDER BY MIN(rowid)");
        while (st.step())
            rows.legacy_ids.append(st.column(0).toString());
    }
    rows.decks = conn.prepare("SELECT * FROM decks ORDER BY deck_order, rowid").all_rows();
    return rows;
}

void ProjectLoader::begin_restore()
{
    m_restore_error.clear();
    const quint64 generation = ++m_generation;
    DatabaseManager* db = this->db();
    if (!pm() || !db || !db->has_project()) {
        m_phase = Phase::Done;
        return;
    }
    m_phase = Phase::Reading;
    // Read on a worker through a connection of its own: sorting and copying
    // a hundred thousand rows would hold the window. The case's own
    // connection writes nothing meanwhile, so both see the same rows.
    const QString path = db->project_path();
    QPointer<ProjectLoader> guard(this);
    QThreadPool::globalInstance()->start([guard, path, generation] {
        Rows rows;
        try {
            SqliteConnection conn;
            conn.open_reader(path);
            rows = read_rows(conn);
        } catch (const StorageError& e) {
            rows = Rows{};
            rows.error = QStringLiteral("StorageError: ") + redact_text(e.message());
        } catch (const std::exception& e) {
            rows = Rows{};
            rows.error = QStringLiteral("Error: ") + redact_text(QString::fromUtf8(e.what()));
        }
        QMetaObject::invokeMethod(
            qApp,
            [guard, generation, rows = std::move(rows)]() mutable {
                if (!guard || guard->m_generation != generation || guard->m_phase != Phase::Reading)
                    return;
                if (!rows.error.isEmpty())
                    guard->fail_restore(rows.error);
                else
                    guard->attempt([&] { guard->take_rows(std::move(rows)); });
            },
            Qt::QueuedConnection);
    });
}

ProjectLoader::Step ProjectLoader::restore_step()
{
    switch (m_phase) {
    case Phase::Reading:
        return Step::Waiting;
    case Phase::Building:
        // A slice of about one frame: the cost of a case is its number of
        // slides, whatever the slice.
        if (attempt([&] { build_slides(12); }))
            return Step::More;
        return Step::Done;
    case Phase::Finishing: {
        bool more = false;
        if (attempt([&] { more = finish_restore(); }) && more)
            return Step::More;
        return Step::Done;
    }
    case Phase::Idle:
    case Phase::Done:
        break;
    }
    return Step::Done;
}

void ProjectLoader::cancel_restore()
{
    ++m_generation;
    if (m_phase == Phase::Done || m_phase == Phase::Idle)
        return;
    m_phase = Phase::Done;
    if (slide_list)
        slide_list->set_filling(false);
    logger.info(QStringLiteral("Case load cancelled"));
}

void ProjectLoader::take_rows(Rows rows)
{
    // No slide of the new case is on screen until one is shown; a stale id
    // would make a later pick of the same slide look like no change.
    if (PresentationService* service = this->service())
        service->current_slide_id.clear();
    m_rows = std::move(rows.slides);
    m_decks = std::move(rows.decks);
    m_built.clear();
    m_built.reserve(m_rows.size());
    m_finish_step = 0;
    if (m_rows.isEmpty() && !rows.legacy_ids.isEmpty()) {
        // Cases written before slides had rows of their own: a row for each
        // slide its objects name, stored once the whole case has been read.
        qint64 position = 0;
        for (const QString& id : std::as_const(rows.legacy_ids)) {
            if (id.isEmpty())
                continue;
            m_rows.append(QVariantMap{{QStringLiteral("slide_id"), id},
                                      {QStringLiteral("deck_id"), QString()},
                                      {QStringLiteral("title"), QString()},
                                      {QStringLiteral("slide_order"), position},
                                      {QStringLiteral("page_number"), position},
                                      {QStringLiteral("pdf_path"), QString()},
                                      {QStringLiteral("state_json"), QStringLiteral("{}")},
                                      {QStringLiteral("metadata_json"), QStringLiteral("{}")}});
            ++position;
        }
        m_legacy_rows = true;
    }
    restore_decks(rows.slide_decks);
    if (slide_list)
        slide_list->set_filling(true);
    m_phase = Phase::Building;
}

void ProjectLoader::restore_decks(const QStringList& slide_decks)
{
    // Shown now, stored only once the whole case has been read and found
    // sound: a case held read-only shows its decks and stores none.
    m_decks_to_store.clear();
    if (!slide_list)
        return;
    const QSignalBlocker blocker(m_timeline.object());
    QSet<QString> stored;
    for (const QVariant& value : std::as_const(m_decks))
        stored.insert(value.toMap().value(QStringLiteral("deck_id")).toString());
    // Cases written while the first deck had no row of its own: its slides
    // keep their deck, which is stored too so that a rename of it lasts.
    QStringList unstored;
    for (const QString& deck_id : slide_decks)
        if (!stored.contains(deck_id))
            unstored.append(deck_id);
    const auto add_unstored = [this](const std::optional<QString>& title, const QString& deck_id) {
        const int order = slide_list->deck_count();
        const QString id = slide_list->add_deck(title, deck_id, false);
        if (!id.isEmpty())
            m_decks_to_store.append({id, slide_list->deck_title(id), order});
    };
    for (const QString& deck_id : std::as_const(unstored))
        add_unstored(std::nullopt, deck_id);
    if (m_decks.isEmpty() && unstored.isEmpty()) {
        add_unstored(QStringLiteral("Deck 1"), {});
        return;
    }
    for (const QVariant& value : std::as_const(m_decks)) {
        const QVariantMap deck = value.toMap();
        const QVariant title = deck.value(QStringLiteral("title"));
        std::optional<QString> given;
        if (!title.isNull())
            given = title.toString();
        slide_list->add_deck(given, deck.value(QStringLiteral("deck_id")).toString(), false);
    }
}

bool ProjectLoader::build_slides(qint64 budget_ms)
{
    PresentationManager* pm = this->pm();
    QElapsedTimer clock;
    clock.start();
    std::optional<QSignalBlocker> blocker;
    if (m_timeline)
        blocker.emplace(m_timeline.object());
    QList<SlidePtr> batch;
    int position = int(m_built.size());
    const auto hand_over = [&] {
        if (slide_list && !batch.isEmpty())
            slide_list->append_slides(batch);
        batch.clear();
    };
    while (position < m_rows.size()) {
        const QVariantMap row = m_rows.at(position).toMap();
        const QString slide_id = row.value(QStringLiteral("slide_id")).toString();
        QJsonObject state, metadata;
        try {
            state = parse_object(row.value(QStringLiteral("state_json")), "state_json", slide_id);
            metadata = parse_object(row.value(QStringLiteral("metadata_json")), "metadata_json", slide_id);
        } catch (const SlideRowError&) {
            // The slides before it show; the case takes no write from here.
            hand_over();
            if (DatabaseManager* db = this->db())
                db->hold_read_only();
            throw;
        }
        const QVariant page = row.value(QStringLiteral("page_number"));
        const QString deck_id = row.value(QStringLiteral("deck_id")).toString();
        auto slide = std::make_shared<SlideModel>(page.isNull() ? position : page.toInt(), QByteArray(),
                                                  CanvasStateNode::from_json(state),
                                                  row.value(QStringLiteral("pdf_path")).toString(), slide_id,
                                                  QStringLiteral("Row"), row.value(QStringLiteral("title")).toString(),
                                                  metadata.toVariantMap(), deck_id);
        slide->set_dirty(false);
        pm->add_slide(slide);
        slide->deck_id = deck_id;
        // What the row holds as read: the case is written only where the
        // slide comes to differ from it. Rows made here are not stored yet.
        if (!m_legacy_rows)
            slide->mark_as_read(row.value(QStringLiteral("slide_order")).toLongLong());
        batch.append(slide);
        m_built.append(slide);
        ++position;
        if (budget_ms >= 0 && (position & 63) == 0 && clock.elapsed() >= budget_ms)
            break;
    }
    hand_over();
    if (position >= m_rows.size())
        m_phase = Phase::Finishing;
    return m_phase == Phase::Finishing;
}

bool ProjectLoader::finish_restore()
{
    // In turns of their own: the timeline's numbering, what the case lacked
    // stored, the stored thumbnails, and last the first slide shown. Showing
    // it brings the canvas in front, so it is the open's last turn: the case
    // is never on screen while the switch still holds the user's input.
    switch (m_finish_step++) {
    case 0:
        if (slide_list)
            slide_list->set_filling(false);
        return true;
    case 1: {
        // Every row is read and sound: what the case lacked is stored now.
        DatabaseManager* db = this->db();
        if (db && db->has_project() && !db->is_read_only()) {
            for (const auto& [id, title, order] : std::as_const(m_decks_to_store))
                db->slides().save_deck(id, title, order);
            if (m_legacy_rows)
                for (const QVariant& value : std::as_const(m_rows)) {
                    const QVariantMap row = value.toMap();
                    SlideRecord record;
                    record.slide_order = row.value(QStringLiteral("slide_order")).toLongLong();
                    record.page_number = row.value(QStringLiteral("page_number")).toLongLong();
                    db->slides().save_slide(row.value(QStringLiteral("slide_id")).toString(), record);
                }
        }
        if (!m_built.isEmpty())
            return true;
        bootstrap_blank_slide();
        post_success(qh::tr("Opened '{name}' (new)", {{QStringLiteral("name"), m_case_name}}));
        break;
    }
    case 2:
        if (PresentationService* service = this->service()) {
            QStringList ids;
            ids.reserve(m_built.size());
            for (const SlidePtr& slide : std::as_const(m_built))
                ids.append(slide->id);
            service->thumbnails().generate_all(ids, m_built.first()->id);
        }
        return true;
    default:
        restore_existing_slides();
        post_success(qh::tr("Loaded '{name}'", {{QStringLiteral("name"), m_case_name}}));
        break;
    }
    m_phase = Phase::Done;
    return false;
}

void ProjectLoader::restore_existing_slides()
{
    PresentationManager* pm = this->pm();
    PresentationService* service = this->service();
    const SlidePtr first = m_built.first();
    const QString first_id = first->id;
    // Only once every row has been read: a damaged row leaves no slide
    // current that the canvas does not show.
    if (service)
        service->current_slide_id = first_id;

    QGraphicsScene* scene = new_scene(first_id);
    if (MatrixSlideObjects* matrix = registry())
        matrix->hydrate_canvas(first_id, scene, HydrationPace::Incremental);
    // The first slide's document is the one on show, as after a switch to it.
    // A case saved by an older build names it in the slide's row only once
    // the slide was left with it open; until then its page item names it.
    QString document = first->pdf_path;
    if (document.isEmpty())
        document = PresentationService::page_document(scene);
    if (service)
        service->show_document(document, first->page_number, first_id);
    fit_and_repaint();
    pm->switch_to_slide(first_id);
    if (service)
        service->current_slide_id = first_id;
    if (m_document)
        m_document->set_active_slide(first);
    if (m_timeline)
        m_timeline->select_slide_by_id(first_id);
}

bool ProjectLoader::open_db(const QString& path, const std::optional<ProjectDatabase::FileCheck>& checked)
{
    DatabaseManager* db = this->db();
    if (!db) {
        logger.warning(QStringLiteral("Failed to open project: %1").arg(QStringLiteral("no database manager")));
        return false;
    }
    // No check of our own first: opening closes the open case even when the
    // new file is missing, so a failed switch leaves no case open.
    try {
        db->open_project(path, checked);
        if (!case_layout::is_scratch(path))
            db->add_recent_project(path);
    } catch (const StorageError& error) {
        const QString message = error.message();
        m_open_error = error.code();
        if (error.code() == QLatin1String("not_found"))
            logger.warning(QStringLiteral("Case file not found: %1").arg(redact_path(path)));
        else
            logger.warning(QStringLiteral("Failed to open project: %1").arg(redact_text(message)));
        return false;
    } catch (const std::exception& error) {
        m_open_error = QStringLiteral("error");
        logger.warning(QStringLiteral("Failed to open project: %1").arg(redact_text(QString::fromUtf8(error.what()))));
        return false;
    }
    logger.info(QStringLiteral("Opened a project"));
    logger.debug(QStringLiteral("Opened project %1").arg(debug_name(path)));
    return true;
}

void ProjectLoader::bootstrap_blank_slide()
{
    PresentationManager* pm = this->pm();
    auto slide = std::make_shared<SlideModel>(0, QByteArray(), CanvasStateNode(), QString(),
                                              SlideModel::new_slide_id());
    pm->add_slide(slide);
    if (slide_list)
        slide_list->add_slide(slide, true);
    if (slide->deck_id.isEmpty())
        slide->deck_id = pm->deck().id;
    // Stored at once: a reader of the case file, or a crash before the first
    // edit, finds the slide the canvas shows, and a reopen shows it again.
    if (DatabaseManager* db = this->db(); db && db->has_project() && !db->is_read_only()) {
        try {
            db->slides().save_slide(slide->id, slide_rows::to_record(*slide, 0));
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("could not store the first slide %1: %2")
                             .arg(slide->id, redact_text(QString::fromUtf8(e.what()))));
        }
    }
    // The timeline's pick may already have shown the slide on a scene of its
    // own; a second one would only be left behind.
    QGraphicsView* view = this->view();
    QGraphicsScene* shown = pm->get_scene(slide->id);
    if (!shown || !view || view->scene() != shown)
        new_scene(slide->id);
    pm->switch_to_slide(slide->id);
    if (PresentationService* service = this->service()) {
        service->current_slide_id = slide->id;
        // Its tile gets the blank page's picture after the quiet period.
        service->thumbnails().generate_all({slide->id}, slide->id);
    }
    fit_and_repaint();
}

QGraphicsScene* ProjectLoader::new_scene(const QString& slide_id)
{
    QGraphicsView* view = this->view();
    auto* scene = new QGraphicsScene(view ? static_cast<QObject*>(view) : static_cast<QObject*>(pm()));
    if (view)
        scene->setSceneRect(view->sceneRect());
    if (PresentationService* service = this->service())
        service->thumbnails().reconnect_scene_signals(scene);
    if (auto* stage = qobject_cast<GlobalStageCanvas*>(view))
        stage->set_scene(scene);
    else if (view)
        view->setScene(scene);
    context().main_scene = scene;
    pm()->set_scene(slide_id, scene);
    return scene;
}

void ProjectLoader::fit_and_repaint()
{
    QGraphicsView* view = this->view();
    if (!view)
        return;
    if (auto* stage = qobject_cast<GlobalStageCanvas*>(view))
        stage->fit_height_in_view();
    view->viewport()->update();
}

void ProjectLoader::post_success(const QString& name)
{
    StatusSnackbar* snackbar = m_snackbar ? m_snackbar.data() : context().status_snackbar.data();
    if (snackbar)
        snackbar->log_event(name, SnackbarEventType::SUCCESS);
}
