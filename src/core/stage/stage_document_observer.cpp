#include "core/stage/stage_document_observer.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/diagnostics/logger.h"
#include "core/document/case_document.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/managers/z_order_manager.h"
#include "core/managers/hydrator.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/object_store.h"

#include <QDateTime>
#include <QGraphicsScene>

#include <algorithm>
#include <utility>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.stage.stage_document_observer"));
    return l;
}

// What an item of `record` draws: its sections and, for an object on the
// stage, the place its row's columns hold. The transform section may be
// older than the columns (a dropped picture's first one says 0, 0), and the
// columns are what the case document changes and the loader places by.
QVariantMap drawn_metadata(const ObjectRecord& record)
{
    QVariantMap metadata = record.other_metadata;
    for (const auto& [section, values] : record.sections)
        metadata_sections::put(metadata, section, values);
    if (!record.parent.isEmpty())
        return metadata;
    QVariantMap transform = metadata_sections::read(metadata, MetadataSection::Transform);
    const QPointF at = record.transform.rel_pos;
    for (const auto& [key, value] : {std::pair("x", at.x()), std::pair("y", at.y()), std::pair("scene_x", at.x()),
                                     std::pair("scene_y", at.y()), std::pair("rotation", record.transform.rotation)})
        transform.insert(QLatin1String(key), value);
    metadata_sections::put(metadata, MetadataSection::Transform, transform);
    return metadata;
}

// Where an item of `record` stands in its parent: a page's children are
// stored as fractions of the page's shown rectangle, others in the parent's
// (or the stage's) coordinates.
QPointF placed_at(const ObjectRecord& record, const CanvasObjectItem* parent)
{
    const QPointF at = record.transform.rel_pos;
    if (!parent || !parent->is_pdf_page())
        return at;
    const QRectF reference = parent->norm_reference_rect();
    if (reference.width() <= 0 || reference.height() <= 0)
        return at;
    return {at.x() * reference.width(), at.y() * reference.height()};
}

} // namespace

void StageDocumentObserver::reseat(CanvasObjectItem& item, const ObjectRecord& record)
{
    CanvasObjectItem* now = item.parent_canvas_item();
    const QString now_id = now && now->object_id() != QLatin1String("stage_canvas") ? now->object_id() : QString();
    if (now_id == record.parent)
        return;
    CanvasObjectItem* target = record.parent.isEmpty() ? nullptr : item_of(record.parent);
    if (!record.parent.isEmpty() && (!target || target->scene() != item.scene()))
        return;
    // The record is stored: the item only follows it, writing nothing.
    CanvasObjectItem* left = now && now->is_pdf_page() ? now : nullptr;
    if (left && !target)
        hierarchy::eject_from_pdf(&item, false);
    else
        hierarchy::reparent_item(&item, target, m_canvas, false);
    item.setPos(placed_at(record, target));
    if (left)
        left->sync_to_registry();
}

StageDocumentObserver::StageDocumentObserver(CaseDocument* document, GlobalStageCanvas* canvas,
                                             MatrixSlideObjects* registry, const Hydrator& item_types, QObject* parent)
    : QObject(parent), m_document(document), m_canvas(canvas), m_registry(registry), m_item_types(item_types)
{
    if (!document)
        return;
    connect(document, &CaseDocument::object_added, this, &StageDocumentObserver::build);
    connect(document, &CaseDocument::object_changed, this, &StageDocumentObserver::redraw);
    connect(document, &CaseDocument::object_removed, this, [this](const QString& object_id) {
        if (!take_away(object_id))
            m_behind.insert(object_id);
    });
    connect(document, &CaseDocument::active_slide_changed, this, &StageDocumentObserver::catch_up);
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
    // Objects of other slides are built when their slide shows; a child is
    // built under its parent when the parent stands on this canvas, else by
    // the slide's rebuild.
    if (!record)
        return;
    if (record->slide != m_document->active_slide()) {
        m_behind.insert(object_id);
        return;
    }
    CanvasObjectItem* parent = nullptr;
    if (!record->parent.isEmpty()) {
        parent = item_of(record->parent);
        if (!parent || parent->scene() != m_canvas->scene())
            return;
    }
    const QVariantMap row = ObjectStore::row_from_record(*record);
    const QVariantMap metadata = drawn_metadata(*record);
    // Built as a slide's rows are, then mounted as a placed object is: the
    // registry sees a new copy of a stored row and the pages around it hear
    // of it, so nothing is written back.
    CanvasObjectItem* item = m_item_types.create_item(record->kind, metadata, row, parent, object_id,
                                                      m_registry.data());
    if (!item) {
        logger().warning(QStringLiteral("no item type for a %1 record").arg(record->kind));
        return;
    }
    item->setPos(placed_at(*record, parent));
    if (record->transform.rotation != item->rotation())
        item->setRotation(record->transform.rotation);
    if (parent) {
        item->settle_after_build(metadata);
        // A child drawn from its row is no move of the user's.
        item->set_moving(false);
        item->setZValue(item->stacked_z(record->transform.z));
        // A page keeps what its annotations look like beside it.
        item->sync_parent_pdf();
        return;
    }
    m_canvas->mount_built(item);
    item->settle_after_build(metadata);
    // Stacked at its stored place at once, as every other pass stacks it.
    item->setZValue(item->stacked_z(record->transform.z));
    // Just placed, as a placed item's own first write marks it: a sync from
    // the rows in the next moments does not pull it back over a change the
    // user made meanwhile.
    item->set_last_interaction_time(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

void StageDocumentObserver::redraw(const QString& object_id, ChangedFlags changed)
{
    // An unfinished drawing's mark is its row's only: its item is the
    // gesture under way, drawn by its tool; an interaction mode is given to
    // the items by the interaction manager.
    // The slide an object is filed under changes nothing it draws.
    if (changed == ChangedFlags(ObjectChange::Unfinished) || changed == ChangedFlags(ObjectChange::Interaction) ||
        changed == ChangedFlags(ObjectChange::Slide))
        return;
    const CloneList* live = m_registry && m_document ? m_registry->get_controller(object_id) : nullptr;
    if (!live || live->isEmpty()) {
        // A slide not shown keeps its items: they draw the record when it shows.
        if (m_document && m_document->object(object_id))
            m_behind.insert(object_id);
        return;
    }
    const std::optional<ObjectRecord> record = m_document->object(object_id);
    if (!record)
        return;
    const QVariantMap metadata = drawn_metadata(*record);
    // Every copy draws the record as it now stands; none of them writes.
    // The copy that stored its own state shows it already, and is often
    // inside its own change of Qt's (a move, a new size): it is left be.
    const QPointer<MatrixSlideObjects> registry = m_registry;
    const QObject* asking = registry->last_update_originator();
    std::optional<bool> shown;
    for (const QPointer<CanvasObjectItem>& item : *live)
        // A drawing its tool is still making shows the gesture, not its row.
        if (item && item.data() != asking && !item->is_draft()) {
            if (changed.testFlag(ObjectChange::Parent))
                reseat(*item, *record);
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

bool StageDocumentObserver::take_away(const QString& object_id)
{
    if (!m_canvas || !m_canvas->scene())
        return false;
    // The registry has let the object go; its items may still stand.
    bool stood = false;
    const QList<QGraphicsItem*> items = m_canvas->scene()->items();
    for (QGraphicsItem* g : items) {
        auto* item = dynamic_cast<CanvasObjectItem*>(g);
        if (!item || item->object_id() != object_id)
            continue;
        stood = true;
        if (!item->parentItem()) {
            m_canvas->remove_shape(item);
            item->deleteLater();
            continue;
        }
        // A child leaves its parent, which stays (a page keeps what stands
        // on it); one whose parent leaves too goes with it either way.
        auto* parent = qobject_cast<CanvasObjectItem*>(item->parentItem()->toGraphicsObject());
        item->setParentItem(nullptr);
        if (item->scene())
            item->scene()->removeItem(item);
        item->deleteLater();
        if (parent && parent->is_pdf_page())
            parent->sync_to_registry();
    }
    return stood;
}

void StageDocumentObserver::catch_up()
{
    if (!m_document)
        return;
    const SlideId shown = m_document->active_slide();
    if (!shown.is_valid()) {
        // The case closed: what was remembered was of its slides.
        m_behind.clear();
        return;
    }
    if (m_behind.isEmpty() || !m_canvas || !m_canvas->scene())
        return;
    const QSet<QString> behind = std::exchange(m_behind, {});
    QSet<QString> removed;
    QList<ObjectRecord> unbuilt;
    for (const QString& object_id : behind) {
        std::optional<ObjectRecord> record = m_document->object(object_id);
        if (!record) {
            removed.insert(object_id);
        } else if (record->slide != shown) {
            m_behind.insert(object_id); // its slide shows later
        } else if (item_of(object_id)) {
            redraw(object_id,
                   ObjectChange::Transform | ObjectChange::Sections | ObjectChange::Z | ObjectChange::Locked |
                       ObjectChange::Parent);
        } else {
            unbuilt.append(std::move(*record));
        }
    }
    // Each built after what it stands on (a page before its highlight).
    for (bool built = true; built && !unbuilt.isEmpty();) {
        built = false;
        for (qsizetype i = 0; i < unbuilt.size();) {
            const ObjectRecord& record = unbuilt.at(i);
            if (!record.parent.isEmpty() && !item_of(record.parent) &&
                std::any_of(unbuilt.cbegin(), unbuilt.cend(),
                            [&](const ObjectRecord& other) { return other.id == record.parent; })) {
                ++i;
                continue;
            }
            build(record.id);
            unbuilt.removeAt(i);
            built = true;
        }
    }
    if (removed.isEmpty())
        return;
    // The items a slide kept of objects removed while it was not shown;
    // those not here stand on a slide shown later.
    QSet<QString> here;
    for (QGraphicsItem* g : m_canvas->scene()->items())
        if (auto* item = dynamic_cast<CanvasObjectItem*>(g); item && removed.contains(item->object_id()))
            here.insert(item->object_id());
    for (const QString& object_id : std::as_const(removed)) {
        if (!here.contains(object_id)) {
            m_behind.insert(object_id);
            continue;
        }
        if (m_registry && item_of(object_id))
            m_registry->remove_node_globally(object_id);
        take_away(object_id);
    }
}
