/*
 * Places text boxes and opens existing ones for editing. A press away from any text box spawns a
 * draft, and the release sizes it if needed, commits it as one undo step and starts editing; moves
 * in between are ignored. Press, release and cancel share the draft through one member, which is
 * cleared as soon as the draft is committed or discarded. The tool also follows the selection, to
 * tell the UI registry whether text highlighting applies.
 */
#include "core/image_tools/tools/text_tool.h"

#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QGraphicsScene>
#include <QMouseEvent>

namespace {

const QString INTERACTION_SELECT = QStringLiteral("Select");

} // namespace

TextTool::TextTool(GlobalStageCanvas* canvas_view, SelectionManager* selection, UndoManager* undo, ModeManager* modes,
                   QObject* parent)
    : BaseTool(canvas_view, selection, undo, modes, parent)
{
    if (selection)
        connect(selection, &SelectionManager::selection_changed, this, &TextTool::on_selection_changed);
}

QGraphicsItem* TextTool::current_item() const { return m_current.data(); }

// One supporting item is enough. Null entries are skipped, and an empty selection gives false,
// which switches the text context off.
bool TextTool::derive_text_highlight_available(const QList<CanvasObjectItem*>& items)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [](const CanvasObjectItem* item) { return item && item->supports_text_highlight(); });
}

void TextTool::on_selection_changed(const QList<CanvasObjectItem*>& items)
{
    if (UiRegistry* ui = context().ui_registry)
        ui->set_text_context(derive_text_highlight_available(items));
}

TextBoxItem* TextTool::text_box_at(QGraphicsScene* scene, const QPointF& scene_pos)
{
    if (!scene)
        return nullptr;
    for (QGraphicsItem* item : scene->items(scene_pos)) {
        // The item hit may be a child of a text box, so its ancestors are tried before the next
        // item down the stack. Items that are not QObjects yield null here and the climb goes on.
        for (QGraphicsItem* up = item; up; up = up->parentItem()) {
            QGraphicsObject* object = up->toGraphicsObject();
            if (auto* box = object ? qobject_cast<TextBoxItem*>(object) : nullptr)
                return box;
        }
    }
    return nullptr;
}

bool TextTool::mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene())
        return false;
    const QPointF raw = v->mapToScene(event->position().toPoint());
    // Tests the raw cursor position, before press_target can choose another place. A press on an
    // existing box is left unconsumed, and no second box is put on top of it.
    if (text_box_at(v->scene(), raw))
        return false;
    if (drawing)
        cancel_drawing();

    // Inside a callout the box goes on the page the window shows.
    const auto [scene_pos, parent] = press_target(v, event);
    ensure_visible_on_press(parent);
    auto* box = spawn_controller<TextBoxItem>(scene_pos, QStringLiteral("Text Box"), QRectF(0, 0, 0, 0), parent,
                                              TextBoxItem::text_options(QStringLiteral("Text Box")));
    if (!box)
        return false;
    UiRegistry* ui = context().ui_registry;
    // The last colour used for text is taken over; without a registry or a valid colour the box
    // gets black.
    const QColor colour = ui ? ui->last_color_for(QStringLiteral("text")) : QColor();
    box->set_color(colour.isValid() ? colour : QColor(0, 0, 0));
    box->set_is_draft(true);
    m_current = box;
    sync_pdf_metadata(box, parent);
    if (selection_manager)
        selection_manager->select_item(box, true);
    else
        registry().select(box->object_id(), true);
    drawing = true;
    return true;
}

bool TextTool::mouse_move_event(GlobalStageCanvas*, QMouseEvent*) { return false; }

bool TextTool::mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !drawing)
        return false;
    GlobalStageCanvas* v = event_view(view);
    TextBoxItem* box = m_current.data();
    // Cleared before the commit, so that a later cancel_drawing finds no draft and cannot discard
    // the placed box.
    m_current = nullptr;
    // The draft may be gone by now; the drawing state must still be ended and the release
    // consumed.
    if (!box) {
        finish_drawing(v);
        return true;
    }
    // The box was spawned at 0 by 0 and moves do not resize it, so a box with no size of its own
    // gets the default one.
    const QRectF r = box->rect();
    if (r.width() == 0 && r.height() == 0)
        box->set_rect(DEFAULT_RECT);
    commit_item(box, box->parentItem());
    registry().set_interaction_mode(box->object_id(), INTERACTION_SELECT);
    // What the box was given while it was a draft (its colour, its size)
    // is stored with its place in the add's one write.
    push_placed_item(box, v, qh::tr("Add Text Box"), {{MetadataSection::Content, box->content_section()}});
    finish_drawing(v);
    // The placed box is ready for typing.
    QPointer<TextBoxItem> placed(box);
    if (placed && placed->scene())
        placed->start_editing();
    return true;
}

bool TextTool::mouse_double_click_event(GlobalStageCanvas* view, QMouseEvent* event)
{
    // In focus mode the double click is left unconsumed, so the focus item is not replaced from
    // here.
    if (event->button() != Qt::LeftButton || (mode_manager && mode_manager->is_focus_active()))
        return false;
    GlobalStageCanvas* v = event_view(view);
    if (!v || !v->scene())
        return false;
    TextBoxItem* box = text_box_at(v->scene(), v->mapToScene(event->position().toPoint()));
    if (!box)
        return false;
    // The mode is entered first and its item named second. Without a mode manager the box is
    // simply edited in place.
    if (mode_manager) {
        mode_manager->set_mode(ApplicationMode::Focus);
        mode_manager->set_focus_item(box);
    }
    box->start_editing();
    return true;
}

bool TextTool::cancel_drawing()
{
    // When the base class reports nothing cancelled, the draft and the registry's drawing flag
    // stay untouched.
    if (!BaseTool::cancel_drawing())
        return false;
    if (TextBoxItem* box = m_current.data()) {
        // Forgotten before it is discarded, so current_item does not hand out a box that is being
        // removed.
        m_current = nullptr;
        discard_draft(box);
    }
    registry().set_in_drawing_mode(false);
    return true;
}
