#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/modes/app_mode.h"
#include "core/input/tool_handler.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class CalloutItem;
class GlobalStageCanvas;
class MatrixSlideObjects;
class ModeManager;
class MouseRouter;
class QGraphicsItem;
class SelectionManager;
class UndoManager;

// The base of every pointer tool of the canvas. It keeps the collaborators,
// the gesture and persistence flags, and the steps every drawing gesture
// shares: choosing the parent of a new object, creating it as a draft,
// committing it, pushing its add command and ending the gesture. A gesture
// closes with `commit_item`, `push_add_undo`, `finish_drawing`, in that
// order; a cancelled one removes its draft and records nothing.
class BaseTool : public ToolHandler
{
    Q_OBJECT

public:
    // The drawing-tool form. A given mode manager's mode_changed reaches
    // on_mode_changed.
    BaseTool(GlobalStageCanvas* canvas, SelectionManager* selection_manager, UndoManager* undo_manager = nullptr,
             ModeManager* mode_manager = nullptr, QObject* parent = nullptr);
    // The router form (the selection tool): the canvas is `parent` when it is
    // the canvas view, else the `canvas` slot of context; the mode manager is
    // the process-wide one.
    BaseTool(MouseRouter* router, SelectionManager* selection_manager, QObject* parent = nullptr);
    ~BaseTool() override;

    // The handler protocol; the base handles nothing.
    bool mouse_press_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_move_event(GlobalStageCanvas* view, QMouseEvent* event) override;
    bool mouse_release_event(GlobalStageCanvas* view, QMouseEvent* event) override;

    // Ends the gesture flag and abandons a held draft: true when a gesture
    // was in progress. Subclasses call it first.
    bool cancel_drawing() override;
    // Any change to a mode other than this tool's cancels a gesture and ends
    // the persistence.
    virtual void on_mode_changed(ApplicationMode mode);
    // The tool was picked afresh: one-shot again.
    void reset_persistence() override;

    // Annotation visibility on PDF pages (pages only; anything else is
    // ignored): the press withdraws the hover preview's temporary
    // visibility, the commit makes it permanent, a cancel withdraws it.
    void ensure_visible_on_press(QGraphicsItem* target_parent);
    void ensure_visible_on_release(QGraphicsItem* target_parent, bool confirmed = true);

    // What a drawing was given beside its place and outline (its colours,
    // its words, its source), per section: stored with them.
    using SectionEntries = std::map<MetadataSection, QVariantMap>;

    // The three closing steps of a gesture, in this order. The commit
    // writes nothing: the add step's one request stores the drawing.
    void commit_item(CanvasObjectItem* item, QGraphicsItem* parent = nullptr);
    // The drawing as it now stands (its place, outline and `drawn`) asked
    // of the case document as one write and one undo step named
    // `description` (empty: "Add Item"), its unfinished mark cleared in
    // the same write.
    void push_add_undo(CanvasObjectItem* item, GlobalStageCanvas* view, const QString& description = {},
                       const SectionEntries& drawn = {});
    // A finished drawing: its page (if any) records it, it repaints, and its
    // addition is one undo step.
    void push_placed_item(CanvasObjectItem* item, GlobalStageCanvas* view, const QString& description,
                          const SectionEntries& drawn = {});
    void finish_drawing(GlobalStageCanvas* view);

    // Copies a PDF page parent's identity into the item's container.
    void sync_pdf_metadata(CanvasObjectItem* item, QGraphicsItem* target_parent);
    // True when the press lies on a shown resize handle of any object.
    bool is_handle_hit(GlobalStageCanvas* view, QMouseEvent* event) const;

    // Builds the item: (geometry, options, parent). The options carry the
    // element name and the target's PDF identity.
    using ItemFactory =
        std::function<CanvasObjectItem*(const QRectF& geometry, CanvasItemOptions options, QGraphicsItem* parent)>;
    // Creates a draft object under the target (resolved on the tool's canvas
    // when none is given), at the scene point mapped into the target.
    CanvasObjectItem* spawn_controller(const ItemFactory& make, const QPointF& scene_pos,
                                       const QString& element_name = QStringLiteral("Object"),
                                       const QRectF& geometry = {}, QGraphicsItem* target_parent = nullptr,
                                       CanvasItemOptions options = {}, bool is_callout = false);
    template <class T>
    T* spawn_controller(const QPointF& scene_pos, const QString& element_name = QStringLiteral("Object"),
                        const QRectF& geometry = {}, QGraphicsItem* target_parent = nullptr,
                        CanvasItemOptions options = {})
    {
        return static_cast<T*>(spawn_controller(
            [](const QRectF& g, CanvasItemOptions o, QGraphicsItem* p) -> CanvasObjectItem* {
                return make_canvas_item<T>(g, std::move(o), p);
            },
            scene_pos, element_name, geometry, target_parent, std::move(options)));
    }
    // Where a press draws: its snapped scene point and the parent a new
    // object takes there, both moved onto the page a callout under it
    // shows (the gesture's later points follow).
    struct PressTarget
    {
        QPointF scene_pos;
        QGraphicsItem* parent = nullptr;
    };
    PressTarget press_target(GlobalStageCanvas* view, QMouseEvent* event);
    // The parent for a new object under the scene point, or null.
    QGraphicsItem* get_target_parent(const QPointF& scene_pos, GlobalStageCanvas* view = nullptr) const;

    // The scene point of a viewport event, snapped when grid snapping is on;
    // during a gesture redirected through a callout, the point on its page.
    QPointF scene_point(GlobalStageCanvas* view, QMouseEvent* event, bool snap) const;
    // The event's snapped scene point in the coordinates `item` is laid out
    // in: its parent's, the scene's for a top-level item.
    QPointF parent_point(GlobalStageCanvas* view, QMouseEvent* event, const QGraphicsItem* item) const;
    // Shift held: the square of the box's shorter side at its top left.
    static QRectF squared_if_shift(const QRectF& box);
    // A scene point through the gesture's callout (unchanged without one).
    QPointF gesture_point(const QPointF& scene_pos) const;

    // A press whose target is a callout showing a PDF page of its scene
    // draws on that page instead: `target` becomes the page, `scene_pos` the
    // page point under the pointer, and the gesture's later points follow
    // (sizes shrink by the magnification). True when redirected; the
    // redirection ends with the gesture.
    bool redirect_through_callout(QGraphicsItem*& target, QPointF& scene_pos);
    // Repaints the callout so its mirror follows a redirected draft.
    void refresh_redirect_view() const;
    // The view an event came through, else the tool's own canvas.
    GlobalStageCanvas* event_view(GlobalStageCanvas* view) const;

    QPointer<GlobalStageCanvas> canvas;
    QPointer<SelectionManager> selection_manager;
    QPointer<UndoManager> undo_manager;
    QPointer<ModeManager> mode_manager;
    QPointer<MatrixSlideObjects> matrix;
    QPointer<MouseRouter> mouse_router;

signals:
    void item_position_changed(CanvasObjectItem* item, double x, double y);

protected:
    // Selects an object just drawn, its add step pushed.
    void select_added(CanvasObjectItem* item);
    // The registry of this tool (the one taken at construction, else the
    // process-wide one).
    MatrixSlideObjects& registry() const;
    // Marks the stored row of a draft as an unfinished drawing (its row is
    // written as the gesture begins), or clears the mark once it is committed;
    // a case opened with the mark still there drops the row.
    void mark_stored_draft(CanvasObjectItem& item, bool draft);
    // Off for a tool whose drafts are made whole in the call that creates
    // them (a painted stroke): nothing of them can be left unfinished.
    void set_marks_drafts(bool on) { m_marks_drafts = on; }
    // The one place a draft leaves: unregistered (its row deleted), off the
    // scene, deleted later.
    void discard_draft(CanvasObjectItem* item);
    // A cancelled gesture: the draft goes (the caller has already dropped
    // its own pointer to it), its parent is shown as before, drawing ends.
    void abandon_draft(CanvasObjectItem* item);
    // The item a drag is drawing, held with its position relay until it is
    // placed (forget_draft) or the gesture is cancelled (cancel_drawing
    // abandons it).
    void hold_draft(CanvasObjectItem* item, QMetaObject::Connection position_relay);
    CanvasObjectItem* draft() const { return m_draft.data(); }
    void forget_draft();
    // What a tool that drags a draft out adds to the release every such
    // tool shares: the draft committed, left selectable, its position
    // stored, its addition one undo step, the gesture ended.
    struct DraftRelease
    {
        QString step_text;
        // Before the commit: a click or a drag too small to keep sized up.
        std::function<void(CanvasObjectItem& item)> fit;
        // What the draft was given beside its place and outline, stored
        // with them in the add's one write.
        std::function<SectionEntries(CanvasObjectItem& item)> entries;
        // After the commit, before the add step: what the draft's own item
        // keeps of itself.
        std::function<void(CanvasObjectItem& item)> store;
        bool select_after = true;
    };
    // The left release of such a drag; a release whose draft went away
    // ends the gesture with nothing recorded. False for any other release.
    bool release_draft(GlobalStageCanvas* view, QMouseEvent* event, const DraftRelease& release);
    // A left press on the slide's stage by a tool that drags a slide-level
    // object out (a timeline, a map): the view, the stage and the snapped
    // scene point, or nothing. A draft left open (its release never came)
    // is cancelled and the selection cleared first.
    struct StagePress
    {
        GlobalStageCanvas* view = nullptr;
        QGraphicsItem* stage = nullptr;
        QPointF scene_pos;
    };
    std::optional<StagePress> begin_stage_press(GlobalStageCanvas* view, QMouseEvent* event);
    // The new draft selected and held with its moves relayed; drawing begins.
    void start_stage_draft(CanvasObjectItem* item);

private:
    void connect_mode_manager();
    void return_to_select();
    void end_callout_redirect();

    QPointer<CanvasObjectItem> m_draft;
    QMetaObject::Connection m_draft_relay;
    QPointer<CalloutItem> m_redirect_callout;
    QPointer<CanvasObjectItem> m_redirect_page;
    bool m_marks_drafts = true;
};
