#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <utility>

class DesignationManager;
class KeybindingRegistry;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsRectItem;
class QGraphicsView;
class TranscriptControllerItem;

// The full-canvas Transcript Editor: the transcript fills a page column of
// the view, the other objects are hidden on screen only (never stored, so a
// crash or a save while it is open keeps the slide as it was), and the
// reader takes the keys (the user's bindings): "[" marks From, "]" marks
// To, the backslash picks the caret's line, F7/F8 step through the designations,
// "D" files, Esc drops this transcript's draft and picks, then leaves.
class TranscriptEditor : public QObject
{
    Q_OBJECT

public:
    // The empty gutter left of the page column, in view pixels.
    static constexpr int GUTTER = 200;
    // The highest zoom, as a multiple of the fit to the page column.
    static constexpr double ZOOM_CEILING_MULTIPLE = 4.0;
    // Behind the page while open: the rest of the slide goes dark.
    static constexpr QColor BACKDROP_COLOUR{24, 26, 30};
    // Scene units the backdrop reaches past the scene rectangle on every side.
    static constexpr double BACKDROP_MARGIN = 5000.0;

    TranscriptEditor(QGraphicsView* view, DesignationManager* manager, QObject* parent = nullptr);
    ~TranscriptEditor() override;

    // The user's bindings its keys follow; none: the catalogue's keys.
    void set_key_bindings(KeybindingRegistry* keys);

    bool enter(TranscriptControllerItem* item);
    // Esc: drops the draft first, then leaves.
    void request_exit();
    // Leaves at once. A From/To mark left pending stays for the next visit,
    // unless `drop_draft` (a case switch: the draft names the old case).
    void close(bool drop_draft = false);
    bool is_active() const { return !target.isNull(); }
    TranscriptControllerItem* item() const { return target; }
    // The dark rectangle just under the page while open, else none.
    QGraphicsRectItem* backdrop() const { return m_backdrop; }

    // What the keys and the nav bar do: From at the start of the caret or
    // selection, To at its end; committing files the draft, else one clip
    // per run of picked lines, else the selected lines, and answers false
    // when there was nothing to file.
    bool mark_from();
    bool mark_to();
    bool commit();
    bool goto_page(int page);
    bool step_page(int delta);
    // Scrolls the testimony by a vertical gesture: wheel units (120 a notch,
    // three lines) or drag pixels (a line per 40). False without a reader, so
    // the caller pans as usual; true once claimed, even below a whole line.
    bool scroll_reader_by(double delta);

    // The page column right of the gutter, in view pixels (the whole
    // viewport when the gutter would leave nothing); none without a view.
    std::optional<double> page_column_width() const;
    // The zoom at which the item's width fills the page column.
    std::optional<double> fit_width_scale(const TranscriptControllerItem* item) const;
    // (fit, 4 x fit) while open: below the fit a portrait page is unreadable.
    std::optional<std::pair<double, double>> zoom_range() const;
    double clamp_zoom(double zoom) const;
    // Fits the page column again (after a resize), keeping the view that
    // leaving puts back.
    void refit();

    // The editor's commands, from the user's key bindings (the shortcut
    // catalogue's transcript rows and "Make Clip"); Esc always leaves.
    enum class Command { Exit, MarkFrom, MarkTo, PickLine, Previous, Next, Commit };
    static std::optional<Command> command_for(int key, Qt::KeyboardModifiers modifiers, const KeybindingRegistry* keys);

signals:
    void entered(TranscriptControllerItem* item);
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle_key(int key, Qt::KeyboardModifiers modifiers);
    bool forward_pointer(QEvent* event);
    bool pan_testimony(QEvent* event);
    bool forward_pointer_would_take(QPointF at) const;
    void leave();
    void fit(bool first);

    QPointer<QGraphicsView> view;
    QPointer<DesignationManager> manager;
    QPointer<KeybindingRegistry> m_keys;
    QPointer<TranscriptControllerItem> target;
    QList<QPointer<QObject>> hidden_objects;
    // Owned by the scene it was added to; cleared when that scene goes.
    QGraphicsRectItem* m_backdrop = nullptr;
    QPointer<QGraphicsScene> m_backdrop_scene;
    // Still set after the object went, until the view is put back.
    bool entered_once = false;
    bool pressed_in_reader = false;
    bool m_refit_pending = false;
    double m_scroll_remainder = 0.0;
    std::optional<QPointF> m_pan_from;
    QTransform saved_transform;
    QPointF saved_centre;
    QRectF m_saved_scene_rect;
};
