/*
 * Lets the user pick a destination, the classes to export and their folder names, and combines
 * these with the case snapshot into an export plan. A changed tick, snapshot or destination leads
 * to replan(), which rebuilds m_plan and redraws the page from it; typing in a name field gets
 * there through a short timer. The Export click emits the current plan, while begin_running(),
 * report_progress() and end_running() drive the running state from outside. As long as m_running
 * is set, replan() does nothing and the same button asks for cancellation.
 */
#include "ui/panels/case_pages/export_case_page.h"

#include "core/case/export_defaults.h"
#include "core/diagnostics/logger.h"
#include "core/case_export_manager/export_refusals.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "ui/panels/case_pages/guarded_slot.h"
#include "ui/widgets/start_screen/byte_display.h"
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/capacity_legend.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/start_screen_builders.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"
#include "ui/widgets/start_screen/volume_readout.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using case_export::ExportClass;

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.case_pages.export_case_page"));

struct RowSpec
{
    ExportClass cls;
    // Untranslated source text: the macro only marks it for extraction, and qh::tr translates it
    // when the row is built.
    const char* label;
};

// The manifest has no row: every export includes it.
const RowSpec ROWS[] = {
    {ExportClass::DEPOSITIONS, QT_TRANSLATE_NOOP("QuillHarbor", "Depositions")},
    {ExportClass::EXHIBITS, QT_TRANSLATE_NOOP("QuillHarbor", "Exhibits")},
    {ExportClass::IMAGES, QT_TRANSLATE_NOOP("QuillHarbor", "Images")},
    {ExportClass::VIDEOS, QT_TRANSLATE_NOOP("QuillHarbor", "Other video")},
    {ExportClass::TRANSCRIPTS, QT_TRANSLATE_NOOP("QuillHarbor", "Loose transcripts")},
    {ExportClass::SCRAP, QT_TRANSLATE_NOOP("QuillHarbor", "Unsorted files")},
    {ExportClass::DESIGNATIONS, QT_TRANSLATE_NOOP("QuillHarbor", "Designations")},
    {ExportClass::REPORTS, QT_TRANSLATE_NOOP("QuillHarbor", "Reports")},
    {ExportClass::SLIDES, QT_TRANSLATE_NOOP("QuillHarbor", "Slides")},
};

QString muted_style(int px)
{
    return QStringLiteral("color: %1; font-size: %2px;").arg(QLatin1String(start_screen::TEXT_MUTED)).arg(px);
}

// Tells draw_plan() where a row's numbers come from: copied classes are counted from the plan's
// entries with their sizes, the others from its rendered list.
bool is_copied(ExportClass cls) { return case_export::COPIED_CLASSES().contains(cls); }

// The nearest existing folder at or above `path`.
QString existing_folder(const QString& path)
{
    // Climbs one parent at a time. For /data/out/new where only /data exists, it tries new, then
    // out, and returns /data.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (!info.isDir()) {
        const QString parent = info.absolutePath();
        // A root is its own parent. Without this test a root that is not there, such as an absent
        // drive, would keep the loop running forever; it gives an empty path instead.
        if (parent == info.absoluteFilePath())
            return {};
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

} // namespace

using case_pages::guarded;

ExportCasePage::ExportCasePage(const QString& tab_id, QWidget* parent, DatabaseManager* database)
    : QWidget(parent), m_tab_id(tab_id), m_database(database)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->setSpacing(0);

    layout->addWidget(new start_screen::PanelHeader(QStringLiteral("export"), qh::tr("EXPORT CASE"), this));
    layout->addSpacing(12);
    m_legend = new start_screen::CapacityLegend(this);
    layout->addWidget(m_legend);
    m_bar = new start_screen::CapacityBar(this);
    layout->addWidget(m_bar);
    layout->addSpacing(8);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    start_screen::set_sheet(m_summary,
                            QStringLiteral("color: %1; font-size: 12px;").arg(QLatin1String(start_screen::TEXT)));
    layout->addWidget(m_summary);
    layout->addSpacing(12);

    m_progress = start_screen::thin_progress_bar(this);
    layout->addWidget(m_progress);
    layout->addSpacing(6);

    auto* action_row = new QHBoxLayout();
    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    start_screen::set_sheet(m_hint, muted_style(13));
    // The hint takes the row's free width, so a file name does not wrap it
    // into the button's corner.
    action_row->addWidget(m_hint, 1);
    m_export_btn = start_screen::action_btn(qh::tr("Export"), this);
    // Stays off until draw_plan() finds an accepted plan with at least one file.
    m_export_btn->setEnabled(false);
    action_row->addWidget(m_export_btn);
    layout->addLayout(action_row);
    layout->addSpacing(10);

    QScrollArea* scroll = start_screen::form_scroll_area(this);
    auto* body = new QWidget(scroll);
    auto* body_layout = new QVBoxLayout(body);
    // Clear of the scroll bar, which would cut the right-aligned details.
    body_layout->setContentsMargins(0, 0, 12, 0);
    body_layout->setSpacing(0);

    auto* save_row = new QHBoxLayout();
    save_row->setSpacing(8);
    auto* save_label = new QLabel(qh::tr("Save to"), body);
    start_screen::set_sheet(save_label,
                            QStringLiteral("color: %1; font-size: 13px;").arg(QLatin1String(start_screen::TEXT)));
    save_row->addWidget(save_label);
    m_destination_btn = start_screen::path_button(qh::tr("Choose a folder…"), body);
    m_destination_btn->setToolTip(qh::tr("Click to change where the export is saved"));
    // A long path must not widen the page past its tab: the rows would be cut.
    m_destination_btn->setMinimumWidth(160);
    save_row->addWidget(m_destination_btn, 1);
    body_layout->addLayout(save_row);
    body_layout->addSpacing(6);
    m_destination_note = new QLabel(body);
    m_destination_note->setWordWrap(true);
    start_screen::set_sheet(m_destination_note, muted_style(12));
    body_layout->addWidget(m_destination_note);
    body_layout->addSpacing(14);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    const QMap<ExportClass, QString>& folders = case_export::DEFAULT_FOLDERS();
    int line = 0;
    for (const RowSpec& spec : ROWS) {
        ClassRow row;
        row.cls = spec.cls;
        row.tick = start_screen::option_check_box(qh::tr(spec.label), false, body);
        row.name = start_screen::styled_input(qh::tr("folder name"), body);
        // Only a first value: seed() replaces it with the name from the loaded profile.
        row.name->setText(folders.value(spec.cls));
        row.detail = new QLabel(body);
        row.detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        start_screen::set_sheet(row.detail, muted_style(12));
        // As wide as its box and label: the space beside a short label is not the box.
        grid->addWidget(row.tick, line, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(row.name, line, 1);
        grid->addWidget(row.detail, line, 2);
        ++line;
        connect(row.tick, &QCheckBox::toggled, this, [this] { guarded(logger, "tick", [this] { replan(); }); });
        // textEdited fires for typing but not for setText(), so filling the field from code starts
        // no timer. Each keystroke restarts the 250 ms wait, so a burst of typing leads to one new
        // plan, not one per letter.
        connect(row.name, &QLineEdit::textEdited, this, [this] {
            if (!m_running)
                m_replan_timer->start();
        });
        // The list holds copies of the pointers; the widgets themselves belong to their Qt
        // parents.
        m_rows.append(row);
    }
    body_layout->addLayout(grid);
    body_layout->addSpacing(10);

    auto* default_row = new QHBoxLayout();
    default_row->setSpacing(8);
    m_saved_note = new QLabel(body);
    start_screen::set_sheet(m_saved_note, muted_style(12));
    default_row->addWidget(m_saved_note);
    default_row->addStretch(1);
    m_save_default_btn = start_screen::ghost_btn(qh::tr("Save as default layout"), body);
    m_save_default_btn->setToolTip(qh::tr("Start every future export from these folders and ticks"));
    default_row->addWidget(m_save_default_btn);
    body_layout->addLayout(default_row);
    body_layout->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    m_replan_timer = new QTimer(this);
    m_replan_timer->setSingleShot(true);
    m_replan_timer->setInterval(REPLAN_DEBOUNCE_MS);
    connect(m_replan_timer, &QTimer::timeout, this, [this] { guarded(logger, "re-plan", [this] { replan(); }); });
    connect(m_export_btn, &QPushButton::clicked, this,
            [this] { guarded(logger, "export click", [this] { on_export_clicked(); }); });
    connect(m_destination_btn, &QPushButton::clicked, this,
            [this] { guarded(logger, "destination", [this] { choose_destination(); }); });
    connect(m_save_default_btn, &QPushButton::clicked, this, [this] {
        guarded(logger, "save default", [this] {
            // The note stays until the next replan() clears it, so it disappears once the page no
            // longer matches what was saved.
            m_saved_note->setText(save_as_default() ? qh::tr("Saved as the default layout.")
                                                    : qh::tr("That could not be saved as the default."));
        });
    });

    // Has to come last: it fills the rows and reaches replan(), which uses the timer, the labels
    // and the button created above.
    seed();
}

// Looked up again for each load and save. A manager given to the constructor is held as a plain
// pointer and must outlive the page.
DatabaseManager* ExportCasePage::database() const
{
    return m_database ? m_database : context().database_manager.data();
}

void ExportCasePage::seed()
{
    const case_export::ExportDefaults profile = export_defaults::load(database());
    for (ClassRow& row : m_rows) {
        // Without the blocker a changed tick would call replan() through its toggled handler while
        // later rows still hold their old values.
        const QSignalBlocker quiet_tick(row.tick);
        const QSignalBlocker quiet_name(row.name);
        row.tick->setChecked(profile.enabled.contains(row.cls));
        row.name->setText(profile.folders.value(row.cls));
    }
    sync_enabled();
    // One re-plan covers the whole seeding.
    set_destination(profile.destination.isEmpty() ? export_defaults::default_destination() : profile.destination);
}

// Returns null for a class without a row, such as MANIFEST. Rows are appended only in the
// constructor, so a returned pointer stays valid as long as the page does.
const ExportCasePage::ClassRow* ExportCasePage::row(ExportClass cls) const
{
    for (const ClassRow& r : m_rows)
        if (r.cls == cls)
            return &r;
    return nullptr;
}

// The tick's enabled state is tested as well as its mark. During a run the ticks are disabled, so
// a new snapshot that gets here through check_slides() does not unlock the names.
void ExportCasePage::sync_enabled()
{
    // A folder cannot be named while its class is left out.
    for (const ClassRow& row : m_rows)
        row.name->setEnabled(row.tick->isChecked() && row.tick->isEnabled());
}

// The slash is part of the compared prefix, so with the home folder /home/user the path
// /home/user/Cases becomes ~/Cases, while /home/user2/Cases is a different folder and is shown in
// full.
QString ExportCasePage::shown_path(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString home = QDir::cleanPath(QDir::homePath());
#ifdef Q_OS_WIN
    // Windows paths ignore case, so a destination spelled with other capitals than the home folder
    // is still shortened.
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    // The account name stays off a screen that may be projected.
    if (clean.startsWith(home + QLatin1Char('/'), cs))
        return QStringLiteral("~") + clean.mid(home.size());
    return QDir::toNativeSeparators(clean);
}

void ExportCasePage::set_snapshot(const case_export::CaseSnapshot& snapshot)
{
    m_snapshot = snapshot;
    // Comes before replan() because it may clear the Slides tick without a signal, and the plan is
    // built from the ticks as they stand.
    check_slides();
    replan();
}

// During a run the new folder is stored and shown, but replan() returns early; the plan for it is
// made when end_running() plans again.
void ExportCasePage::set_destination(const QString& folder)
{
    m_destination = folder;
    m_destination_btn->setText(folder.isEmpty() ? qh::tr("Choose a folder…") : shown_path(folder));
    replan();
}

// Reads the widgets and not m_plan, so it includes a name typed within the last 250 ms that no
// plan has seen yet. Folder names are returned for unticked classes too; only the enabled set
// follows the ticks.
case_export::ExportOptions ExportCasePage::options() const
{
    case_export::ExportOptions options;
    options.destination_root = m_destination;
    // A default-constructed ExportOptions may already hold entries; emptying both containers
    // leaves the rows as the only source besides the manifest.
    options.enabled.clear();
    options.folders.clear();
    for (const ClassRow& row : m_rows) {
        if (row.tick->isChecked())
            options.enabled.insert(row.cls);
        options.folders.insert(row.cls, row.name->text());
    }
    // The manifest has no tick to read, so the loop above cannot add it.
    options.enabled.insert(ExportClass::MANIFEST);
    options.folders.insert(ExportClass::MANIFEST, QString());
    return options;
}

bool ExportCasePage::save_as_default()
{
    return export_defaults::save(export_defaults::from_options(options()), database());
}

// The function is kept and asked again for each new snapshot and after each run, so it must stay
// callable for as long as the page lives.
void ExportCasePage::set_slides_check(std::function<bool(const QString& case_dir)> available)
{
    m_slides_available = std::move(available);
    check_slides();
}

void ExportCasePage::check_slides()
{
    const ClassRow* slides = row(ExportClass::SLIDES);
    if (!slides)
        return;
    // Slides render only from the open case's live deck.
    const bool available = !m_snapshot || (m_slides_available && m_slides_available(m_snapshot->case_dir));
    if (!available) {
        // Blocks the toggled handler, which would otherwise run replan() in the middle of this
        // update.
        const QSignalBlocker quiet(slides->tick);
        slides->tick->setChecked(false);
        slides->tick->setEnabled(false);
        slides->tick->setToolTip(qh::tr("Open this case to include its slides."));
    } else {
        // Only the enabled state comes back. A tick cleared for an earlier case stays cleared
        // until it is set again. During a run the tick remains locked.
        slides->tick->setEnabled(!m_running);
        slides->tick->setToolTip(QString());
    }
    sync_enabled();
}

// The only place that sets or drops m_plan. It reads the current widgets, so it can be called
// after any change, and the drawing below always follows the plan just made.
void ExportCasePage::replan()
{
    // The running export keeps the plan it was given; the outline stays its own.
    if (m_running)
        return;
    // This plan already includes any typing the timer was waiting for; left running, it would plan
    // the same input a second time.
    m_replan_timer->stop();
    m_saved_note->clear();
    sync_enabled();
    if (!m_snapshot || m_destination.isEmpty()) {
        // Dropping the old plan leaves on_export_clicked() with nothing to emit once the case or
        // the folder is gone.
        m_plan.reset();
        draw_empty();
        return;
    }
    m_plan = case_export::plan_export(*m_snapshot, options());
    draw_plan();
}

// The export folder itself may not exist yet, so the drive is measured at the nearest folder that
// does. The incoming bytes are passed on as this export's share and also appear in its legend
// text.
void ExportCasePage::show_volume(const QString& path, qint64 incoming)
{
    start_screen::show_volume(m_bar, m_legend, existing_folder(path), incoming,
                              qh::tr("This export · {size}",
                                     {{QStringLiteral("size"), start_screen::human_bytes(incoming)}}));
}

void ExportCasePage::draw_empty()
{
    // With no destination chosen the default one stands in, so the bar still has a drive to show,
    // with nothing added to it.
    show_volume(m_destination.isEmpty() ? export_defaults::default_destination() : m_destination, 0);
    m_export_btn->setEnabled(false);
    m_summary->clear();
    m_destination_note->clear();
    for (const ClassRow& row : m_rows)
        row.detail->clear();
    if (!m_snapshot && m_destination.isEmpty())
        m_hint->setText(qh::tr("Choose a case and a folder to save into."));
    else if (!m_snapshot)
        m_hint->setText(qh::tr("Choose a case to export."));
    else
        m_hint->setText(qh::tr("Choose a folder to save into."));
}

// Needs m_plan to be set, as it is dereferenced unchecked; replan() calls this right after
// assigning it. The rows, hint, note and button are all derived from this one plan, so they cannot
// describe different states.
void ExportCasePage::draw_plan()
{
    const case_export::ExportPlan& plan = *m_plan;
    show_volume(case_export::destination_volume(plan), plan.total_bytes());

    for (const ClassRow& row : m_rows) {
        if (!row.tick->isChecked()) {
            row.detail->clear();
            continue;
        }
        if (is_copied(row.cls)) {
            // Entries that cannot be exported count neither as files nor as bytes. Three entries
            // of which one is not exportable show two files and the size of those two; if none is
            // exportable, the row says there is nothing to export.
            int files = 0;
            qint64 bytes = 0;
            for (const case_export::CopiedEntry& entry : plan.entries_for(row.cls))
                if (entry.exportable()) {
                    ++files;
                    bytes += entry.size;
                }
            row.detail->setText(files > 0 ? qh::trn("%n file(s)", nullptr, files) + QStringLiteral(" · ") +
                                        start_screen::human_bytes(bytes)
                                          : qh::tr("nothing to export"));
        } else {
            // Rendered entries are only counted: the row shows a number of files and no size.
            const auto made = std::count_if(plan.rendered.cbegin(), plan.rendered.cend(),
                                            [&row](const case_export::RenderedEntry& e) { return e.cls == row.cls; });
            row.detail->setText(made > 0 ? qh::trn("%n file(s)", nullptr, static_cast<int>(made))
                                         : qh::tr("nothing to export"));
        }
    }

    // A skipped group can be listed with a count of zero, so the counts are tested and not just
    // whether the list is empty.
    bool skipped_any = false;
    for (const case_export::Skipped& skipped : plan.skipped)
        skipped_any = skipped_any || skipped.count > 0;
    const int missing = static_cast<int>(plan.missing().size());
    const int pending = static_cast<int>(plan.pending().size());

    if (!plan.ok()) {
        // The label and the snackbar never show two sentences for one refusal.
        m_hint->setText(plan.refusal_reason.isEmpty() ? plan.refusal : export_refusals::message(plan.refusal_reason));
        m_summary->clear();
    } else {
        QStringList parts;
        // File count and size are always given, the other parts only when above zero. Twelve files
        // with two skipped and none missing, pending or refused give the count, the size and "2
        // not included".
        parts << qh::trn("%n file(s)", nullptr, plan.file_count()) << start_screen::human_bytes(plan.total_bytes());
        for (const case_export::Skipped& skipped : plan.skipped)
            if (skipped.count > 0)
                parts << qh::trn("%n not included", nullptr, skipped.count);
        if (missing > 0)
            parts << qh::trn("%n missing from the case", nullptr, missing);
        if (pending > 0)
            parts << qh::trn("%n still importing", nullptr, pending);
        if (const int refused = static_cast<int>(plan.skipped_files().size()); refused > 0)
            parts << qh::trn("%n not copied: a link or not a regular file", nullptr, refused);
        m_summary->setText(parts.join(QStringLiteral(" · ")));
        // With files to export no hint is needed. Otherwise the first match wins: four files
        // skipped and two missing give "Nothing is selected to export.", because a skipped count
        // is tested before a missing one.
        if (plan.file_count() > 0)
            m_hint->clear();
        else if (skipped_any)
            m_hint->setText(qh::tr("Nothing is selected to export."));
        else if (missing > 0 || pending > 0)
            m_hint->setText(qh::tr("None of this case's files are available yet."));
        else
            m_hint->setText(qh::tr("This case has no files to export."));
    }

    // One label serves both notes, so the changed folder name takes precedence over the space
    // warning. The warning is only advice here: the button's condition below does not test for it.
    if (!plan.superseded.isEmpty())
        m_destination_note->setText(qh::tr("A previous export is already there. This one will be saved as {folder}.",
                                           {{QStringLiteral("folder"), QFileInfo(plan.root).fileName()}}));
    else if (!case_export::fits_on_disk(plan, 0))
        m_destination_note->setText(qh::tr("There may not be enough space on that drive."));
    else
        m_destination_note->clear();

    // A plan can be accepted and still contain no files, so both are tested.
    m_export_btn->setEnabled(plan.ok() && plan.file_count() > 0);
}

void ExportCasePage::choose_destination()
{
    const QString start = m_destination.isEmpty() ? export_defaults::default_destination() : m_destination;
    const QString chosen = QFileDialog::getExistingDirectory(this, qh::tr("Choose a folder to save the export into"),
                                                             start);
    // Cancelling the dialog returns an empty string, which keeps the current destination and plan.
    if (!chosen.isEmpty())
        set_destination(chosen);
}

// The button has two roles, chosen by m_running: start an export, or cancel the one under way.
void ExportCasePage::on_export_clicked()
{
    if (m_running) {
        // A disabled button cannot send a second cancel request. The page still counts as running
        // until end_running() is called.
        m_export_btn->setEnabled(false);
        m_export_btn->setText(qh::tr("Cancelling…"));
        emit cancelRequested();
        return;
    }
    // A folder name typed just before the click must reach the plan exported.
    if (m_replan_timer->isActive())
        replan();
    // The button was enabled for the plan before the replan() above, which may have dropped it or
    // had it refused, so the plan is tested again. The signal passes a reference to m_plan, which
    // a later replan() overwrites; a receiver that needs it longer must keep a copy.
    if (m_plan && m_plan->ok())
        emit exportRequested(*m_plan);
}

// With `receiver` as context, Qt drops both connections when either object is destroyed, so the
// callbacks do not outlive it. Each call adds connections; calling twice with live receivers would
// run callbacks twice per click.
void ExportCasePage::watch_requests(QObject* receiver, std::function<void(const case_export::ExportPlan&)> on_export,
                                    std::function<void()> on_cancel)
{
    connect(this, &ExportCasePage::exportRequested, receiver, std::move(on_export));
    connect(this, &ExportCasePage::cancelRequested, receiver, std::move(on_cancel));
}

// Sets the same state on all inputs without looking at the ticks. That suits locking the page;
// end_running() enables the ticks itself and leaves the names to sync_enabled(), so names of
// unticked classes stay locked.
void ExportCasePage::set_inputs_enabled(bool enabled)
{
    for (const ClassRow& row : m_rows) {
        row.tick->setEnabled(enabled);
        row.name->setEnabled(enabled);
    }
    m_destination_btn->setEnabled(enabled);
    m_save_default_btn->setEnabled(enabled);
}

void ExportCasePage::begin_running()
{
    // A repeated call must not throw the progress bar and hint back to their starting state.
    if (m_running)
        return;
    m_running = true;
    // A name edit still waiting here is not lost: the field keeps its text, and end_running()
    // plans from it.
    m_replan_timer->stop();
    // Each input would plan again.
    set_inputs_enabled(false);
    // A range of 0 to 0 turns the bar into a busy indicator until the first report with a total
    // arrives.
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_hint->setText(qh::tr("Preparing to export…"));
    m_export_btn->setEnabled(true);
    m_export_btn->setText(qh::tr("Cancel"));
}

void ExportCasePage::report_progress(int done, int total, const QString& name)
{
    // A report that arrives after end_running() must not overwrite the closing summary.
    if (!m_running)
        return;
    // `done` is the file about to be copied: the bar fills with the files
    // already copied, not at the start of the last one.
    if (total > 0) {
        m_progress->setRange(0, total);
        // For file 3 of 10 the bar stands at 2. The clamp turns a `done` of 0 into 0 and not -1,
        // and keeps a count beyond the total at the end of the bar.
        m_progress->setValue(std::clamp(done - 1, 0, total));
    }
    m_hint->setText(qh::tr("Exporting {done} of {total} — {name}",
                           {{QStringLiteral("done"), QString::number(done)},
                            {QStringLiteral("total"), QString::number(total)},
                            {QStringLiteral("name"), name}}));
}

void ExportCasePage::end_running(const QString& summary)
{
    if (!m_running)
        return;
    // Cleared before the rest: check_slides() reads it to unlock the Slides tick, and replan()
    // does nothing while it is set.
    m_running = false;
    m_progress->setVisible(false);
    m_destination_btn->setEnabled(true);
    m_save_default_btn->setEnabled(true);
    for (const ClassRow& row : m_rows)
        row.tick->setEnabled(true);
    // Only the text is put back here. Whether the button can be clicked, also after "Cancelling…"
    // had disabled it, is decided by replan() below.
    m_export_btn->setText(qh::tr("Export"));
    // Must follow the loop above, which enables Slides along with the others; this disables it
    // again if the case cannot provide slides. It also updates the name fields through
    // sync_enabled().
    check_slides();
    // The destination now holds the finished export: the new plan steps around it.
    replan();
    // Written after replan(), which sets or clears the hint itself and would wipe the summary.
    if (!summary.isEmpty())
        m_hint->setText(summary);
}
