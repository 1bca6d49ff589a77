#include "core/stage/stage_document_observer.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/z_order_manager.h"
#include "core/runtime/hydrator.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/object_store.h"

#include <QDateTime>
#include <QGraphicsScene>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.stage.stage_document_observer"));
    return l;
}

} // namespace

StageDocumentObserver::StageDocumentObserver(CaseDocument* document, GlobalStageCanvas* canvas,
                                             MatrixSlideObjects* registry, const Hydrator& item_types, QObject* parent)
    : QObject(parent), m_document(document), m_canvas(canvas), m_registry(registry), m_item_types(item_types)
{
    if (!document)
        return;
    connect(document, &CaseDocument::object_added, this, &StageDocumentObserver::build);
    connect(document, &CaseDocument::object_removed, this, &StageDocumentObserver::take_away);
    connect(document, &CaseDocument::object_changed, this, &StageDocumentObserver::redraw);
}

CanvasObjectItem* StageDocumentObserver::item_of(const QString& object_id) const
{
    const CloneList* live = m_registry ? m_registry->get_controller(object_id) : nullptr;
    return live && !live->isEmpty() ? live->first().data() : nullptr;
}

void StageDocumentObserver::build(const QString& object_id)
{
    if (!m_document || !m_canvas || !m_canvas->scene() || !m_registry || item_of(object_id))
        return;
    const std::optional<ObjectRecord> record = m_document->object(object_id);
    // Objects of other slides are built when their slide is; a child is
    // built under its parent by the slide's rebuild.
    if (!record || record->slide != m_document->active_slide() || !record->parent.isEmpty())
        return;
    const QVariantMap row = ObjectStore::row_from_record(*record);
    QVariantMap metadata = record->other_metadata;
    for (const auto& [section, values] : record->sections)
        metadata_sections::put(metadata, section, values);
    // Built as a slide's rows are, then mounted as a placed object is: the
    // registry sees a new copy of a stored row and the pages around it hear
    // of it, so nothing is written back.
    CanvasObjectItem* item = m_item_types.create_item(record->kind, metadata, row, nullptr, object_id,
                                                      m_registry.data());
    if (!item) {
        logger().warning(QStringLiteral("no item type for a %1 record").arg(record->kind));
        return;
    }
    item->setPos(record->transform.rel_pos);
    if (record->transform.rotation != item->rotation())
        item->setRotation(record->transform.rotation);
    m_canvas->mount_built(item);
    item->settle_after_build(metadata);
    // Slide Elements numbers the stack from 1 at the bottom and sets each
    // item's z so (mounting set the stored index); the item takes its
    // number at once and shows in its place before the panel's next pass.
    item->setZValue(record->transform.z + 1);
    // Just placed, as a placed item's own first write marks it: a sync from
    // the rows in the next moments does not pull it back over a change the
    // user made meanwhile.
    item->set_last_interaction_time(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

void StageDocumentObserver::redraw(const QString& object_id, ChangedFlags changed)
{
    const CloneList* live = m_registry && m_document ? m_registry->get_controller(object_id) : nullptr;
    if (!live || live->isEmpty())
        return;
    const std::optional<ObjectRecord> record = m_document->object(object_id);
    if (!record)
        return;
    QVariantMap metadata = record->other_metadata;
    for (const auto& [section, values] : record->sections)
        metadata_sections::put(metadata, section, values);
    // Every copy draws the record as it now stands; none of them writes.
    const QPointer<MatrixSlideObjects> registry = m_registry;
    std::optional<bool> shown;
    for (const QPointer<CanvasObjectItem>& item : *live)
        if (item) {
            const bool was = item->isVisible();
            item->draw_record(metadata);
            if (item->isVisible() != was)
                shown = item->isVisible();
            // A page keeps what its annotations look like beside it.
            item->sync_parent_pdf();
        }
    if (!registry)
        return;
    // The stack follows the stored places; the lists of objects follow
    // what shows.
    if (changed.testFlag(ObjectChange::Z))
        registry->z_order_manager().follow_stored_order();
    if (shown)
        emit registry->visibility_changed(object_id, *shown);
}

void StageDocumentObserver::take_away(const QString& object_id)
{
    if (!m_canvas || !m_canvas->scene())
        return;
    // The registry has let the object go; its items may still stand.
    const QList<QGraphicsItem*> items = m_canvas->scene()->items();
    for (QGraphicsItem* g : items) {
        auto* item = dynamic_cast<CanvasObjectItem*>(g);
        if (item && item->object_id() == object_id && !item->parentItem()) {
            m_canvas->remove_shape(item);
            item->deleteLater();
        }
    }
}
