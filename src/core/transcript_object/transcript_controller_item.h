#pragma once

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/item_abilities.h"
#include "core/engines/transcript/line_key.h"
#include "core/engines/transcript/transcript_model.h"
#include "core/services/designation/designation_manager.h"

#include <QMetaObject>
#include <QPointer>

#include <array>

#include <functional>
#include <memory>
#include <optional>

class DepositionSources;
class QGraphicsProxyWidget;
class TranscriptView;

// A deposition transcript on a slide: a sheet of paper holding the reader,
// bound to one source by its id (the `transcript` section), showing the
// source's designations as bands in their colours and following the spoken
// line. On a slide the reader is inert; the Transcript Editor makes it
// interactive and stretches it without changing the stored size.
class TranscriptControllerItem : public CanvasObjectItem, public WakeableItem
{
    Q_OBJECT

public:
    static constexpr const char* TYPE = "Transcript";
    static constexpr const char* SECTION = "transcript";
    static constexpr double DEFAULT_W = 480.0;
    static constexpr double DEFAULT_H = 640.0;

    static CanvasItemOptions transcript_options();
    explicit TranscriptControllerItem(CanvasItemOptions options = transcript_options(),
                                      QGraphicsItem* parent = nullptr);
    ~TranscriptControllerItem() override;

    // Whose transcripts and sync indexes the objects show (the video engine,
    // or the transcript stand-in until it exists); held weakly.
    static void set_deposition_sources(QObject* owner, DepositionSources* sources);
    static DepositionSources* deposition_sources();
    // What a double-click on an object asks for (the Transcript Editor).
    static void set_editor_hook(std::function<void(TranscriptControllerItem*)> hook);
    // Opens the Transcript Editor on this object (what a double-click does);
    // false when no editor is wired or it is already open on it.
    bool open_in_editor();

    bool is_transcript() const { return true; }

    TranscriptView* reader() const { return view; }
    QGraphicsProxyWidget* reader_proxy() const { return proxy; }
    std::shared_ptr<const qh::transcript::TranscriptModel> reader_model() const { return shown; }
    TranscriptView* ensure_reader();
    std::optional<QString> reader_html() override;
    void set_reader_model(std::shared_ptr<const qh::transcript::TranscriptModel> model);

    QString source_id() const;
    void set_source_id(const QString& source_id);
    void restore_transcript_meta(const QVariantMap& section);

    void wake_up() override;
    void reload_source_model();
    void refresh_highlights_from_designations();
    // Selects the lines of a designation of this object's source (picked
    // elsewhere); false for another source's, an unknown id or no reader.
    // Never changes a designation.
    bool reveal_designation(const QString& designation_id);
    // Selects the next (step > 0) or previous designation in page:line order
    // from the current selection, else the caret's line; the ends do not wrap.
    bool step_designation(int step);

    // Authoring, one precedence for every surface (the editor's keys, the
    // nav bar): the draft lives in the designation manager, shared by all
    // transcripts; marks refuse through its `mark_refused`.
    static void set_designation_manager(DesignationManager* manager);
    static DesignationManager* designation_manager();
    // The selected lines, else the caret's line; none without a transcript.
    std::optional<std::array<int, 4>> current_range() const;
    bool mark_clip_start();
    bool mark_clip_end();
    bool toggle_pick_at_caret();
    // This transcript's draft, else its picked runs, else its selection.
    bool commit_clip();
    // The draft when it belongs to this object's source.
    std::optional<DesignationManager::Draft> own_draft() const;
    // Drops this transcript's draft and its picks in one step; false when
    // there was neither.
    bool cancel_authoring();

    // The playhead of the active source: marks the spoken line.
    void follow_position(const QString& active_source_id, qint64 global_ms);

    void set_reader_interactive(bool on);
    void set_editor_rect(const std::optional<QRectF>& rect);
    std::optional<QRectF> editor_rect() const { return stretched; }

    void apply_rect_change(const QRectF& rect, QObject* originator = nullptr) override;
    QRectF bounding_rect() const override;
    QRectF norm_reference_rect() const override { return m_rect; }
    void paint_item(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void persist_state() override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void subscribe();
    void unsubscribe();
    void place_proxy();
    std::pair<qint64, qint64> proposed_trim() const;
    bool refuse(const char* code) const;

    std::shared_ptr<const qh::transcript::TranscriptModel> shown;
    TranscriptView* view = nullptr;
    QGraphicsProxyWidget* proxy = nullptr;
    std::optional<QRectF> stretched;
    std::optional<qh::transcript::LineKey> last_followed;
    QList<QMetaObject::Connection> subscriptions;
};
