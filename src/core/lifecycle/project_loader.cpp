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
#include "core/storage/storage_error.h"
#include "core/stage/global_stage_canvas.h"

#include <QFileInfo>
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

bool slide_row_readable(const QVariantMap& row)
{
    const QString slide_id = row.value(QStringLiteral("slide_id")).toString();
    try {
        parse_object(row.value(QStringLiteral("state_json")), "state_json", slide_id);
        parse_object(row.value(QStringLiteral("metadata_json")), "metadata_json", slide_id);
        return true;
    } catch (const SlideRowError&) {
        return false;
    }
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

bool ProjectLoader::open(const QString& project_path)
{
    m_case_name = QFileInfo(project_path).completeBaseName();
    m_restore_error.clear();
    m_open_error.clear();
    return open_db(project_path);
}

void ProjectLoader::restore()
{
    m_restore_error.clear();
    try {
        restore_slides_and_canvas();
    } catch (const StorageError& error) {
        m_restore_error = QStringLiteral("StorageError: ") + redact_text(error.message());
    } catch (const SlideRowError& error) {
        m_restore_error = QStringLiteral("SlideRowError: ") + redact_text(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        m_restore_error = QStringLiteral("Error: ") + redact_text(QString::fromUtf8(error.what()));
    } catch (...) {
        m_restore_error = QStringLiteral("Error: unknown failure");
    }
    if (m_restore_error.isEmpty())
        return;
    logger.warning(QStringLiteral("Case load: rehydration failed — %1").arg(m_restore_error));
    // What shows is not the whole case: an edit would be stored beside rows
    // never read, into a file already damaged.
    if (DatabaseManager* db = this->db(); db && db->has_project()) {
        try {
            db->hold_read_only();
        } catch (const StorageError& error) {
            logger.error(QStringLiteral("could not hold the case read-only: %1").arg(redact_text(error.message())));
        }
    }
}

bool ProjectLoader::open_db(const QString& path)
{
    DatabaseManager* db = this->db();
    if (!db) {
        logger.warning(QStringLiteral("Failed to open project: %1").arg(QStringLiteral("no database manager")));
        return false;
    }
    // No check of our own first: opening closes the open case even when the
    // new file is missing, so a failed switch leaves no case open.
    try {
        db->open_project(path);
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

void ProjectLoader::restore_slides_and_canvas()
{
    PresentationManager* pm = this->pm();
    DatabaseManager* db = this->db();
    if (!pm || !db)
        return;
    // No slide of the new case is on screen until one is shown; a stale id
    // would make a later pick of the same slide look like no change.
    if (PresentationService* service = this->service())
        service->current_slide_id.clear();
    QVariantList rows = db->slides().get_ordered_slides();
    if (rows.isEmpty()) {
        // Cases written before slides had rows of their own.
        const QStringList ids = db->objects().get_distinct_slide_ids();
        qint64 position = 0;
        for (const QString& id : ids) {
            if (id.isEmpty())
                continue;
            SlideRecord record;
            record.slide_order = position;
            record.page_number = position;
            db->slides().save_slide(id, record);
            ++position;
        }
        if (position > 0)
            rows = db->slides().get_ordered_slides();
    }
    // Held read-only before anything is stored (a deck row, a thumbnail):
    // a case with a damaged slide row is never written to.
    if (std::any_of(rows.cbegin(), rows.cend(), [](const QVariant& row) { return !slide_row_readable(row.toMap()); }))
        db->hold_read_only();
    restore_decks(rows);
    if (!rows.isEmpty()) {
        restore_existing_slides(rows);
        post_success(qh::tr("Loaded '{name}'", {{QStringLiteral("name"), m_case_name}}));
    } else {
        bootstrap_blank_slide();
        post_success(qh::tr("Opened '{name}' (new)", {{QStringLiteral("name"), m_case_name}}));
    }
}

void ProjectLoader::restore_decks(const QVariantList& slide_rows)
{
    if (!slide_list)
        return;
    const QSignalBlocker blocker(m_timeline.object());
    const QVariantList decks = db()->slides().get_ordered_decks();
    QSet<QString> stored;
    for (const QVariant& value : decks)
        stored.insert(value.toMap().value(QStringLiteral("deck_id")).toString());
    // Cases written while the first deck had no row of its own: its slides
    // keep their deck, which is stored now so that a rename of it lasts.
    QStringList unstored;
    for (const QVariant& value : slide_rows) {
        const QString deck_id = value.toMap().value(QStringLiteral("deck_id")).toString();
        if (!deck_id.isEmpty() && !stored.contains(deck_id) && !unstored.contains(deck_id))
            unstored.append(deck_id);
    }
    for (const QString& deck_id : std::as_const(unstored))
        slide_list->add_deck(std::nullopt, deck_id, true);
    if (decks.isEmpty() && unstored.isEmpty()) {
        slide_list->add_deck(QStringLiteral("Deck 1"), {}, true);
        return;
    }
    for (const QVariant& value : decks) {
        const QVariantMap deck = value.toMap();
        const QVariant title = deck.value(QStringLiteral("title"));
        std::optional<QString> given;
        if (!title.isNull())
            given = title.toString();
        slide_list->add_deck(given, deck.value(QStringLiteral("deck_id")).toString(), false);
    }
}

void ProjectLoader::restore_existing_slides(const QVariantList& rows)
{
    PresentationManager* pm = this->pm();
    PresentationService* service = this->service();
    const QString first_id = rows.first().toMap().value(QStringLiteral("slide_id")).toString();

    QList<SlidePtr> slides;
    {
        std::optional<QSignalBlocker> blocker;
        if (m_timeline)
            blocker.emplace(m_timeline.object());
        // Appended in order and numbered once at the end, also when a
        // damaged row ends the loop early.
        struct Filling
        {
            QPointer<SlideListModel> list;
            explicit Filling(SlideListModel* l) : list(l)
            {
                if (list)
                    list->set_filling(true);
            }
            ~Filling()
            {
                if (list)
                    list->set_filling(false);
            }
        } filling(slide_list);
        int position = 0;
        for (const QVariant& value : rows) {
            const QVariantMap row = value.toMap();
            const QString slide_id = row.value(QStringLiteral("slide_id")).toString();
            const QJsonObject state = parse_object(row.value(QStringLiteral("state_json")), "state_json", slide_id);
            const QJsonObject metadata = parse_object(row.value(QStringLiteral("metadata_json")), "metadata_json",
                                                      slide_id);
            const QVariant page = row.value(QStringLiteral("page_number"));
            const QString deck_id = row.value(QStringLiteral("deck_id")).toString();
            auto slide = std::make_shared<SlideModel>(
                page.isNull() ? position : page.toInt(), QByteArray(), CanvasStateNode::from_json(state),
                row.value(QStringLiteral("pdf_path")).toString(), slide_id, QStringLiteral("Row"),
                row.value(QStringLiteral("title")).toString(), metadata.toVariantMap(), deck_id);
            slide->set_dirty(false);
            pm->add_slide(slide);
            slide->deck_id = deck_id;
            if (slide_list)
                slide_list->add_slide(slide, true);
            slides.append(slide);
            ++position;
        }
    }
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
    QString document = slides.first()->pdf_path;
    if (document.isEmpty())
        document = PresentationService::page_document(scene);
    if (service)
        service->show_document(document, slides.first()->page_number, first_id);
    fit_and_repaint();
    pm->switch_to_slide(first_id);
    if (service)
        service->current_slide_id = first_id;
    if (m_document)
        m_document->set_active_slide(slides.first());
    if (m_timeline)
        m_timeline->select_slide_by_id(first_id);
    if (service) {
        QStringList ids;
        for (const SlidePtr& slide : std::as_const(slides))
            ids.append(slide->id);
        service->thumbnails().generate_all(ids, first_id);
    }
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
    if (DatabaseManager* db = this->db(); db && db->has_project()) {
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
