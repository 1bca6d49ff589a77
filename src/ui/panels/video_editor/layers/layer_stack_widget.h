#pragma once

// The layer column of the video editor's timeline: one row per layer that
// no rich lane draws (the annotation layers), the rows' reorder gestures,
// and the editor's two selections (a span with the bands under it, and a set
// of layers). Rows change the shared layers in place; this widget re-emits
// their changes for the owner to store.

#include "core/engines/video_editor/layer_model.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class AdoptableLane;
class AdoptableRail;
class LaneTimeAxis;
class LayerTrackRow;
class QFrame;
class QVBoxLayout;

class LayerStackWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LAYER_ROW_SPACING = 2;

    using StackPtr = std::shared_ptr<qh::video_editor::LayerStack>;

    explicit LayerStackWidget(StackPtr stack = nullptr, qint64 span_ms = 0, QWidget* parent = nullptr,
                              const LaneTimeAxis* viewport = nullptr);

    // Another stack object is another deposition: both selections go.
    void set_stack(StackPtr stack, std::optional<qint64> span_ms = std::nullopt);
    StackPtr stack() const { return m_stack; }
    QList<LayerTrackRow*> rows() const { return m_rows; }
    LayerTrackRow* row_for(const QString& layer_id) const;
    void rebuild();

    // A rich lane standing for the layers of `kind` (empty: no layer).
    void register_lane(AdoptableLane* lane, const QString& kind = {}, AdoptableRail* rail = nullptr,
                       bool marquee = true);

    void set_blade(bool armed);
    bool blade_armed() const { return m_blade; }
    QStringList selected_layers() const { return m_selected_layers; }
    void select_layers(const QStringList& layer_ids);
    std::optional<std::pair<qint64, qint64>> selection() const { return m_span; }
    void clear_selection();

    bool move_row(const QString& layer_id, int gap);
    bool move_layer(const QString& layer_id, int index);
    // The row gap under a screen y (gap i is above row i).
    int gap_at(int screen_y) const;

signals:
    void layer_renamed(const QString& layer_id, const QString& name);
    void layer_visibility(const QString& layer_id, bool visible);
    void layer_lock(const QString& layer_id, bool locked);
    void layers_reordered(const QStringList& layer_ids);
    void clip_selected(const QString& layer_id, const QString& clip_id);
    void clip_edited(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void clip_activated(const QString& layer_id, const QString& clip_id, qint64 ms);
    void clip_preview(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void clip_preview_ended();
    void selection_changed(qint64 in_ms, qint64 out_ms, const QStringList& clip_ids);
    void selection_cleared();
    void selection_previewed(qint64 in_ms, qint64 out_ms);
    void blade_cut(const QString& layer_id, qint64 ms);
    void layer_selection_changed(const QStringList& layer_ids);

private:
    QList<AdoptableLane*> lanes() const;
    void on_marquee_changed(QObject* from, qint64 lo, qint64 hi);
    void commit_span(qint64 lo, qint64 hi);
    void on_marquee_cleared();
    void paint_span();
    void on_layer_pressed(const QString& layer_id, Qt::KeyboardModifiers modifiers);
    void paint_layer_selection();
    void prune();
    void show_indicator(int screen_y);
    qh::video_editor::LayerPtr first_of_kind(const QString& kind) const;

    StackPtr m_stack;
    qint64 m_span_ms = 0;
    const LaneTimeAxis* m_viewport = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QFrame* m_indicator = nullptr;
    QList<LayerTrackRow*> m_rows;
    std::optional<std::pair<qint64, qint64>> m_span;
    QStringList m_span_ids;
    bool m_blade = false;
    QStringList m_selected_layers;
    QString m_anchor;
    QList<AdoptableLane*> m_adopted;
    QList<QPointer<QWidget>> m_adopted_widgets;
    QHash<QString, AdoptableRail*> m_rails;
    QSet<QString> m_rich_kinds;
};
