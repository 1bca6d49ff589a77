/*
 * Turns a deposition source id plus page and line numbers into an action on the transcript object
 * showing that source, and reports the outcome as a string code. A reveal searches the live
 * controllers first, then the stored object rows for a slide to switch to, and searches the live
 * controllers again after the switch. Both routes end in one helper that opens the editor before
 * it moves the reader. Selecting a range relies on the live search alone. The registry, database
 * and presentation service come from the application context and are tested for null before use.
 */
#include "core/transcript_object/transcript_navigation.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/diagnostics/logger.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_service/presentation_service.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace transcript_navigation {

namespace {

Logger& logger = get_logger("core.canvas.transcript_object.transcript_navigation");

// Takes the metadata either as a ready map or as JSON text. A section that is a map decides alone:
// with {"transcript": {"source_id": "a"}, "source_id": "b"} the answer is "a", and if the section
// had no id the answer would be empty, not "b".
QString stored_source_id(const QVariant& metadata)
{
    QVariantMap meta;
    if (metadata.typeId() == QMetaType::QVariantMap) {
        meta = metadata.toMap();
    } else {
        // Text that is empty, malformed or holds an array gives no object, so the row answers an
        // empty id. That matches nothing, because the caller refuses an empty source id before it
        // scans.
        const QJsonDocument doc = QJsonDocument::fromJson(metadata.toString().toUtf8());
        if (!doc.isObject())
            return {};
        meta = doc.object().toVariantMap();
    }
    const QVariant section = meta.value(QString::fromLatin1(TranscriptControllerItem::SECTION));
    if (section.typeId() == QMetaType::QVariantMap)
        return section.toMap().value(QStringLiteral("source_id")).toString();
    return meta.value(QStringLiteral("source_id")).toString();
}

// The editor opens before anything scrolls: a reader not yet on screen
// scrolls nowhere. The line is marked, not selected: the user's own
// selection is what makes a clip.
void open_at(TranscriptControllerItem* item, int page, int line)
{
    // Opening the editor can run code that destroys the item, so it is held through a QPointer and
    // tested again before the reader is asked for.
    QPointer<TranscriptControllerItem> guard(item);
    if (!guard->editor_rect())
        guard->open_in_editor();
    if (!guard)
        return;
    if (TranscriptView* reader = guard->ensure_reader()) {
        reader->goto_page(page);
        reader->highlight_line(page, line);
    }
}

} // namespace

TranscriptControllerItem* live_transcript_for(const QString& source_id)
{
    // An empty id is refused here because objects without a source would otherwise match it.
    MatrixSlideObjects* registry = context().matrix;
    if (!registry || source_id.isEmpty())
        return nullptr;
    // A throw while the controllers are walked counts as "not live", so a reveal goes on to the
    // stored rows instead of failing.
    try {
        for (CanvasObjectItem* item : registry->get_all_controllers())
            if (auto* transcript = qobject_cast<TranscriptControllerItem*>(item))
                if (transcript->is_transcript() && transcript->source_id() == source_id)
                    return transcript;
    } catch (const std::exception&) {
    }
    return nullptr;
}

std::optional<QString> hosting_slide_for(const QString& source_id)
{
    DatabaseManager* db = context().database_manager;
    if (!db || !db->has_project() || source_id.isEmpty())
        return std::nullopt;
    try {
        // Parses the metadata of each stored transcript row until one matches. A matching row
        // without a slide still ends the scan and answers an empty string, which differs from
        // nullopt; the reveal treats both as "not_present".
        for (const QVariant& v :
             db->objects().get_objects_by_type(QString::fromLatin1(TranscriptControllerItem::TYPE))) {
            const QVariantMap row = v.toMap();
            if (stored_source_id(row.value(QStringLiteral("metadata_json"))) == source_id)
                return row.value(QStringLiteral("slide_id")).toString();
        }
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("no hosting slide: %1").arg(QString::fromUtf8(e.what())));
    }
    return std::nullopt;
}

QString reveal_transcript_line(const QString& source_id, std::optional<int> page, std::optional<int> line)
{
    if (source_id.isEmpty() || !page || !line)
        return QString::fromLatin1(UNAVAILABLE);
    // A live object needs no slide switch, so this comes before the database scan.
    if (TranscriptControllerItem* live = live_transcript_for(source_id)) {
        open_at(live, *page, *line);
        return QString::fromLatin1(JUMPED);
    }
    const std::optional<QString> slide = hosting_slide_for(source_id);
    if (!slide || slide->isEmpty())
        return QString::fromLatin1(NOT_PRESENT);
    PresentationService* presentation = context().presentation_service;
    if (!presentation)
        return QString::fromLatin1(UNAVAILABLE);
    try {
        // The switch builds the slide's objects before it returns.
        presentation->request_slide_switch(SlideId(*slide));
    } catch (const std::exception&) {
        return QString::fromLatin1(UNAVAILABLE);
    }
    // The object did not exist at the first search, so it has to be looked up again once the slide
    // is built. For a source stored only on slide "a", the steps are: no live object, slide "a"
    // found, switch, second lookup, "revealed".
    TranscriptControllerItem* built = live_transcript_for(source_id);
    if (!built)
        return QString::fromLatin1(UNAVAILABLE);
    open_at(built, *page, *line);
    return QString::fromLatin1(REVEALED);
}

QString select_transcript_range(const QString& source_id, std::optional<int> start_page, std::optional<int> start_line,
                                std::optional<int> end_page, std::optional<int> end_line)
{
    if (source_id.isEmpty() || !start_page || !start_line || !end_page || !end_line)
        return QString::fromLatin1(UNAVAILABLE);
    TranscriptControllerItem* live = live_transcript_for(source_id);
    if (!live)
        return QString::fromLatin1(NOT_LOADED);
    // Uses the reader the object already has and does not ask for one to be made. A reader without
    // a model has no lines to select, so it answers like a missing reader.
    TranscriptView* reader = live->reader();
    if (!reader || !reader->model())
        return QString::fromLatin1(UNAVAILABLE);
    return QString::fromLatin1(reader->select_range(*start_page, *start_line, *end_page, *end_line) ? SELECTED
                                                                                                    : UNAVAILABLE);
}

} // namespace transcript_navigation
