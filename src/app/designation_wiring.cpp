/*
 * Adds the designation import, export and report entries to the Deposition menu, and carries
 * requests from the video editor's link panel and timeline to the transcripts. Each file entry
 * follows one path: check that the service exists and a case is open, ask for a file, call the
 * service, and tell the outcome in the snackbar, with exceptions turned into a message. The editor
 * requests go through the pick controller, transcript placement and transcript navigation instead.
 * Handlers check their guarded window parts or widgets when they run, because these may be gone by
 * then.
 */
#include "app/designation_wiring.h"

#include "app/window_parts.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_editor.h"
#include "core/transcript_object/transcript_navigation.h"
#include "core/transcript_object/transcript_pick_controller.h"
#include "core/transcript_object/transcript_placement.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QAction>
#include <QList>

#include <algorithm>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

Logger& logger = get_logger("app.designation_wiring");

void notice(const WindowParts& w, const QString& text, SnackbarEventType type)
{
    if (StatusSnackbar* snackbar = w.core.status_snackbar)
        snackbar->log_event(text, type);
}

QStringList format_filters()
{
    // The filters keep the order of list_designation_formats, because import and export turn the
    // chosen filter's index back into a format. A format labelled List with the extension .csv
    // becomes "List (*.csv)".
    QStringList filters;
    for (const DesignationFormat& f : DesignationService::list_designation_formats())
        filters.append(QStringLiteral("%1 (*%2)").arg(f.label, f.extension));
    return filters;
}

bool case_open(const WindowParts& w)
{
    DatabaseManager* db = w.core.database_manager;
    return db && db->has_project();
}

void import_designations(const WindowParts& w, QWidget* parent)
{
    DesignationService* service = w.transcripts.designation_service;
    if (!service || !case_open(w)) {
        notice(w, qh::tr("Open a case first."), SnackbarEventType::INFORMATION);
        return;
    }
    // The catch-all comes first so the dialog opens showing every list a
    // user may hold (another side's chart is a .csv far more often than our
    // own lossless file).
    QStringList filters{qh::tr("All designation files (*.qhdesig *.csv *.xlsx *.txt *.ccs)")};
    filters.append(format_filters());
    // The first field tells the direction: false here, where a file is read, and true in the two
    // exports, where one is written.
    const std::optional<file_dialogs::Answer> answer = file_dialogs::ask(
        parent, {false, qh::tr("Import Designations"), filters, {}});
    if (!answer || answer->path.isEmpty())
        return;
    // A chosen format is taken at its word; the catch-all filter lets the
    // file's own content decide.
    const QList<DesignationFormat>& formats = DesignationService::list_designation_formats();
    // The catch-all filter holds index 0, so the formats are shifted by one. Index 1 gives
    // formats.at(0), while index 0 gives -1 and so an empty format id. With three formats an index
    // of 4 becomes 3, which is past the end and also gives an empty id.
    const int format_index = answer->filter_index - 1;
    const QString fmt = format_index >= 0 && format_index < formats.size() ? formats.at(format_index).id : QString();
    try {
        // There are three outcomes: a result with counts, an empty optional when this build cannot
        // import the list, and an exception when the file is refused, whose text becomes the
        // reason shown.
        const std::optional<DesignationImportResult> result = service->import_list(answer->path, fmt);
        if (!result) {
            notice(w, qh::tr("Designations could not be imported in this build."), SnackbarEventType::FAILURE);
            return;
        }
        QString text = qh::tr("Designations imported: {added} added, {updated} updated, {skipped} skipped.",
                              {{QStringLiteral("added"), result->added},
                               {QStringLiteral("updated"), result->updated},
                               {QStringLiteral("skipped"), result->skipped}});
        // Unmatched depositions do not make the import a failure; the sentence is added to the
        // success message.
        if (!result->unmatched_source.isEmpty())
            text += QLatin1Char(' ') +
                qh::tr("{count} deposition(s) in the file match no video of this case; their designations are kept "
                       "until that deposition is added.",
                       {{QStringLiteral("count"), result->unmatched_source.size()}});
        notice(w, text, SnackbarEventType::SUCCESS);
    } catch (const std::exception& e) {
        // The reason may quote the file's own text or its name.
        logger.warning(QStringLiteral("designation import refused: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        notice(w,
               qh::tr("The designation file could not be imported: {reason}",
                      {{QStringLiteral("reason"), redact_text(QString::fromUtf8(e.what()))}}),
               SnackbarEventType::FAILURE);
    }
}

QString with_extension(const QString& path, const QString& extension)
{
    // The extension is compared without regard to case and is never replaced. With .csv,
    // "list.CSV" stays as it is, "list" becomes "list.csv" and "list.txt" becomes "list.txt.csv".
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

void export_designations(const WindowParts& w, QWidget* parent)
{
    DesignationService* service = w.transcripts.designation_service;
    if (!service || !case_open(w)) {
        notice(w, qh::tr("Open a case first."), SnackbarEventType::INFORMATION);
        return;
    }
    const std::optional<file_dialogs::Answer> answer = file_dialogs::ask(
        parent, {true, qh::tr("Export Designations"), format_filters(), QStringLiteral("designations.qhdesig")});
    if (!answer || answer->path.isEmpty())
        return;
    const QList<DesignationFormat>& formats = DesignationService::list_designation_formats();
    // The export dialog has no catch-all filter, so the index needs no shift as it does in the
    // import. An index out of range is drawn to the nearest format: with three formats, -1 gives
    // the first and 5 gives the last.
    const DesignationFormat& format = formats.at(std::clamp(answer->filter_index, 0, int(formats.size()) - 1));
    try {
        // The extension and the id come from the same format entry, so the file's name agrees with
        // what is written into it.
        if (service->export_list(with_extension(answer->path, format.extension), format.id))
            notice(w, qh::tr("Designations exported."), SnackbarEventType::SUCCESS);
        else
            notice(w, qh::tr("Designations could not be exported in this format in this build."),
                   SnackbarEventType::FAILURE);
    } catch (const std::exception& e) {
        notice(w,
               qh::tr("The designations could not be exported: {reason}",
                      {{QStringLiteral("reason"), redact_text(QString::fromUtf8(e.what()))}}),
               SnackbarEventType::FAILURE);
    }
}

void export_report(const WindowParts& w, QWidget* parent, const QString& kind)
{
    DesignationService* service = w.transcripts.designation_service;
    if (!service || !case_open(w)) {
        notice(w, qh::tr("Open a case first."), SnackbarEventType::INFORMATION);
        return;
    }
    // The report's title serves three times: as the dialog's title, and with .html added as the
    // suggested file name.
    const QString title = DesignationService::default_report_title(kind);
    const std::optional<file_dialogs::Answer> answer = file_dialogs::ask(
        parent, {true, title, {qh::tr("Web page (*.html)")}, title + QStringLiteral(".html")});
    if (!answer || answer->path.isEmpty())
        return;
    try {
        if (service->export_report(with_extension(answer->path, QStringLiteral(".html")), kind))
            notice(w, qh::tr("Report exported."), SnackbarEventType::SUCCESS);
    } catch (const std::exception& e) {
        notice(w,
               qh::tr("The report could not be exported: {reason}",
                      {{QStringLiteral("reason"), redact_text(QString::fromUtf8(e.what()))}}),
               SnackbarEventType::FAILURE);
    }
}

QString report_label(const QString& kind)
{
    if (kind == QLatin1String("court"))
        return qh::tr("Designation Chart");
    if (kind == QLatin1String("objection"))
        return qh::tr("Objection Report");
    if (kind == QLatin1String("list"))
        return qh::tr("Designation List");
    // Any kind not named above gets this label, so a kind added to REPORT_KINDS needs a branch of
    // its own here or its menu entry reads the same as this one.
    return qh::tr("Excerpt Report");
}

QMenu* deposition_menu(WindowParts& parts)
{
    if (!parts.menu_dock_tabs)
        return nullptr;
    QMenuBar* bar = parts.menu_dock_tabs->menu_bar();
    // The menu is shared with the deposition wiring and found by object name. It is created here
    // only when that wiring added none, for example because there is no video engine, so the
    // import and export entries do not depend on video.
    if (auto* existing = bar->findChild<QMenu*>(QStringLiteral("menu_deposition")))
        return existing;
    QMenu* menu = bar->addMenu(qh::tr("Deposition"));
    menu->setObjectName(QStringLiteral("menu_deposition"));
    return menu;
}

void add_file_entries(WindowParts& parts)
{
    QMenu* menu = deposition_menu(parts);
    if (!menu)
        return;
    QPointer<QMainWindow> shell(parts.frame);
    // The entries can be triggered long after this call, so each handler tests this reference
    // before it uses the window parts.
    const WindowPartsRef w(&parts);
    menu->addSeparator();
    QAction* import = menu->addAction(qh::tr("Import Designations\u2026"));
    import->setObjectName(QStringLiteral("action_import_designations"));
    QObject::connect(import, &QAction::triggered, parts.frame, [shell, w]() {
        if (w)
            import_designations(*w, shell);
    });
    QAction* exporting = menu->addAction(qh::tr("Export Designations\u2026"));
    exporting->setObjectName(QStringLiteral("action_export_designations"));
    QObject::connect(exporting, &QAction::triggered, parts.frame, [shell, w]() {
        if (w)
            export_designations(*w, shell);
    });
    QMenu* reports = menu->addMenu(qh::tr("Export Designation Report"));
    reports->setObjectName(QStringLiteral("menu_designation_reports"));
    // Each entry captures its own copy of the kind, which also forms its object name: the kind
    // "court" gives "action_report_court".
    for (const QString& kind : DesignationService::REPORT_KINDS()) {
        QAction* entry = reports->addAction(report_label(kind));
        entry->setObjectName(QStringLiteral("action_report_%1").arg(kind));
        QObject::connect(entry, &QAction::triggered, parts.frame, [shell, w, kind]() {
            if (w)
                export_report(*w, shell, kind);
        });
    }
}

// Built anew for each request, so a transcript is placed on the slide that is current at that
// moment and not on the one shown when the wiring was made. Without a presentation manager the
// slide id keeps its default.
transcript_placement::Target current_target(const WindowParts& w)
{
    transcript_placement::Target t;
    t.canvas = w.pdf_canvas;
    t.matrix = w.core.matrix;
    if (PresentationManager* presentation = w.core.presentation_manager)
        t.current_slide_id = presentation->current_slide_id();
    return t;
}

} // namespace

// The video editor's requests that land in a transcript.
void wire_video_editor_requests(WindowParts& parts, QWidget* panel)
{
    // The page is searched for among the panel's children, so it must already be built when this
    // runs. With no panel or no page, nothing is connected.
    auto* page = panel ? panel->findChild<video_editor::VideoPage*>() : nullptr;
    if (!page)
        return;
    if (video_editor::TranscriptLinkPanel* link = page->link_panel()) {
        // While focus mode owns the screen a dropped transcript would land on
        // a slide the operator is not looking at. A mode that cannot be read
        // allows the drag.
        link->set_drag_allowed([modes = QPointer<ModeManager>(parts.core.mode_manager)] {
            return !modes || modes->current_mode() != ApplicationMode::Focus;
        });
        // TARGET: the next transcript clicked in the Resource Manager or on
        // the stage is linked to the panel's source.
        QObject::connect(link, &video_editor::TranscriptLinkPanel::target_pick_requested, link,
                         [link, w = WindowPartsRef(&parts)](const QString&) {
                             // The pick controller is looked up when the request comes, and
                             // without one the request is dropped. The source id in the signal is
                             // not used, since link_to is called on the panel itself.
                             TranscriptPickController* pick = w ? w->core.transcript_pick.data() : nullptr;
                             if (!pick)
                                 return;
                             pick->begin(
                                 [panel = QPointer<video_editor::TranscriptLinkPanel>(link)](const QString& path) {
                                     // The pick ends only when the user clicks a transcript, and
                                     // the panel may have been destroyed by then.
                                     if (panel)
                                         panel->link_to(path);
                                 });
                         });
        // The transcript's name opens it at its first line; with no slide
        // showing it yet, it is placed on the current one first.
        QObject::connect(link, &video_editor::TranscriptLinkPanel::transcript_open_requested, parts.frame,
                         [w = WindowPartsRef(&parts)](const QString& source_id) {
                             if (!w)
                                 return;
                             // The outcome is kept in one variable through both attempts. If the
                             // transcript is not present and placing it succeeds, the second
                             // attempt overwrites the outcome; if placing fails, it stays
                             // NOT_PRESENT and leads to the notice below. UNAVAILABLE skips the
                             // placement, because only an absent transcript is helped by it.
                             QString outcome = transcript_navigation::reveal_transcript_line(source_id, 1, 1);
                             if (outcome == QLatin1String(transcript_navigation::NOT_PRESENT) &&
                                 transcript_placement::place_transcript_on_slide(source_id, current_target(*w)))
                                 outcome = transcript_navigation::reveal_transcript_line(source_id, 1, 1);
                             if (outcome == QLatin1String(transcript_navigation::UNAVAILABLE) ||
                                 outcome == QLatin1String(transcript_navigation::NOT_PRESENT))
                                 notice(*w, qh::tr("Could not open that transcript."), SnackbarEventType::INFORMATION);
                         });
    }
    if (video_editor::VideoTimelineWidget* timeline = page->timeline()) {
        QPointer<video_editor::VideoTimelineWidget> guard(timeline);
        // The marquee selects the testimony under it in a live transcript,
        // also while it is still being dragged.
        QObject::connect(timeline, &video_editor::VideoTimelineWidget::transcript_range_requested, parts.frame,
                         [guard](int start_page, int start_line, int end_page, int end_line) {
                             // The bound source is optional and is tested before it is read. A
                             // marquee on a timeline with no source bound selects nothing.
                             if (guard && guard->bound_source())
                                 transcript_navigation::select_transcript_range(*guard->bound_source(), start_page,
                                                                                start_line, end_page, end_line);
                         });
    }
}

void wire_designations(WindowParts& parts)
{
    // The menu entries do not need a projector or an editor, so they are added before those are
    // looked up.
    add_file_entries(parts);
    // The show going live closes the Transcript Editor (it never opens over one).
    if (ProjectorManager* projector = parts.core.projector_manager)
        if (TranscriptEditor* editor = parts.transcripts.editor)
            QObject::connect(projector, &ProjectorManager::visibility_changed, editor, [editor](bool showing) {
                // Only the change to showing acts; hiding the projector does not open the editor
                // again. The editor is the receiver as well as the captured pointer, so the
                // connection ends with it.
                if (showing)
                    editor->close();
            });
}
