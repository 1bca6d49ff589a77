/*
 * Makes, numbers, removes and restyles Bates stamps and exhibit stickers on canvas items. The run
 * settings held here give the text of the Bates labels, and the target is either passed in or
 * worked out from the focused or selected item. Placing has two paths. With a case document set,
 * the stamps are written as records, the document is asked to add them, and the live items are
 * then looked up by record id. Without one, items are built straight on the canvas and a command
 * is pushed for undo. The two must stay exclusive: a refusal by the document comes back as an
 * empty list and must not lead into the canvas path, which is for an absent optional only.
 */
#include "core/stamps/bates_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/object_registry.h"
#include "core/canvas/stored_metadata.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/document/case_document.h"
#include "core/canvas/identity/id_manager.h"
#include "core/engines/canvas/page_coords.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/stamps/page_child_actions.h"
#include "core/stamps/stamp_commands.h"
#include "core/storage/database_manager.h"
#include "core/storage/exhibit_store.h"
#include "core/storage/object_store.h"
#include "core/undo/delete_item_command.h"
#include "core/undo/undo_manager.h"

#include <QGraphicsScene>
#include <QDateTime>
#include <QSet>

#include <exception>

namespace {

Logger& logger = get_logger("core.stamps.bates_manager");

// Callers give the command up here: with no undo manager it is deleted at once, so the pointer
// must not be used after this call.
void push(QUndoCommand* command)
{
    if (UndoManager* undo = context().undo_manager)
        undo->push(command);
    else
        delete command; // nothing to undo into: the stamps stay as placed
}

// The durable ids of pages, for the stamps labelling them.
PDFPagesRegistry* page_ids() { return context().pdf_pages_registry; }

// Walks the selection from its end, so of several selected stamps of this type the last in the
// list answers. Null when there is no selection manager or no match.
template <typename Stamp>
Stamp* selected_one()
{
    SelectionManager* selection = context().selection_manager;
    if (!selection)
        return nullptr;
    const auto items = selection->get_selected_items();
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (auto* stamp = qobject_cast<Stamp*>(*it))
            return stamp;
    return nullptr;
}

} // namespace

BatesManager::BatesManager(QObject* parent) : QObject(parent) {}

// ---- run settings -------------------------------------------------------------

void BatesManager::set_run_settings(const BatesRunSettings& settings)
{
    // Clamped before the comparison, so a request that only differs out of range emits nothing:
    // asking for 25 digits while 20 are held clamps to 20 and returns.
    const BatesRunSettings next = settings.clamped();
    if (next == m_settings)
        return;
    m_settings = next;
    emit run_settings_changed(m_settings.to_map());
}

// Starts from fresh defaults and not from the current settings, so nothing of an earlier case
// carries over. Only prefix, start and digits can come from the case; increment and suffix return
// to 1 and empty. Without a database each key reads as absent and the plain defaults result.
void BatesManager::seed_from_case()
{
    DatabaseManager* db = context().database_manager;
    const BatesRunSettings seeded = BatesRunSettings().with_case_defaults(
        [db](const QString& key) -> std::optional<QString> { return db ? db->get_project_meta(key) : std::nullopt; });
    // Emitted even when equal, so every bar shows the case's record.
    m_settings = seeded;
    emit run_settings_changed(m_settings.to_map());
}

// Element i belongs to page i, counted from 0. With start 10 and increment 5, three pages are
// numbered 10, 15 and 20.
QStringList BatesManager::bates_texts_for_pages(const BatesRunSettings& settings, int page_count)
{
    return BatesGenerator::texts_for_pages(settings, page_count);
}

// The number follows from the page's position alone, not from stamps already placed: with the
// default settings page index 4 gives 1 + 4 x 1 = 5, so "Bates000005". A negative index counts as
// 0.
QString BatesManager::bates_text_for_page(const BatesRunSettings& settings, int page_index)
{
    return BatesGenerator::text_for_page(settings, page_index);
}

// ---- targets ------------------------------------------------------------------------

CanvasObjectItem* BatesManager::active_page_item() const
{
    // In focus mode only the focused item counts. If it is not a PDF page the answer is null, and
    // the selection is not tried as a second choice.
    if (ModeManager* modes = context().mode_manager; modes && modes->is_focus_active()) {
        auto* focused = qobject_cast<CanvasObjectItem*>(modes->focused_item());
        return focused && focused->is_pdf_page() ? focused : nullptr;
    }
    SelectionManager* selection = context().selection_manager;
    if (!selection)
        return nullptr;
    const auto items = selection->get_selected_items();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        CanvasObjectItem* item = *it;
        // A selected stamp or sticker stands for the item it sits on, so page actions also work
        // while only the stamp is selected. One without a parent becomes null here and is passed
        // over by the next test.
        if (qobject_cast<BatesTextBoxItem*>(item) || qobject_cast<ExhibitStickerItem*>(item))
            item = item->parent_canvas_item();
        if (item && page_child_actions::is_stampable(item))
            return item;
    }
    return nullptr;
}

BatesTextBoxItem* BatesManager::focused_stamp() const
{
    // Focus mode settles the answer by itself, even when it is null; the selection below is read
    // only outside it.
    if (ModeManager* modes = context().mode_manager; modes && modes->is_focus_active())
        return qobject_cast<BatesTextBoxItem*>(modes->focused_item());
    if (BatesTextBoxItem* stamp = selected_one<BatesTextBoxItem>())
        return stamp;
    // A selected page answers for the stamp labelling the page it shows: a
    // user selects the stamped page far more often than the small stamp.
    for (BatesTextBoxItem* stamp : stamps_of(active_page_item()))
        if (stamp->is_on_shown_page())
            return stamp;
    return nullptr;
}

int BatesManager::page_count_of(const CanvasObjectItem* item) const
{
    // Zero means nothing to number: no item, an item without a file, or a count below zero from
    // either source.
    if (!item || item->file_path().isEmpty())
        return 0;
    // A counter that has been set replaces reading the file's structure.
    if (m_page_count)
        return std::max(0, m_page_count(item->file_path()));
    return std::max(0, ExhibitStore::read_pdf_structure(item->file_path()).page_count);
}

QList<BatesTextBoxItem*> BatesManager::stamps_of(const CanvasObjectItem* parent) const
{
    QList<BatesTextBoxItem*> out;
    if (!parent)
        return out;
    // Direct children only. A child that is not a graphics object gives null from
    // toGraphicsObject(), which the cast passes on as null.
    for (QGraphicsItem* child : parent->childItems())
        if (auto* stamp = qobject_cast<BatesTextBoxItem*>(child->toGraphicsObject()))
            out << stamp;
    return out;
}

// ---- placing ------------------------------------------------------------------------

BatesTextBoxItem* BatesManager::create_bates_item(CanvasObjectItem* parent, int page_index, const QString& text)
{
    // Builds the stamp on the canvas without any undo step. That is left to the caller, so that a
    // batch can put a whole run into one command.
    if (!parent)
        return nullptr;
    QString book = parent->pdf_book_id();
    QString page_id = parent->pdf_page_id();
    // Each stamp carries the durable id of the page it labels, not the one
    // its parent happens to show.
    if (parent->is_pdf_page() && page_index >= 0 && page_index != parent->pdf_page_num())
        if (PDFPagesRegistry* pages = page_ids()) {
            // Reached only for a page other than the shown one: with page 0 showing, a stamp for
            // page 3 looks its id up here, while a stamp for page 0 keeps the parent's id. An
            // index of -1 also keeps the parent's ids.
            if (book.isEmpty())
                book = pages->get_pdf_book_id(parent->file_path());
            page_id = pages->get_pdf_page_id(parent->file_path(), page_index, book);
        }
    auto* stamp = make_canvas_item<BatesTextBoxItem>(
        text, BatesTextBoxItem::bates_options({}, book, page_id, page_index), parent);
    stamp->setZValue(1);
    const QRectF bounds = parent->bounding_rect();
    const QRectF own = stamp->rect();
    // The place must be final before the commit below, which stores the transform as it stands at
    // that moment. The inset keeps the stamp off the right and bottom edges.
    stamp->setPos(bounds.right() - own.width() - CORNER_INSET, bounds.bottom() - own.height() - CORNER_INSET);
    // The whole transform with page fractions and points, so a reopened case
    // whose page renders late still puts the stamp where it was placed.
    CoordinateEngine::commit_pdf_child(*stamp, false);
    return stamp;
}

// Decides the placing path: while no document is set, place_records answers an absent optional and
// stamps are built directly on the canvas.
void BatesManager::set_document(CaseDocument* document) { m_document = document; }

namespace {

// A stamp's record in `parent`, of `kind` and size `own` with its corner at
// `at` (the parent's coordinates), stored as the coordinate engine stores a
// child: fractions of a page's shown rectangle and the file's points.
ObjectRecord stamp_record(const CanvasObjectItem& parent, const SlideId& slide, const QString& kind, const QRectF& own,
                          const QPointF& at, int z, const QVariantMap& identity)
{
    const QPointF on_scene = parent.mapToScene(at);
    const QRectF reference = parent.norm_reference_rect();
    const QRectF points = parent.page_points_rect();
    // The size test also guards the divisions further down: a page whose reference rectangle is
    // still empty is stored in the parent's own units, as a parent that is no page is.
    const bool fractions = parent.is_pdf_page() && reference.width() > 0 && reference.height() > 0;
    QVariantMap transform{
        {QStringLiteral("x"), at.x()},
        {QStringLiteral("y"), at.y()},
        {QStringLiteral("scene_x"), on_scene.x()},
        {QStringLiteral("scene_y"), on_scene.y()},
        {QStringLiteral("rect_x"), own.x()},
        {QStringLiteral("rect_y"), own.y()},
        {QStringLiteral("width"), own.width()},
        {QStringLiteral("height"), own.height()},
        {QStringLiteral("rotation"), 0.0},
    };
    if (fractions) {
        // Laid over the map built above: insert replaces an entry of the same key, so where both
        // name one the page-relative value is stored.
        const QVariantMap rel = page_coords::normalize_to_parent(at.x(), at.y(), own.width(), own.height(), reference);
        for (auto it = rel.cbegin(); it != rel.cend(); ++it)
            transform.insert(it.key(), it.value());
        // Points are written only when the page's size in points is known; otherwise the pt_ keys
        // are left out altogether and do not appear as zeros.
        if (points.width() > 0 && points.height() > 0) {
            const QPointF pt = page_coords::scene_to_points(reference, points, at);
            const QSizeF pt_size = page_coords::size_scene_to_points(reference, points, own.size());
            transform.insert(QStringLiteral("pt_x"), pt.x());
            transform.insert(QStringLiteral("pt_y"), pt.y());
            transform.insert(QStringLiteral("pt_w"), pt_size.width());
            transform.insert(QStringLiteral("pt_h"), pt_size.height());
        }
    }
    ObjectRecord r;
    // A new id for each record. place_records uses it afterwards to find the item the canvas built
    // from this record.
    r.id = IDManager::new_id(kind.toLower());
    r.kind = kind;
    r.slide = slide;
    r.parent = parent.object_id();
    // On a page the place is a share of the reference rectangle: with a reference of 600 x 800, a
    // corner at (450, 760) is stored as (0.75, 0.95), and a size of 120 x 40 as (0.2, 0.05).
    // Elsewhere the values are kept unchanged.
    r.transform.rel_pos = fractions ? QPointF(at.x() / reference.width(), at.y() / reference.height()) : at;
    // Its size in the same units as its place, as a save of the item writes it.
    r.transform.rel_size = fractions ? QSizeF(own.width() / reference.width(), own.height() / reference.height())
                                     : own.size();
    r.transform.rel_rect = fractions ? QPointF(own.x() / reference.width(), own.y() / reference.height())
                                     : own.topLeft();
    r.transform.z = z;
    // The caller's entries go in first, so the element name and the null file path written next
    // win over entries of the same keys.
    QVariantMap named = identity;
    named.insert(QStringLiteral("element_name"), kind);
    named.insert(QStringLiteral("file_path"), QVariant());
    r.sections[MetadataSection::Identity] = named;
    // Stacking and parent are held twice, here and in the record's own fields above. Both must be
    // set from the same values or the record contradicts itself.
    r.sections[MetadataSection::Hierarchy] = {
        {QStringLiteral("z_index"), z},
        {QStringLiteral("parent_id"), parent.object_id()},
        {QStringLiteral("is_stage_object"), false},
    };
    r.sections[MetadataSection::Interaction] = {
        {QStringLiteral("interaction_mode"), QStringLiteral("Select")},
        {QStringLiteral("is_visible"), true},
        {QStringLiteral("is_locked"), false},
        {QStringLiteral("annotations_visible"), true},
    };
    r.sections[MetadataSection::Visuals] = {
        {QStringLiteral("pen_color"), QStringLiteral("#000000")},
        {QStringLiteral("brush_color"), QStringLiteral("#00000000")},
        {QStringLiteral("opacity"), 1.0},
    };
    r.sections[MetadataSection::Transform] = transform;
    // Seconds with a fraction: 1500 milliseconds are stored as 1.5.
    r.other_metadata = {{QStringLiteral("creation_time"), QDateTime::currentMSecsSinceEpoch() / 1000.0}};
    return r;
}

// An id that is not known is stored as a null value and not as an empty string.
QVariant text_or_none(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

// Has three outcomes that callers must keep apart. An absent optional means there is no case
// document, and the caller may place the stamps itself. An empty list means the placing was
// refused or no live item was found, and the caller must stop. Otherwise the list holds the live
// items.
std::optional<QList<CanvasObjectItem*>> BatesManager::place_records(CanvasObjectItem* parent,
                                                                    const RecordsOf& records_of, const QString& text)
{
    CaseDocument* document = m_document.data();
    if (!document)
        return std::nullopt;
    // With a case document a refusal (a case held read-only, a parent not
    // stored) places nothing: a stamp only on the canvas would be lost on
    // the next open while it looks placed.
    MatrixSlideObjects* objects = parent ? MatrixSlideObjects::of(parent) : nullptr;
    // The stored parent is needed as well as the live one, since the new records take their slide
    // from it.
    const std::optional<ObjectRecord> host = parent ? document->object(parent->object_id()) : std::nullopt;
    if (!objects || !host) {
        logger.info(QStringLiteral("BatesManager: %1 refused: the page is not stored").arg(text));
        return QList<CanvasObjectItem*>{};
    }
    // Stacked over what the slide holds, in the order made.
    const QList<ObjectRecord> records = records_of(*host, *objects, int(objects->get_z_stack().size()));
    // The whole run goes to the document in one call under one text, not stamp by stamp. Having no
    // records to add is treated like a refusal.
    if (records.isEmpty() || !document->add_objects(records, text)) {
        logger.info(QStringLiteral("BatesManager: %1 refused by the case").arg(text));
        return QList<CanvasObjectItem*>{};
    }
    // The canvas built each stamp from its record.
    QList<CanvasObjectItem*> placed;
    // Looked up by record id, in the order of the records. A record without a live item is
    // skipped, so the result can be shorter than what was added.
    for (const ObjectRecord& record : records)
        if (const CloneList* live = objects->get_controller(record.id); live && !live->isEmpty() && live->first())
            placed.append(live->first().data());
    return placed;
}

// Turns page and label pairs into records and keeps the three outcomes of place_records for its
// callers.
std::optional<QList<BatesTextBoxItem*>> BatesManager::place_as_records(CanvasObjectItem* parent,
                                                                       const QList<std::pair<int, QString>>& labels,
                                                                       const QString& text)
{
    // Without a parent or labels this reads like a missing document and sends the caller on to its
    // canvas path, which then has nothing to build either.
    if (!parent || labels.isEmpty())
        return std::nullopt;
    const bool on_page = parent->is_pdf_page();
    QString book = parent->pdf_book_id();
    PDFPagesRegistry* pages = page_ids();
    if (on_page && book.isEmpty() && pages)
        book = pages->get_pdf_book_id(parent->file_path());
    // Captures by reference, which holds because place_records calls it before it returns and does
    // not keep it.
    const auto records_of = [&](const ObjectRecord& host, MatrixSlideObjects& objects, int first_z) {
        // In the bottom right corner of what the parent shows.
        const QRectF bounds = parent->bounding_rect();
        const QRectF own(0, 0, BatesTextBoxItem::DEFAULT_WIDTH, BatesTextBoxItem::DEFAULT_HEIGHT);
        // Worked out once: the labels of a run all get the same corner and differ in text, page
        // and stacking.
        const QPointF at(bounds.right() - own.width() - CORNER_INSET, bounds.bottom() - own.height() - CORNER_INSET);
        QList<ObjectRecord> records;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const auto& [page_index, label] = labels.at(i);
            // Each stamp carries the durable id of the page it labels, not
            // the one its parent happens to show.
            QString page_id = parent->pdf_page_id();
            // The parent's own page id serves for the shown page and for an index of -1; other
            // pages are looked up. Without a registry the parent's id stays in use.
            if (on_page && page_index >= 0 && page_index != parent->pdf_page_num() && pages)
                page_id = pages->get_pdf_page_id(parent->file_path(), page_index, book);
            const std::optional<int> number = objects.labels().number_for(parent->object_id(), host.slide.value(),
                                                                          BatesTextBoxItem::ELEMENT_NAME);
            // Each label is stacked one above the one before: on a slide whose stack holds 7
            // objects, three labels get z 7, 8 and 9.
            records.append(stamp_record(*parent, host.slide, BatesTextBoxItem::ELEMENT_NAME, own, at, first_z + int(i),
                                        {{QStringLiteral("bates_no"), label},
                                         {QStringLiteral("display_no"), number ? QVariant(*number) : QVariant()},
                                         {QStringLiteral("page_num"), page_index},
                                         {QStringLiteral("pdf_book_id"), text_or_none(book)},
                                         {QStringLiteral("pdf_page_id"), text_or_none(page_id)}}));
        }
        return records;
    };
    const auto placed = place_records(parent, records_of, text);
    if (!placed)
        return std::nullopt;
    // A refusal arrives as an empty list and leaves as one, so it stays distinct from the absent
    // optional above.
    QList<BatesTextBoxItem*> stamps;
    for (CanvasObjectItem* item : *placed)
        if (auto* stamp = qobject_cast<BatesTextBoxItem*>(item))
            stamps.append(stamp);
    return stamps;
}

BatesTextBoxItem* BatesManager::apply_bates()
{
    CanvasObjectItem* parent = active_page_item();
    if (!parent) {
        logger.info(QStringLiteral("BatesManager: No active PDF item to parent Bates number to."));
        return nullptr;
    }
    // A parent that reports a negative page number is treated as showing its first page.
    const int page = std::max(0, parent->pdf_page_num());
    BatesTextBoxItem* stamp = nullptr;
    if (const auto placed = place_as_records(parent, {{page, bates_text_for_page(m_settings, page)}},
                                             qh::tr("Apply Bates"))) {
        // value(0) gives null for an empty list, so after a refusal the method ends below without
        // trying the canvas path.
        stamp = placed->value(0);
    } else {
        stamp = create_bates_item(parent, page, bates_text_for_page(m_settings, page));
        if (stamp)
            push(new StampPlacementCommand({stamp}, parent->scene(), qh::tr("Apply Bates")));
    }
    if (!stamp)
        return nullptr;
    // In focus mode the focus moves on to the new stamp, so later changes to the run settings
    // re-text it through on_bates_properties_changed.
    if (ModeManager* modes = context().mode_manager; modes && modes->is_focus_active())
        modes->set_focus_item(stamp);
    return stamp;
}

// Works on the item it is given, whatever is selected or focused, and leaves the focus where it
// is.
BatesTextBoxItem* BatesManager::add_bates(CanvasObjectItem* item)
{
    if (!item)
        return nullptr;
    // An image has no page, so its stamp carries -1. In the numbering that counts as index 0, so
    // the label shows the start number, and no page id is looked up.
    const int page = page_child_actions::is_image(item) ? -1 : std::max(0, item->pdf_page_num());
    if (const auto placed = place_as_records(item, {{page, bates_text_for_page(m_settings, page)}},
                                             qh::tr("Apply Bates")))
        return placed->value(0);
    BatesTextBoxItem* stamp = create_bates_item(item, page, bates_text_for_page(m_settings, page));
    if (stamp)
        push(new StampPlacementCommand({stamp}, item->scene(), qh::tr("Apply Bates")));
    return stamp;
}

int BatesManager::batch_apply_bates()
{
    CanvasObjectItem* parent = active_page_item();
    if (!parent) {
        logger.info(QStringLiteral("BatesManager: No active PDF item to parent Bates number to."));
        return 0;
    }
    return batch_apply_to(parent);
}

int BatesManager::batch_apply_to(CanvasObjectItem* parent)
{
    if (!parent || !page_child_actions::supports_batch(parent))
        return 0;
    // A count of 0 gives no texts, so the run ends with nothing placed and 0 returned.
    const int total = page_count_of(parent);
    const QStringList texts = bates_texts_for_pages(m_settings, total);
    QList<std::pair<int, QString>> labels;
    for (int i = 0; i < texts.size(); ++i)
        labels.append({i, texts[i]});
    if (const auto stamps = place_as_records(parent, labels, qh::tr("Batch Apply Bates"))) {
        // The result counts the live stamps that were found, whereas the log line names the pages
        // of the document.
        if (!stamps->isEmpty())
            logger.info(QStringLiteral("BatesManager: Batch applied Bates numbering to %1 pages.").arg(total));
        return int(stamps->size());
    }
    // Declared outside the try block and filled as the run goes, so that after an exception the
    // handler can still reach the stamps in the list.
    QList<QGraphicsObject*> placed;
    placed.reserve(texts.size());
    auto place_all = [&] {
        for (int i = 0; i < texts.size(); ++i)
            if (BatesTextBoxItem* stamp = create_bates_item(parent, i, texts[i]))
                placed << stamp;
    };
    DatabaseManager* db = context().database_manager;
    try {
        // One commit for the whole run instead of several per stamp.
        if (db && db->has_project())
            db->run_in_transaction(place_all);
        else
            place_all();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Batch Apply failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        // The rows went with the transaction: the stamps go too.
        MatrixSlideObjects* matrix = context().matrix;
        for (QGraphicsObject* item : std::as_const(placed)) {
            auto* stamp = qobject_cast<BatesTextBoxItem*>(item);
            // Has to come before the delete, because both the id and the pointer are taken from
            // the living stamp.
            if (matrix && stamp)
                matrix->unregister_object(stamp->object_id(), stamp);
            delete item;
        }
        return 0;
    }
    // Pushed only after the run has gone through, as one command, so a single undo takes back the
    // whole batch.
    if (!placed.isEmpty())
        push(new StampPlacementCommand(placed, parent->scene(), qh::tr("Batch Apply Bates")));
    logger.info(QStringLiteral("BatesManager: Batch applied Bates numbering to %1 pages.").arg(total));
    return int(placed.size());
}

// ---- removing ------------------------------------------------------------------------

bool BatesManager::remove_items(const QList<BatesTextBoxItem*>& stamps, const QString& text)
{
    // Locked and null entries are dropped. If nothing is left, no command is pushed and the answer
    // is false, so no empty step lands on the undo stack.
    QList<QGraphicsObject*> items;
    for (BatesTextBoxItem* stamp : stamps)
        if (stamp && !stamp->is_bates_locked())
            items << stamp;
    if (items.isEmpty())
        return false;
    // The first stamp's scene is used for the whole list, so the stamps must share one. The
    // callers here keep to that by passing a single stamp or the children of one parent.
    QGraphicsScene* scene = items.first()->scene();
    push(new DeleteItemCommand(items, scene, context().selection_manager, text));
    return true;
}

bool BatesManager::remove_stamp(BatesTextBoxItem* stamp)
{
    return stamp && remove_items({stamp}, qh::tr("Remove Bates"));
}

bool BatesManager::remove_bates()
{
    CanvasObjectItem* parent = active_page_item();
    if (!parent)
        return false;
    return remove_bates_item(parent, std::max(0, parent->pdf_page_num()));
}

// Removes at most one stamp: the first unlocked one labelling that page. A locked one is passed
// over and the search goes on, so with two unlocked stamps on a page a second call is needed to
// clear it. A null parent has no stamps and gives false.
bool BatesManager::remove_bates_item(CanvasObjectItem* parent, int page_index)
{
    for (BatesTextBoxItem* stamp : stamps_of(parent))
        if (stamp->pdf_page_num() == page_index && !stamp->is_bates_locked())
            return remove_items({stamp}, qh::tr("Remove Bates"));
    return false;
}

// Two separate steps, and the outcome of the first is not looked at: a page without a stamp, or
// whose only stamp is locked, still gets a new one. The new label is made from the current run
// settings.
void BatesManager::reset_bates()
{
    remove_bates();
    apply_bates();
}

int BatesManager::remove_all_bates()
{
    const QList<BatesTextBoxItem*> stamps = stamps_of(active_page_item());
    // Counted beforehand because remove_items only tells whether anything was removed: of 5 stamps
    // with 2 locked, the result is 3.
    int unlocked = 0;
    for (BatesTextBoxItem* stamp : stamps)
        unlocked += stamp->is_bates_locked() ? 0 : 1;
    return remove_items(stamps, qh::tr("Remove All Bates")) ? unlocked : 0;
}

// ---- stickers ------------------------------------------------------------------------

QString BatesManager::next_exhibit_number()
{
    DatabaseManager* db = context().database_manager;
    try {
        if (!db || !db->has_project())
            return QStringLiteral("1");
        // Stickers mark exhibits one by one: the documents filed in the case
        // are not marked yet, so the first sticker reads 1.
        qint64 next = 1;
        // Numbers are compared as trimmed text, and the lowest free one is taken, so gaps are
        // filled: with "1", "2" and "4" in use the next is 3. A number such as "A" or "01" blocks
        // nothing.
        QSet<QString> used;
        for (const QVariant& row : db->objects().get_objects_by_type(ExhibitStickerItem::ELEMENT_NAME)) {
            const QVariantMap map = row.toMap();
            const QVariantMap meta = Hydrator::safe_meta(map.value(QStringLiteral("metadata_json")),
                                                         map.value(QStringLiteral("object_id")).toString());
            if (const auto number = stored_metadata::read_identity(meta).exhibit_no)
                used.insert(number->trimmed());
        }
        while (used.contains(QString::number(next)))
            ++next;
        return QString::number(next);
    } catch (const std::exception& e) {
        // A failed read does not stop the sticker from being placed; it falls back to 1, which may
        // then already be in use.
        logger.warning(QStringLiteral("next exhibit number: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return QStringLiteral("1");
    }
}

ExhibitStickerItem* BatesManager::add_exhibit_sticker(CanvasObjectItem* item)
{
    if (!item)
        return nullptr;
    // Placed as a record: the canvas builds the sticker from it.
    const QString number = next_exhibit_number();
    const auto records_of = [&](const ObjectRecord& host, MatrixSlideObjects& objects, int first_z) {
        const std::optional<int> display = objects.labels().number_for(item->object_id(), host.slide.value(),
                                                                       ExhibitStickerItem::ELEMENT_NAME);
        const QRectF own(0, 0, ExhibitStickerItem::DEFAULT_SIDE, ExhibitStickerItem::DEFAULT_SIDE);
        // The sticker sits exactly on the item's top left corner, without an inset, and is tied to
        // the item as a whole: page -1 and no book or page id.
        return QList<ObjectRecord>{stamp_record(
            *item, host.slide, ExhibitStickerItem::ELEMENT_NAME, own, item->bounding_rect().topLeft(), first_z,
            {{QStringLiteral("exhibit_no"), number},
             {QStringLiteral("display_no"), display ? QVariant(*display) : QVariant()},
             {QStringLiteral("page_num"), -1},
             {QStringLiteral("pdf_book_id"), QVariant()},
             {QStringLiteral("pdf_page_id"), QVariant()}})};
    };
    // As with Bates stamps, a refusal ends here with null; only the missing document leads on to
    // the canvas path.
    if (const auto placed = place_records(item, records_of, qh::tr("Add Exhibit Sticker")))
        return placed->isEmpty() ? nullptr : qobject_cast<ExhibitStickerItem*>(placed->first());
    auto* sticker = make_canvas_item<ExhibitStickerItem>(number, ExhibitStickerItem::sticker_options({}, -1), item);
    // Above the 1 that create_bates_item gives its stamps, so where the two overlap on one parent
    // the sticker is drawn on top.
    sticker->setZValue(2);
    sticker->setPos(item->bounding_rect().topLeft());
    CoordinateEngine::commit_pdf_child(*sticker, false);
    if (CanvasObjectContainer* c = sticker->container())
        c->set_page_number(std::max(0, item->pdf_page_num()));
    push(new StampPlacementCommand({sticker}, item->scene(), qh::tr("Add Exhibit Sticker")));
    return sticker;
}

bool BatesManager::set_fill(const QList<CanvasObjectItem*>& items, const QColor& color)
{
    // An invalid colour is turned away before anything is collected, so it cannot reach a stored
    // record.
    if (!color.isValid())
        return false;
    // Ids and edits are gathered side by side, because which of the two is needed is known only
    // after the loop: the edits for a registry that takes requests, the ids for the undo command.
    // Items that are no stamp, or have no id, are skipped.
    QStringList ids;
    QList<ObjectEdit> edits;
    ObjectRegistry* objects = nullptr;
    for (CanvasObjectItem* item : items)
        if ((qobject_cast<BatesTextBoxItem*>(item) || qobject_cast<ExhibitStickerItem*>(item)) &&
            !item->object_id().isEmpty()) {
            ids << item->object_id();
            ObjectEdit edit;
            edit.object_id = item->object_id();
            edit.section_entries[MetadataSection::Visuals] = stored_metadata::brush_color_patch(color);
            edits.append(edit);
            // The first registry found that takes edit requests receives the edits of all the
            // stamps.
            if (!objects && item->registry() && item->registry()->takes_edit_requests())
                objects = item->registry();
        }
    if (ids.isEmpty())
        return false;
    // Asked of the case document, one step; the stamps draw their records.
    if (objects)
        return objects->request_edits(edits, qh::tr("Stamp Fill"));
    push(new StampFillCommand(ids, color, qh::tr("Stamp Fill")));
    return true;
}

// ---- the focused stamp ----------------------------------------------------------------

void BatesManager::on_bates_properties_changed(const QVariantMap& record)
{
    // The record has to be complete: from_map starts from the defaults, so a key left out goes
    // back to its default and does not keep the current value.
    set_run_settings(BatesRunSettings::from_map(record));
    // Only a stamp open in focus is re-texted: editing the settings with a
    // stamp merely selected must not change its number behind the user's back.
    ModeManager* modes = context().mode_manager;
    auto* stamp = modes && modes->is_focus_active() ? qobject_cast<BatesTextBoxItem*>(modes->focused_item()) : nullptr;
    if (!stamp)
        return;
    // Renumbered from the page the stamp labels: with start 100 and increment 2, a stamp on page
    // index 3 becomes 100 + 3 x 2 = 106.
    const QString text = bates_text_for_page(m_settings, std::max(0, stamp->pdf_page_num()));
    // A stamp without an object id has no identity to bring up to date, so only its text on the
    // canvas changes.
    if (MatrixSlideObjects* matrix = context().matrix; matrix && !stamp->object_id().isEmpty())
        matrix->sync_identity(stamp->object_id(), text);
    stamp->set_bates_text(text);
}

void BatesManager::on_bates_text_properties_changed(const QVariantMap& properties)
{
    BatesTextBoxItem* stamp = focused_stamp();
    if (!stamp)
        return;
    // Asked of the case document, one step; the stamp draws the record. A
    // style the stamp has already is no step.
    if (ObjectRegistry* objects = stamp->registry();
        objects && objects->takes_edit_requests() && !stamp->object_id().isEmpty()) {
        // The complete section with the new properties worked in is compared with the present one,
        // so sending the current style again leaves no undo step.
        const QVariantMap before = stamp->content_section();
        const QVariantMap after = stamp->content_with(properties);
        if (after == before)
            return;
        ObjectEdit edit;
        edit.object_id = stamp->object_id();
        edit.section_entries[MetadataSection::Content] = after;
        // A stamp placed with no content section shows these: undo writes them out.
        edit.section_implied[MetadataSection::Content] = before;
        // Returns without calling the setters below, since the change is to reach the stamp
        // through its record.
        objects->request_edits({edit}, qh::tr("Bates Font"));
        return;
    }
    // From here on the stamp is changed directly, and only by the keys that are present; a partial
    // map leaves the rest of the style alone.
    if (properties.contains(QStringLiteral("font_family")))
        stamp->set_font_family(properties.value(QStringLiteral("font_family")).toString());
    if (properties.contains(QStringLiteral("font_size"))) {
        bool ok = false;
        const int size = properties.value(QStringLiteral("font_size")).toInt(&ok);
        // A size that does not convert to a whole number is ignored, and the stamp keeps the one
        // it has.
        if (ok)
            stamp->set_font_size(size);
    }
    if (properties.contains(QStringLiteral("bold")))
        stamp->set_bold(properties.value(QStringLiteral("bold")).toBool());
    if (properties.contains(QStringLiteral("italic")))
        stamp->set_italic(properties.value(QStringLiteral("italic")).toBool());
    if (properties.contains(QStringLiteral("underline")))
        stamp->set_underline(properties.value(QStringLiteral("underline")).toBool());
    if (properties.contains(QStringLiteral("alignment"))) {
        const QVariant a = properties.value(QStringLiteral("alignment"));
        // Alignment comes either as a word or as the number of a Qt flag. Words other than
        // "center" and "right" mean left; the number 4 is Qt::AlignHCenter.
        if (a.typeId() == QMetaType::QString) {
            const QString t = a.toString();
            stamp->set_alignment(t == QLatin1String("center")      ? Qt::AlignHCenter
                                     : t == QLatin1String("right") ? Qt::AlignRight
                                                                   : Qt::AlignLeft);
        } else {
            stamp->set_alignment(Qt::Alignment(a.toInt()));
        }
    }
    stamp->update();
}

void BatesManager::on_bates_lock_toggled(bool locked)
{
    // Outside focus mode this can be the stamp of a selected page, so the switch also works when
    // the stamp itself is not selected.
    BatesTextBoxItem* stamp = focused_stamp();
    if (!stamp)
        return;
    // Asked of the case document, one step; the stamp draws the record. A
    // switch shown again at the stored state changes nothing and is no step.
    if (ObjectRegistry* objects = stamp->registry();
        objects && objects->takes_edit_requests() && !stamp->object_id().isEmpty()) {
        ObjectEdit edit;
        edit.object_id = stamp->object_id();
        // Names the lock state alone. It matters to the removing methods above, which pass over
        // locked stamps.
        edit.section_entries[MetadataSection::Interaction] = {{QStringLiteral("is_locked"), locked}};
        objects->request_edits({edit}, locked ? qh::tr("Lock Bates") : qh::tr("Unlock Bates"));
        return;
    }
    stamp->set_bates_locked(locked);
}

void BatesManager::on_bates_hide_toggled(bool hidden)
{
    // The switch reports hidden while the stamp takes visible, hence the negation. Without a stamp
    // to act on, nothing happens.
    if (BatesTextBoxItem* stamp = focused_stamp())
        stamp->set_bates_visible(!hidden);
}
