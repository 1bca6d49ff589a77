#pragma once

#include "app/window_parts.h"
#include "core/canvas/canvas_object_item.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DesignationManager;
class DesignationService;
class GlobalStageCanvas;
class ImportService;
class PaletteContentSwitcher;
class UICanvasStage;

class TranscriptControllerItem;
class TranscriptEditor;
class TranscriptNavBar;
class TranscriptSources;
class QWidget;

// The transcript and designation features as the window builds them: the
// designation service (published in its slot), the authoring state, the
// transcript sources (the video engine's once it exists; a stand-in over
// the case file until then), the "Transcript" rebuild type, the import
// service's transcript placement, the canvas drop of transcript sources and
// the Transcript Editor on the canvas with its page and nav bar.
// The deposition signals' receiver, parented to the window so its
// connections end with it. The video engine connects its `source_changed`,
// `transcript_linked` and `transcript_link_failed` here.
class TranscriptLinkBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    QPointer<DesignationService> designation_service;
    QPointer<TranscriptSources> sources;
    // The window's managers: the registry, database, snackbar and pick.
    const CoreServices* core = nullptr;

public slots:
    // The designations of a (re)loaded source are timed again.
    void on_source_changed(const QString& source_id);
    // Objects bound to the source reload, objects showing its transcript
    // file rebind to it (their designations follow), and the user hears
    // whether timing came with the link; the notice names no file.
    void on_transcript_linked(const QString& source_id);
    // The reason is shown redacted: it may carry the witness's file name.
    void on_transcript_link_failed(const QString& source_id, const QString& reason);
    // An armed pick resolves with the first selected item's transcript.
    void on_canvas_selection(const QList<CanvasObjectItem*>& items);

private:
    bool has_sync(const QString& source_id) const;
};

// The reader's own requests while its object is in the Transcript Editor:
// a clip files a designation of that range (never removing one) with a
// trim proposed from the character selection, a highlight toggles one, and
// a click on a line seeks the video to that line's time (through `core`'s
// video service and player; its snackbar says why a toggle is refused).
// Returns the connections made.
QList<QMetaObject::Connection> wire_transcript_reader(TranscriptControllerItem* item, DesignationService* service,
                                                      DesignationManager* manager, const CoreServices* core);

// Where the transcript controls go: the page on the contextual ribbon's
// "transcript" tab, the nav bar in the canvas's bottom row in place of the
// grid button and the position fields. Without them neither is built.
struct TranscriptHosts
{
    PaletteContentSwitcher* ribbon = nullptr;
    UICanvasStage* canvas_stage = nullptr;
    // Works the ribbon's page out again from the selection.
    std::function<void()> reevaluate_ribbon;
};

// `core`: the window's managers, read as the features need them.
TranscriptFeatures build_transcript_features(QObject* owner, CoreServices* core, GlobalStageCanvas* canvas,
                                             ImportService* import, const TranscriptHosts& hosts = {});

// The bottom dock's "Transcript Editor" panel is its form (a title); the
// dock system builds it on a plain widget.
void register_transcript_editor_panel();
