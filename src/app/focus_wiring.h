#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AppMainWindow;
class DesignationManager;
class DesignationService;
class TranscriptFocusModeBar;
class TranscriptControllerItem;
class FocusModeController;
class FocusModeManager;
class FocusStampActions;
class PDFFocusModeBar;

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

FocusFeatures build(AppMainWindow* window);
// The ribbon's own PDF bar, wired to the focused page as the stage's is
// and kept in step with it by the focus mode manager.
PDFFocusModeBar* make_ribbon_pdf_bar(AppMainWindow* window);
// The stamp area's actions for the bars' stamp entries (Add Exhibit
// Sticker); without them those entries do nothing.
void set_stamp_actions(AppMainWindow* window, FocusStampActions* actions);

// The second transcript binding, for a host that shows a transcript focus
// bar (no focus path shows one yet). The bar is any object with the signal
// `clip_requested(int,int,int,int)` (start page, start line, end page, end
// line) and the invokable `set_reader(QObject*)`, and optionally
// `bind_source(QString,QObject*)`. The reader becomes interactive, the bar
// gets it and the source, the bar's Clip files a designation over its range
// (earlier connections of that signal dropped first), and the reader's own
// gestures are bound. Returns the reader's connections.
QList<QMetaObject::Connection> wire_transcript_focus(TranscriptControllerItem* item, QObject* bar,
                                                     DesignationService* designations);

// Hands the transcript bar the item's reader (made interactive) and its
// deposition, which also becomes the source whose reel the bar plays. The
// bar's requests are wired once, when the bars are built.
void bind_transcript_bar(TranscriptControllerItem* item, TranscriptFocusModeBar* bar, DesignationManager* designations);

} // namespace focus_wiring

// Receives a transcript focus bar's Clip for one item's source.
class TranscriptBarClipRelay : public QObject
{
    Q_OBJECT

public:
    TranscriptBarClipRelay(TranscriptControllerItem* item, DesignationService* designations, QObject* parent);

public slots:
    void file_clip(int start_page, int start_line, int end_page, int end_line);

private:
    QPointer<QObject> m_item;
    QPointer<DesignationService> m_designations;
};
