#pragma once

// Binds a layer stack widget to one video object's deposition and keeps the
// editor's write order for its layer edits: the change is made on screen,
// written through the video service, then recorded as an applied undo
// command. A write that fails puts the screen back from the case file,
// records nothing and says so. Shared by the timeline's Layers section and
// the "Video Layers" dock.

#include "core/engines/video_editor/layer_model.h"
#include "core/video/video_controller_item.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUndoCommand>

#include <functional>
#include <memory>

class LayerStackWidget;

class LayerStackBinding : public QObject
{
    Q_OBJECT

public:
    // A razor press on a layer that is not an annotation: (layer id, ms).
    using OtherBlade = std::function<void(const QString& layer_id, qint64 ms)>;

    // A band split on screen and stored; the command records it (none when
    // nothing is stored to undo). Not pushed: the caller may join several.
    struct BandCut
    {
        bool cut = false;
        std::unique_ptr<QUndoCommand> command;
    };

    explicit LayerStackBinding(LayerStackWidget* widget, QObject* parent = nullptr);

    // Binds the video object's source; the same object again only
    // re-surfaces its annotations.
    void bind(VideoControllerItem* item);
    void clear();
    VideoControllerItem* bound_item() const { return m_item.data(); }
    QString source_id() const { return m_source; }
    std::shared_ptr<qh::video_editor::LayerStack> stack() const { return m_stack; }
    // Annotations drawn on or removed from the video become or stop being
    // layers; nothing is written until an edit.
    void surface_annotations();
    // The stack read again from the case file (after an undo, or a failure).
    void reload();
    // With one, every razor press is handed to it and nothing is split here
    // (the timeline owns the blade); without one, a press on an annotation
    // layer splits its band and one on another kind is refused here.
    void set_other_blade(OtherBlade handler) { m_other_blade = std::move(handler); }
    // Splits the annotation band under `ms` on `layer_id`; nothing when the
    // layer is not an unlocked annotation layer or a piece would be too short.
    // A failed write reads the screen back and answers no cut.
    BandCut split_band(const QString& layer_id, qint64 ms);
    // Sets one annotation band's window and stores it as a band edit.
    // `label` names the undo step; empty: "Trim clip".
    bool trim_band(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms,
                   const QString& label = {});
    // The timeline's length when it knows it; else the segments' end.
    void set_duration_source(std::function<qint64()> duration) { m_duration = std::move(duration); }

signals:
    // A write failed; the reason code is for the log.
    void write_failed(const QString& reason);
    // The stack shown changed (bound, reloaded, re-surfaced).
    void stack_changed();

private:
    bool store_band(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms, const QString& label);
    void follow_service();
    void save_layer_edits();
    bool on_band_edited(const QString& layer_id, const QString& clip_id, qint64 in_ms, qint64 out_ms);
    void on_blade(const QString& layer_id, qint64 ms);
    void apply_windows();
    // The windows as the screen last agreed with the case file, by clip id:
    // the state before a band gesture.
    void remember_windows();
    bool persistable() const;
    std::shared_ptr<qh::video_editor::LayerStack> shown_stack() const;
    qint64 duration_ms() const;
    void refuse(const QString& text) const;
    void failed(const QString& reason);

    QPointer<LayerStackWidget> m_widget;
    QPointer<VideoControllerItem> m_item;
    QString m_source;
    std::shared_ptr<qh::video_editor::LayerStack> m_stack;
    bool m_reloading = false;
    bool m_following = false;
    QHash<QString, std::pair<qint64, qint64>> m_windows;
    OtherBlade m_other_blade;
    std::function<qint64()> m_duration;
};
