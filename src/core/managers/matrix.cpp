/*
 * Turns the live geometry of canvas items into the values stored for them. A new object's first
 * row is built from its item, written, indexed and announced. Later saves go through place_of,
 * which picks between page fractions and parent coordinates, then write the row's columns and
 * merge the transform section. The edit builders share place_of but only return an ObjectEdit for
 * the caller to submit, so both routes work from the same numbers. Items shown on another slide
 * branch off to a placement request instead. The writes themselves are virtual functions that a
 * subclass supplies.
 */
#include "core/managers/matrix.h"
#include "core/models/metadata_sections.h"

#include "core/engines/canvas/object_classification.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/coordinate_engine.h"
#include "core/canvas/identity/catalog_key.h"
#include "core/canvas/identity/display_label.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/display_label_registry.h"
#include "core/models/node_factory.h"
#include "core/models/object_kinds.h"
#include "core/models/object_row_store.h"

#include <QDateTime>
#include <QPointer>

#include <cmath>
#include <exception>
#include <utility>

static Logger& logger = get_logger(QStringLiteral("core.managers.matrix"));

namespace {

QString rgb_hex(const QColor& color) { return color.name(QColor::HexRgb); }

// Gives the metadata a null entry for a missing value instead of an empty text.
QVariant text_or_null(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Answers with an empty folder both when there is no row reader and when the lookup throws, so the
// metadata of a new object can still be built without a case folder.
QString project_dir(IDRegistry& ids)
{
    try {
        ObjectRowReader* rows = ids.rows();
        return rows ? rows->project_dir() : QString();
    } catch (...) {
        return {};
    }
}

} // namespace

// The order of the list decides: the first clone still alive is the primary one, and entries whose
// item was deleted are passed over. A list of {deleted, A, B} gives A; an empty or wholly dead
// list gives nullptr, which callers must test for.
CanvasObjectItem* Matrix::get_primary_controller(const CloneList& clones)
{
    for (const QPointer<CanvasObjectItem>& clone : clones) {
        if (!clone.isNull())
            return clone.data();
    }
    return nullptr;
}

std::optional<int> Matrix::display_number(const std::optional<QString>& parent_id, CanvasObjectItem* item,
                                          const std::optional<QString>& slide_id)
{
    try {
        if (!item || item->element_name().isEmpty())
            return std::nullopt;
        // A remembered value below 1, such as 0, counts as not given, and the label registry is
        // asked instead.
        if (const auto remembered = item->remembered_display_no(); remembered && *remembered >= 1)
            return remembered;
        const auto number = labels().number_for(parent_id, slide_id, item->element_name());
        // The number is kept on the item only once it has its container; before that it is
        // returned but looked up again on the next call.
        if (number && item->has_container())
            item->remember_display_no(*number);
        return number;
    } catch (...) {
        return std::nullopt;
    }
}

NodePtr Matrix::initialize_metadata(const QString& object_id, CanvasObjectItem* item,
                                    const std::optional<QString>& slide_id)
{
    if (!item)
        return nullptr;
    const QPointF pos = item->pos();
    // An item still in its setup is not asked for its bounding rectangle; its stored width and
    // height start as 0.
    const QRectF bounds = item->is_setting_up() ? QRectF() : item->boundingRect();
    const QString type = item->has_container()
        ? object_classification::classify_object_type(item->entity_type(), item->container_element_name())
        : QStringLiteral("Unknown");
    std::optional<QString> parent_id;
    if (const QString pid = item->parent_item_id(); !pid.isEmpty())
        parent_id = pid;
    // The id must already be in the stack to get its true index: indexOf answers -1 for a missing
    // id, and max raises that to 0. This is why register_clone places the id before it calls here.
    const int z = std::max<qsizetype>(0, active_z_stack().indexOf(object_id));

    const auto display_no = display_number(parent_id, item, slide_id);
    const QString file_path = item->file_path();
    const QVariantMap identity{
        {QStringLiteral("pdf_book_id"), text_or_null(item->pdf_book_id())},
        {QStringLiteral("pdf_page_id"), text_or_null(item->pdf_page_id())},
        {QStringLiteral("page_num"), item->pdf_page_num()},
        {QStringLiteral("file_path"),
         file_path.isEmpty() ? QVariant() : QVariant(document_reference(file_path, project_dir(ids())))},
        {QStringLiteral("element_name"), !item->element_name().isEmpty() ? item->element_name() : type},
        {DISPLAY_NO, display_no ? QVariant(*display_no) : QVariant()},
    };
    // parent_id and is_stage_object say the same thing in two forms and must agree; whoever
    // changes one later has to write the other too, as update_node_parent and promote_to_stage do.
    const QVariantMap hierarchy{
        {QStringLiteral("z_index"), z},
        {QStringLiteral("parent_id"), parent_id ? QVariant(*parent_id) : QVariant()},
        {QStringLiteral("is_stage_object"), !parent_id.has_value()},
    };
    const QVariantMap interaction{
        {QStringLiteral("interaction_mode"), QStringLiteral("Select")},
        {QStringLiteral("is_visible"), true},
        {QStringLiteral("is_locked"), false},
        {QStringLiteral("annotations_visible"), true},
    };
    const auto pen = item->custom_pen_color();
    const auto brush = item->custom_brush_color();
    const QVariantMap visuals{
        {QStringLiteral("pen_color"), pen ? rgb_hex(*pen) : QStringLiteral("#000000")},
        {QStringLiteral("brush_color"), brush ? rgb_hex(*brush) : QStringLiteral("#00000000")},
        {QStringLiteral("opacity"), item->opacity()},
    };
    const QVariantMap transform{
        {QStringLiteral("x"), pos.x()},
        {QStringLiteral("y"), pos.y()},
        {QStringLiteral("width"), bounds.width()},
        {QStringLiteral("height"), bounds.height()},
        {QStringLiteral("rotation"), item->rotation()},
    };
    // creation_time is in seconds since the epoch with the milliseconds as the fraction, so 1500
    // ms is stored as 1.5.
    const QVariantMap document{
        {QStringLiteral("creation_time"), QDateTime::currentMSecsSinceEpoch() / 1000.0},
        {metadata_sections::key(MetadataSection::Identity), identity},
        {metadata_sections::key(MetadataSection::Hierarchy), hierarchy},
        {metadata_sections::key(MetadataSection::Interaction), interaction},
        {metadata_sections::key(MetadataSection::Visuals), visuals},
        {metadata_sections::key(MetadataSection::Transform), transform},
    };

    // The fields repeat the type, parent, position and z-index that the sections hold, so both are
    // filled from the same locals read above.
    NodeFields fields;
    fields.object_id = object_id;
    fields.object_type = type;
    fields.parent_id = parent_id;
    fields.x = pos.x();
    fields.y = pos.y();
    fields.z_index = z;
    fields.metadata = document;
    // The columns below are taken from this node and not from the locals, so the stored row and
    // the announced node carry the same values.
    const NodePtr node = create_node(type, fields);
    // The first row of an object that has none yet: its type makes it.
    const QVariantMap columns{
        {QStringLiteral("object_type"), node->object_type},
        {QStringLiteral("parent_id"), node->parent_id ? QVariant(*node->parent_id) : QVariant()},
        {QStringLiteral("z_index"), node->z_index},
        {QStringLiteral("is_locked"), node->is_locked ? 1 : 0},
        {QStringLiteral("metadata_json"), IDRegistry::metadata_to_json(node->metadata)},
    };
    const StoreWrite written = store_row(object_id, columns);
    // Done whether or not the write succeeded, so the live item can be found by its id even when
    // it has no row.
    ids().index_live(object_id, item);
    // A failed insert leaves the object without a row, like an object made
    // with no case open: the item keeps its metadata, later writes skip it.
    if (written.ok())
        emit_node_updated(node);
    else
        logger.error(QStringLiteral("could not write the row of %1: %2").arg(object_id, redact_text(written.error)));
    return node;
}

void Matrix::index_live_copy(const QString& object_id, QObject* live) { ids().index_live(object_id, live); }

std::optional<Matrix::PlacementPlace> Matrix::placement_of(const CanvasObjectItem& item)
{
    PlacementPlace out;
    out.placement = {
        {QStringLiteral("rel_x"), item.pos().x()},
        {QStringLiteral("rel_y"), item.pos().y()},
        {QStringLiteral("rotation"), item.rotation()},
    };
    if (const auto rect = item.item_rect()) {
        if (!object_classification::validate_sane_dimensions(rect->width(), rect->height()))
            return std::nullopt;
        // The rectangle enters both maps, because the size belongs to the object on every slide,
        // while position and rotation stay in the placement alone.
        for (QVariantMap* target : {&out.placement, &out.shared}) {
            target->insert(QStringLiteral("rel_rect_x"), rect->x());
            target->insert(QStringLiteral("rel_rect_y"), rect->y());
            target->insert(QStringLiteral("rel_w"), rect->width());
            target->insert(QStringLiteral("rel_h"), rect->height());
        }
    }
    return out;
}

// True also covers the cases with nothing to write: no item, a rectangle out of bounds, or no case
// document that takes requests. Only a refused request gives false.
bool Matrix::save_placement_position(const QString& object_id, const QString& slide_id, CanvasObjectItem* item)
{
    if (!item)
        return true;
    const std::optional<PlacementPlace> place = placement_of(*item);
    if (!place)
        return true;
    if (!serves_rows())
        return true;
    if (!request_placement(object_id, slide_id, place->placement, place->shared)) {
        logger.error(QStringLiteral("could not save the placement of %1").arg(object_id));
        return false;
    }
    // The request carries the shared size as well, so a copy of the object's row held from before
    // may be out of date and is dropped.
    ids().row_written(object_id);
    return true;
}

namespace {

// What a save writes of an item not placed on another slide: its row's
// columns, its parent, and the entries of its transform section.
struct ItemPlace
{
    QVariantMap columns;
    std::optional<QString> parent_id;
    QVariantMap transform;
};

// None for a rectangle out of all bounds (a corrupted one is not saved).
std::optional<ItemPlace> place_of(const QString& object_id, const CanvasObjectItem& item, bool single)
{
    // The columns start out in the parent's coordinates. The page branch further down overwrites
    // them with fractions, so it has to come after the rectangle block.
    ItemPlace out;
    QVariantMap& columns = out.columns;
    columns.insert(QStringLiteral("rotation"), item.rotation());
    const QPointF pos = item.pos();
    // A bulk save leaves these two out and relies on update_node_pos, which works them out from
    // the position it is given. When they are present they take precedence there, since the
    // columns are inserted last.
    if (single) {
        columns.insert(QStringLiteral("rel_x"), pos.x());
        columns.insert(QStringLiteral("rel_y"), pos.y());
    }
    const auto rect = item.item_rect();
    const auto line = item.item_line();
    if (rect) {
        if (!object_classification::validate_sane_dimensions(rect->width(), rect->height())) {
            logger.warning(QStringLiteral("CLAMPED corrupted rect for %1: w=%2, h=%3 \u2014 skipping save")
                               .arg(object_id)
                               .arg(rect->width())
                               .arg(rect->height()));
            return std::nullopt;
        }
        columns.insert(QStringLiteral("rel_rect_x"), rect->x());
        columns.insert(QStringLiteral("rel_rect_y"), rect->y());
        columns.insert(QStringLiteral("rel_w"), rect->width());
        columns.insert(QStringLiteral("rel_h"), rect->height());
    }
    // The size of a line is the absolute reach between its ends, so its direction does not matter:
    // from (10, 5) to (4, 25) gives rel_w 6 and rel_h 20.
    if (line) {
        columns.insert(QStringLiteral("rel_w"), std::abs(line->dx()));
        columns.insert(QStringLiteral("rel_h"), std::abs(line->dy()));
    }

    if (CanvasObjectItem* parent = item.parent_canvas_item()) {
        if (parent->is_pdf_page()) {
            out.parent_id = !parent->object_id().isEmpty() ? parent->object_id() : parent->id();
            const QRectF ref = parent->norm_reference_rect();
            // Each axis is divided by its own side: on a page of 600 by 800, an item at (150, 400)
            // gets rel_x 0.25 and rel_y 0.5, and a rectangle 300 wide gets rel_w 0.5. A page with
            // a zero side is skipped, as it would mean dividing by zero, and the columns then keep
            // parent units.
            if (ref.width() > 0 && ref.height() > 0) {
                if (single) {
                    columns.insert(QStringLiteral("rel_x"), pos.x() / ref.width());
                    columns.insert(QStringLiteral("rel_y"), pos.y() / ref.height());
                }
                if (rect) {
                    columns.insert(QStringLiteral("rel_rect_x"), rect->x() / ref.width());
                    columns.insert(QStringLiteral("rel_rect_y"), rect->y() / ref.height());
                    columns.insert(QStringLiteral("rel_w"), rect->width() / ref.width());
                    columns.insert(QStringLiteral("rel_h"), rect->height() / ref.height());
                }
            }
        } else if (!parent->id().isEmpty()) {
            out.parent_id = parent->id();
        }
    }

    QVariantMap& update = out.transform;
    // The section holds the size in two forms: width and height in the item's own units, and rel_w
    // and rel_h as the columns ended up, which means fractions under a laid out page.
    if (rect) {
        update.insert(QStringLiteral("width"), rect->width());
        update.insert(QStringLiteral("height"), rect->height());
        update.insert(QStringLiteral("rel_w"), columns.value(QStringLiteral("rel_w"), rect->width()));
        update.insert(QStringLiteral("rel_h"), columns.value(QStringLiteral("rel_h"), rect->height()));
    }
    if (item.has_scale() && (rect || single))
        update.insert(QStringLiteral("scale"), item.scale());
    if (line && single) {
        const double w = std::abs(line->dx());
        const double h = std::abs(line->dy());
        update.insert(QStringLiteral("line_x1"), line->x1());
        update.insert(QStringLiteral("line_y1"), line->y1());
        update.insert(QStringLiteral("line_x2"), line->x2());
        update.insert(QStringLiteral("line_y2"), line->y2());
        // A horizontal or vertical line has no reach on one axis, and its length stands in there.
        // From (0, 0) to (50, 0), width is 50 and height is 50 too, while the rel_h column stays
        // 0.
        update.insert(QStringLiteral("width"), w != 0 ? w : line->length());
        update.insert(QStringLiteral("height"), h != 0 ? h : line->length());
    }
    return out;
}

} // namespace

std::optional<ObjectEdit> Matrix::stage_edit_of(const CanvasObjectItem& item)
{
    if (item.parent_canvas_item())
        return std::nullopt;
    return edit_of(item);
}

std::optional<ObjectEdit> Matrix::edit_of(const CanvasObjectItem& item)
{
    const QString id = item.object_id();
    if (id.isEmpty() || item.placement_slide_id())
        return std::nullopt;
    // A page not laid out yet has nothing to measure its children against.
    if (const CanvasObjectItem* parent = item.parent_canvas_item(); parent && parent->is_pdf_page()) {
        // A side of 10 or less counts as not laid out. stored_position and update_node_pos use the
        // same limit, so an edit and a direct save skip the same pages.
        const QRectF ref = parent->norm_reference_rect();
        if (ref.width() <= 10 || ref.height() <= 10)
            return std::nullopt;
    }
    // Asked for as a single save, which is the mode that includes the position, the scale and the
    // ends of a line.
    const std::optional<ItemPlace> place = place_of(id, item, true);
    if (!place)
        return std::nullopt;
    const QVariantMap& columns = place->columns;
    // A column missing from the map reads as 0 here. Size and rectangle are therefore set only
    // when their keys exist, or an item without them would be given a size of 0 by 0.
    const auto number = [&](const char* column) { return columns.value(QLatin1String(column)).toDouble(); };
    ObjectEdit edit;
    edit.object_id = id;
    edit.rel_pos = QPointF(number("rel_x"), number("rel_y"));
    edit.rotation = number("rotation");
    if (columns.contains(QStringLiteral("rel_w")))
        edit.rel_size = QSizeF(number("rel_w"), number("rel_h"));
    if (columns.contains(QStringLiteral("rel_rect_x")))
        edit.rel_rect = QPointF(number("rel_rect_x"), number("rel_rect_y"));
    // The entries the drag's own saves write: the coordinate engine's, then
    // the position save's over them, and the item's outline.
    QVariantMap transform = CoordinateEngine::transform_entries(item);
    for (auto it = place->transform.cbegin(); it != place->transform.cend(); ++it)
        transform.insert(it.key(), it.value());
    edit.section_entries[MetadataSection::Transform] = transform;
    if (const QVariantMap geometry = item.own_geometry(); !geometry.isEmpty())
        edit.section_entries[MetadataSection::Geometry] = geometry;
    // These are assigned, not merged: a section named by the outline replaces what was gathered
    // for that section above.
    for (const auto& [section, entries] : item.outline_sections())
        edit.section_entries[section] = entries;
    return edit;
}

std::optional<ObjectEdit> Matrix::parent_edit_of(const CanvasObjectItem& item)
{
    std::optional<ObjectEdit> edit = edit_of(item);
    if (!edit)
        return std::nullopt;
    // The stage's own background item stands for no parent.
    const CanvasObjectItem* parent = item.parent_canvas_item();
    if (parent && parent->object_id() == QLatin1String("stage_canvas"))
        parent = nullptr;
    // An empty text is a parent that is set and means the stage, which differs from an edit whose
    // parent is not set at all. The item overload of store_parent relies on this difference.
    edit->parent = !parent ? QString() : !parent->object_id().isEmpty() ? parent->object_id() : parent->id();
    const bool on_page = parent && parent->is_pdf_page();
    QVariantMap& transform = edit->section_entries[MetadataSection::Transform];
    if (on_page) {
        // The point values are laid over the relative ones, so where both computations give the
        // same key the point value stays.
        QVariantMap keys = CoordinateEngine::compute_rel_transform_for_pdf_child(item, parent);
        const QVariantMap points = CoordinateEngine::compute_pt_transform_for_pdf_child(item, parent);
        for (auto it = points.cbegin(); it != points.cend(); ++it)
            keys.insert(it.key(), it.value());
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            transform.insert(it.key(), it.value());
    } else {
        // Written as nulls and not merely left out, so that the edit itself clears the place keys
        // of a page the item has left. rel_w and rel_h may also have come in through edit_of and
        // are overwritten here.
        for (const char* key :
             {"rel_x", "rel_y", "rel_rect_x", "rel_rect_y", "rel_w", "rel_h", "pt_x", "pt_y", "pt_w", "pt_h"})
            transform.insert(QLatin1String(key), QVariant());
    }
    // Off a page, page_num is -1 and not null, the same value promote_to_stage writes.
    edit->section_entries[MetadataSection::Identity] = {
        {QStringLiteral("pdf_book_id"), on_page ? QVariant(parent->pdf_book_id()) : QVariant()},
        {QStringLiteral("pdf_page_id"), on_page ? QVariant(parent->pdf_page_id()) : QVariant()},
        {QStringLiteral("page_num"), on_page ? parent->pdf_page_num() : -1},
    };
    return edit;
}

std::optional<ObjectEdit> Matrix::edit_of_at(CanvasObjectItem& item, const QPointF& at)
{
    const QPointF was = item.pos();
    const bool interacting = item.is_interacting();
    const bool moving = item.is_moving();
    const bool bypass = item.bypass_focus_lock();
    // Held as in a gesture, so the trial place is neither stored nor clamped.
    item.set_interacting(true);
    item.set_bypass_focus_lock(true);
    // The item really moves for the length of the measurement, so edit_of needs no second way of
    // computing a place.
    item.setPos(at);
    std::optional<ObjectEdit> edit = edit_of(item);
    // The way back happens while the interaction and bypass flags are still set; resetting them
    // first would expose this move to the storing and clamping they hold off.
    item.setPos(was);
    item.set_moving(moving);
    item.set_bypass_focus_lock(bypass);
    item.set_interacting(interacting);
    return edit;
}

bool Matrix::save_item(const QString& object_id, CanvasObjectItem* raw_item, SaveKind kind)
{
    // The column write below announces the change, and a listener may delete the item in the
    // course of it. The guarded pointer reads as null then, and the second write is left out.
    QPointer<CanvasObjectItem> item(raw_item);
    // An item shown on another slide has its place stored for that slide, and the position in the
    // object's own row is not written.
    if (item->placement_slide_id())
        return save_placement_position(object_id, *item->placement_slide_id(), item);

    const std::optional<ItemPlace> place = place_of(object_id, *item, kind == SaveKind::Single);
    if (!place)
        return true;
    if (!update_node_pos(object_id, item->pos(), place->parent_id, place->columns))
        return false;
    if (item.isNull())
        return true;

    const NodePtr node = ids().get_model(object_id);
    if (!node || place->transform.isEmpty())
        return true;
    // The section is read after the column write and merged key by key, so entries this save does
    // not produce survive. A bulk save, for one, gives no line ends, and those stored earlier
    // stay.
    QVariantMap transform = metadata_sections::read(node->metadata_map(), MetadataSection::Transform);
    for (auto it = place->transform.cbegin(); it != place->transform.cend(); ++it)
        transform.insert(it.key(), it.value());
    return update_metadata(object_id, MetadataSection::Transform, transform);
}

// An id that is not registered, or has no live item left, counts as success because there is
// nothing to save.
bool Matrix::save_single_node_position(const QString& object_id)
{
    const CloneList* clones = std::as_const(active_registry()).find(object_id);
    if (!clones)
        return true;
    CanvasObjectItem* primary = get_primary_controller(*clones);
    if (!primary)
        return true;
    return save_item(object_id, primary, SaveKind::Single);
}

bool Matrix::save_item_position(const QString& object_id, CanvasObjectItem* item)
{
    if (!item || object_id.isEmpty())
        return true;
    return save_item(object_id, item, SaveKind::Single);
}

bool Matrix::save_all_node_positions()
{
    bool ok = true;
    // The ids are copied and each list is looked up again in its turn, since every save announces
    // changes and a listener may alter the registry during the loop.
    const QStringList ids = active_registry().ids();
    for (const QString& id : ids) {
        const CloneList* clones = std::as_const(active_registry()).find(id);
        if (!clones)
            continue;
        CanvasObjectItem* primary = get_primary_controller(*clones);
        if (!primary)
            continue;
        // save_item stands to the left of the && so that it still runs after an earlier failure;
        // the other way round, the first refused write would leave the remaining items unsaved.
        ok = save_item(id, primary, SaveKind::All) && ok;
    }
    return ok;
}
