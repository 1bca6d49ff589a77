#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct WindowParts;
class DesignationManager;
class DesignationService;
class TranscriptFocusModeBar;
class TranscriptControllerItem;
class TranscriptView;
class VideoService;
struct AppServices;
class FocusModeController;
class FocusModeManager;
class FocusStampActions;
class PDFFocusModeBar;

// A transcript focus bar as the second binding sees it: it shows the reader
// and plays the source, and asks for a clip of a range (start page, start
// line, end page, end line).
class TranscriptClipBar : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void set_reader(TranscriptView* reader) = 0;
    virtual void bind_source(const QString& source_id, VideoService* videos) = 0;

signals:
    void clip_requested(int start_page, int start_line, int end_page, int end_line);
};

// Focus mode in the main window: the canvas view's focus controller, the
// focus bars and navigators, the focus mode manager (published in its
// slot) and every connection between them and the PDF, selection, colour
// and recognition services.
namespace focus_wiring {

struct FocusFeatures
{
    QPointer<FocusModeManager> manager;
    QPointer<FocusModeController> controller;
};

FocusFeatures build(WindowParts* parts);
// The ribbon's own PDF bar, wired to the focused page as the stage's is
// and kept in step with it by the focus mode manager.
PDFFocusModeBar* make_ribbon_pdf_bar(WindowParts* parts);
// The stamp area's actions for the bars' stamp entries (Add Exhibit
// Sticker); without them those entries do nothing.
void set_stamp_actions(WindowParts* parts, FocusStampActions* actions);

// The second transcript binding, for a host that shows a transcript focus
// bar (no focus path shows one yet). The reader becomes interactive, the bar
// gets it and the source (played through `core`'s video service), the bar's Clip files a designation over its range
// (earlier connections of that signal dropped first), and the reader's own
// gestures are bound. Returns the reader's connections.
QList<QMetaObject::Connection> wire_transcript_focus(TranscriptControllerItem* item, TranscriptClipBar* bar,
                                                     DesignationService* designations, DesignationManager* authoring,
                                                     const AppServices* core);

// Hands the transcript bar the item's reader (made interactive) and its
// deposition, which also becomes the source whose reel the bar plays. The
// bar's requests are wired once, when the bars are built.
void bind_transcript_bar(TranscriptControllerItem* item, TranscriptFocusModeBar* bar, DesignationManager* designations,
                         VideoService* video);

} // namespace focus_wiring

// Receives a transcript focus bar's Clip for one item's source.
class TranscriptBarClipRelay : public QObject
{
    Q_OBJECT

public:
    TranscriptBarClipRelay(TranscriptControllerItem* item, DesignationService* designations,
                           DesignationManager* authoring, QObject* parent);

public:
    void file_clip(int start_page, int start_line, int end_page, int end_line);

private:
    QPointer<QObject> m_item;
    QPointer<DesignationService> m_designations;
    QPointer<DesignationManager> m_authoring;
};
