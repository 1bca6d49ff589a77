#pragma once

#include "core/flag_timeline/flag_timeline_item.h"
#include "core/full_canvas_editor/full_canvas_editor.h"

#include <QGraphicsItem>
#include <QList>
#include <QPointer>
#include <QRectF>

class ModeManager;
class QGraphicsScene;
class QGraphicsView;

// What the timeline editor draws behind the timeline: the timeline's
// background colour with, when its grid is on, faint lines every 40 units.
// Not a canvas object: no id, no row, never selected or saved.
class FlagTimelineBackdrop : public QGraphicsItem
{
public:
    static constexpr double GRID_STEP = 40.0;

    FlagTimelineBackdrop(const QRectF& rect, FlagTimelineItem* timeline);

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF m_rect;
    QPointer<FlagTimelineItem> m_timeline;
};

// The full-canvas flag timeline editor of one canvas view. When a timeline
// becomes the focus item, the rest of the slide is hidden for display only,
// the backdrop fills the scene behind it, the view is scaled so that the
// timeline's width fills the canvas (never below the slide's own zoom), and
// the timeline is selected and switched to its edit view. The editor takes the timeline's keys and
// double-clicks before the canvas does. Leaving puts all of it back (the
// view keeps its centre).
class FlagTimelineFocusController : public FullCanvasEditor
{
    Q_OBJECT

public:
    static constexpr int FIT_PADDING_PX = 24;
    static constexpr double MIN_FIT_SCALE = 0.05;

    FlagTimelineFocusController(QGraphicsScene* scene, ModeManager* modes, QGraphicsView* view = nullptr,
                                QObject* parent = nullptr);
    ~FlagTimelineFocusController() override;

    FlagTimelineItem* timeline() const { return m_timeline.data(); }
    FlagTimelineBackdrop* backdrop() const { return static_cast<FlagTimelineBackdrop*>(backdrop_item()); }
    void on_focus_item_changed(QObject* item);

signals:
    // The timeline being edited, or none once the editor has closed.
    void editor_changed(FlagTimelineItem* timeline);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter(FlagTimelineItem* timeline);
    void exit() override;
    // The timeline's width across the viewport (again after a resize: the
    // editor's palette and dock take their room once it is open).
    void apply_fit();
    bool handle_key(int key, Qt::KeyboardModifiers modifiers);
    bool handle_double_click(const QPointF& view_pos);

    QPointer<FlagTimelineItem> m_timeline;
    // The zoom the slide was shown at when the editor opened.
    QList<QMetaObject::Connection> m_links;
};

// Opens the editor of the timeline with that id, switching first to the
// slide it stands on. True when a slide switch was asked for.
bool reveal_timeline(const QString& timeline_id);
