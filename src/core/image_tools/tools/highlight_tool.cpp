/*
 * Draws highlight boxes by dragging, applies text highlights to the selection, and deletes a box
 * on double click. A press first tries the text highlight and starts a draft box only if that
 * changed nothing; moves size the draft, and the release puts it on its page, commits it and
 * pushes the undo step. Two flags steer how a gesture ends: box_sized tells a drag from a click,
 * and box_committed keeps a late cancel from discarding a finished box. The box pointer is
 * guarded, because the item can be destroyed while the gesture is still running.
 */
#include "core/image_tools/tools/highlight_tool.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/undo/delete_item_command.h"
#include "core/undo/undo_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QMouseEvent>

namespace {

Logger& logger = get_logger("core.image_tools.tools.highlight_tool");

// Null for a null item and for plain graphics items that are not QGraphicsObjects, so callers can
// pass whatever a scene lookup returns.
CanvasObjectItem* as_object(QGraphicsItem* item)
{
    QGraphicsObject* object = item ? item->toGraphicsObject() : nullptr;
    return qobject_cast<CanvasObjectItem*>(object);
}

const QString INTERACTION_SELECT = QStringLiteral("Select");

// The tool colour of the open case, else the application default, else
// yellow.
QColor tool_colour(const QString& key)
{
    UiRegistry* ui = context().ui_registry;
    const QColor colour = ui ? ui->tool_color(key) : QColor();
    return colour.isValid() ? colour : QColor(QStringLiteral("#ffff00"));
}

} // namespace

HighlightTool::HighlightTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo,
                             ModeManager* modes, QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
}

QGraphicsItem* HighlightTool::current_item() const { return current_highlight_box.data(); }

void HighlightTool::on_item_position_changed(CanvasObjectItem* item, double x, double y)
{
    emit item_position_changed(item, x, y);
}

// Takes the first item in the list that supports text highlighting as the one clicked, then
// applies the colour to the whole selection. False means nothing changed, and the press goes on to
// draw a box.
bool HighlightTool::toggle_text_highlight(const QList<QGraphicsItem*>& items)
{
    CanvasObjectItem* clicked = nullptr;
    for (QGraphicsItem* item : items) {
        CanvasObjectItem* object = as_object(item);
        if (object && object->supports_text_highlight()) {
            clicked = object;
            break;
        }
    }
    UiRegistry* ui = context().ui_registry;
    if (!clicked || !ui || !ui->is_text_context())
        return false;
    const QColor color = tool_colour(QStringLiteral("highlight.text"));
    MatrixSlideObjects& objects = registry();
    // A clicked object outside the selection is selected first, so that the loop below reaches it.
    if (!objects.is_selected(clicked->object_id()))
        objects.select(clicked->object_id(), true);
    bool changed = false;
    for (const QString& id : objects.get_selection()) {
        const CloneList* clones = objects.get_controller(id);
        if (!clones)
            continue;
        for (const QPointer<CanvasObjectItem>& live : *clones) {
            if (!live)
                continue;
            // The call stands left of || on purpose: with the operands swapped, the first success
            // would keep later objects from being highlighted.
            if (live->supports_text_highlight())
                changed = live->apply_text_highlight(color) || changed;
            // Ends after the first live copy of each object, whether or not it supports text, so
            // an object shown several times is not highlighted once per copy.
            break;
        }
    }
    return changed;
}

bool HighlightTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene())
        return false;
    // A press while a box is still open (its release never came) ends that
    // box first, so no half-drawn object is left stored without an undo step.
    if (drawing)
        cancel_drawing();

    const QPointF raw = v->mapToScene(event->position().toPoint());
    // Tested at the raw scene point and ahead of the handle check, so a click that changes a text
    // highlight is used up even where a handle lies.
    if (toggle_text_highlight(v->scene()->items(raw)))
        return true;
    if (is_handle_hit(v, event))
        return false;

    // Inside a callout the box goes on the page the window shows.
    const auto [scene_pos, parent] = press_target(v, event);
    CanvasObjectItem* page = as_object(parent);
    // Remembered only when the parent is a PDF page. The release moves the box onto it, and a
    // cancel uses it to restore visibility. Each press that gets this far sets it anew, so no page
    // is carried over from an earlier gesture.
    m_deferred_pdf_parent = page && page->is_pdf_page() ? page : nullptr;
    ensure_visible_on_press(m_deferred_pdf_parent ? m_deferred_pdf_parent.data() : parent);

    SelectableHighlightItem* box = spawn_controller<SelectableHighlightItem>(
        scene_pos, QStringLiteral("Highlight Box"), QRectF(0, 0, 0, 0), parent,
        SelectableHighlightItem::highlight_options());
    if (!box)
        return false;

    box->set_is_draft(true);
    if (selection_manager)
        selection_manager->select_item(box, true);
    else
        registry().select(box->object_id(), true);
    box->set_brush(tool_colour(QStringLiteral("highlight.box")));
    current_highlight_box = box;
    // In the parent's coordinates, the same space in which the moves compute their end point.
    start_pos = box->pos();
    box_sized = false;
    box_committed = false;
    // The connection is kept so that forget_box() can cut it; after that, moves of a finished box
    // are no longer reported through this tool.
    m_position_connection = connect(box, &CanvasObjectItem::position_changed, this,
                                    &HighlightTool::on_item_position_changed);
    box->update_handles();
    drawing = true;
    return true;
}

bool HighlightTool::mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    SelectableHighlightItem* box = current_highlight_box.data();
    if (!drawing || !box)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v)
        return false;
    const QPointF end = parent_point(v, event, box);
    refresh_redirect_view();

    const QRectF spanned = QRectF(start_pos, end).normalized();
    // Until one side reaches one unit the gesture still counts as a click, and box_sized stays
    // false. A flat drag of 40 by 0 passes.
    if (spanned.width() < 1 && spanned.height() < 1)
        return false;
    box_sized = true;
    // Position and size are split so that the rectangle always starts at the origin: a drag from
    // (50, 50) to (20, 90) puts the box at (20, 50) with size 30 by 40.
    box->setPos(spanned.topLeft());
    box->set_rect(0, 0, spanned.width(), spanned.height());
    box->update();
    box->update_handles();
    if (v->viewport())
        v->viewport()->update();
    return true;
}

// Moves the box onto the page remembered at the press and returns the record entries that go into
// the undo step. With no page remembered, the box stays where it is and the entries are empty.
BaseTool::SectionEntries HighlightTool::adopt_deferred_page(SelectableHighlightItem* box)
{
    CanvasObjectItem* page = m_deferred_pdf_parent.data();
    // Cleared at once, so the page is used for one box only, even if the placing fails.
    m_deferred_pdf_parent = nullptr;
    SectionEntries drawn;
    if (!page)
        return drawn;
    box->set_reparenting(true);
    box->set_interacting(true);
    try {
        // Taken before the parent changes, because setParentItem() keeps the local position and
        // the box would otherwise jump. For an unscaled page at (500, 0), a box at scene (520, 30)
        // ends up at (20, 30) on the page.
        const QPointF scene_pos = box->scenePos();
        if (box->parentItem() != page)
            box->setParentItem(page);
        box->setPos(page->mapFromScene(scene_pos));
        box->set_pdf_book_id(page->pdf_book_id());
        box->set_pdf_page_id(page->pdf_page_id());
        // Any negative page number is stored as -1.
        box->set_pdf_page_num(page->pdf_page_num() >= 0 ? page->pdf_page_num() : -1);
        drawn[MetadataSection::Hierarchy] = {{QStringLiteral("parent_id"), page->id()},
                                             {QStringLiteral("is_stage_object"), false}};
        drawn[MetadataSection::Identity] = {{QStringLiteral("pdf_book_id"), box->pdf_book_id()},
                                            {QStringLiteral("pdf_page_id"), box->pdf_page_id()},
                                            {QStringLiteral("page_num"), box->pdf_page_num()}};
    } catch (const std::exception& e) {
        // A failure is logged and not passed on: the release still commits the box, with whatever
        // entries were filled in before the exception.
        logger.error(QStringLiteral("placing the highlight on its page failed: %1")
                         .arg(redact_text(QString::fromUtf8(e.what()))));
    }
    // Reset after the try block, so both flags are cleared on success and on failure alike.
    box->set_reparenting(false);
    box->set_interacting(false);
    return drawn;
}

bool HighlightTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !drawing)
        return false;
    GlobalStageCanvas* v = event_view(view);
    SelectableHighlightItem* box = current_highlight_box.data();
    if (!box) {
        // The box went away during the gesture: nothing to record.
        forget_box();
        finish_drawing(v);
        return true;
    }
    if (!box_sized) {
        // A click, not a drag: the draft goes with its row and no step is
        // recorded. The tool stays armed, since nothing was drawn.
        cancel_drawing();
        return true;
    }
    // The page it stands on is stored with its place in the add's one write.
    const SectionEntries drawn = adopt_deferred_page(box);

    // The box already stands on its page here, so the parent handed over is the final one.
    commit_item(box, box->parentItem());
    // Set before the calls that follow, so that a cancel arriving through one of them keeps the
    // box instead of discarding it.
    box_committed = true;
    registry().set_interaction_mode(box->object_id(), INTERACTION_SELECT);
    push_add_undo(box, v, qh::tr("Add Highlight Box"), drawn);
    // Checked again because the calls above can lead to a cancel or to the item's destruction, and
    // then the local pointer must not be used.
    if (current_highlight_box) {
        box->update_pen();
        box->update();
        if (CanvasObjectItem* parent = box->parent_canvas_item())
            parent->sync_to_registry();
    }
    forget_box();
    finish_drawing(v);
    return true;
}

// Deletes the highlight box under the pointer through an undo step. In focus mode, or when the
// object found is something else, it returns false.
bool HighlightTool::mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (mode_manager && mode_manager->is_focus_active())
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene())
        return false;
    const QPointF scene_pos = v->mapToScene(event->position().toPoint());

    // The object under the pointer, annotations and shapes first.
    CanvasObjectItem* hit = nullptr;
    // The scene lists items from the top down, so this is the topmost object with an id; it is
    // used if no annotation or shape lies under the point.
    CanvasObjectItem* first = nullptr;
    for (QGraphicsItem* item : v->scene()->items(scene_pos)) {
        CanvasObjectItem* object = as_object(item);
        if (!object || object->object_id().isEmpty())
            continue;
        if (!first)
            first = object;
        const QString type = object->entity_type();
        if (type == QLatin1String("ANNOTATION") || type == QLatin1String("SHAPE")) {
            hit = object;
            break;
        }
    }
    if (!hit)
        hit = first;
    if (!hit)
        return false;
    // Of several live copies, the one under the point.
    if (const CloneList* clones = registry().get_controller(hit->object_id())) {
        for (const QPointer<CanvasObjectItem>& live : *clones) {
            // The copy must be in this view's scene and contain the point, otherwise the command
            // could be given a copy the user did not click.
            if (live && live->scene() == v->scene() && live->sceneBoundingRect().contains(scene_pos)) {
                hit = live.data();
                break;
            }
        }
    }
    auto* box = qobject_cast<SelectableHighlightItem*>(hit);
    if (!box)
        return false;

    cancel_drawing();
    UndoManager* undo = undo_manager.data();
    SelectionManager* selection = context().selection_manager ? context().selection_manager.data()
                                                              : selection_manager.data();
    // The removal is left entirely to the pushed command. Without an undo manager or a scene the
    // box stays, yet the double click still counts as handled.
    if (undo && box->scene())
        undo->push(new DeleteItemCommand({box}, box->scene(), selection, qh::tr("Delete Highlight Box")));
    return true;
}

// Lets go of the box without deleting it. The remembered page is not cleared here, so callers that
// still need it can read it afterwards.
void HighlightTool::forget_box()
{
    box_committed = false;
    if (m_position_connection)
        disconnect(m_position_connection);
    m_position_connection = {};
    current_highlight_box = nullptr;
}

bool HighlightTool::cancel_drawing()
{
    // The base tool reports whether a drawing was open; with none, the box and the registry are
    // left alone.
    const bool cancelled = BaseTool::cancel_drawing();
    if (!cancelled)
        return false;
    SelectableHighlightItem* box = current_highlight_box.data();
    if (box && box_committed) {
        // Already committed (a reset or mode change reached the tool between
        // the commit and the end of the gesture): the box stays, with its
        // row and its undo step.
        forget_box();
        m_deferred_pdf_parent = nullptr;
        // Sends the committed box past the discarding branch below.
        box = nullptr;
    }
    if (box) {
        // Worked out before the draft is discarded, since its parent cannot be asked for
        // afterwards.
        QGraphicsItem* target = m_deferred_pdf_parent ? m_deferred_pdf_parent.data() : box->parentItem();
        // A plain QGraphicsItem pointer cannot show that its item is gone, so the target's QObject
        // side is watched while the draft is discarded. A target without one skips the visibility
        // step.
        QPointer<QObject> target_guard(target ? target->toGraphicsObject() : nullptr);
        m_deferred_pdf_parent = nullptr;
        registry().set_interaction_mode(box->object_id(), INTERACTION_SELECT);
        // Runs before the discard so that the position signal is already cut and the tool no
        // longer points at the box being removed.
        forget_box();
        discard_draft(box);
        if (target_guard)
            ensure_visible_on_release(target, false);
    } else {
        forget_box();
    }
    // The registry stays in drawing mode otherwise, which hides every handle
    // but a draft's.
    registry().set_in_drawing_mode(false);
    if (canvas) {
        canvas->adjust_scene_rect();
        if (canvas->viewport())
            canvas->viewport()->update();
    }
    return true;
}
