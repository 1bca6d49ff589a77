/*
 * Collects files and folders, asks for a plan of what importing them would do, and then asks for
 * that plan to be carried out. A change to the selection, the two option boxes or the case runs
 * reprice(), which drops the old plan, raises m_generation and, given a case and files, emits
 * preview_requested. Answers return through report_scan() and show_plan(), which ignore those with
 * another generation. The Import click emits import_requested, and begin_running(),
 * report_progress() and end_running() then drive the run from outside, during which reprice() does
 * nothing.
 */
#include "ui/panels/case_pages/import_case_page.h"

#include "core/case/case_defaults.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake.h"
#include "core/storage/database_manager.h"
#include "ui/panels/case_pages/guarded_slot.h"
#include "ui/panels/case_pages/import_mode.h"
#include "ui/panels/case_pages/import_summary.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.case_pages.import_case_page"));

// Fixed to one locale, so 1234567 reads 1,234,567 whatever the system's settings are.
QString grouped(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

} // namespace

using case_pages::guarded;

// Builds Qt's filter string: one entry for all supported extensions, one per registry row and one
// for any file, separated by two semicolons. The first entry is the one a dialog starts with.
QString ImportCasePage::file_dialog_filter()
{
    const auto rows = file_format_registry::dialog_filters();
    QStringList all;
    // Several rows may share an extension; the combined entry lists it once.
    for (const auto& row : rows)
        for (const QString& ext : row.second)
            if (!all.contains(ext))
                all << ext;
    std::sort(all.begin(), all.end());
    // Puts only an asterisk in front, so the extension must bring its own dot: ".pdf" becomes
    // "*.pdf".
    const auto patterns = [](const QStringList& exts) {
        QStringList out;
        for (const QString& ext : exts)
            out << QStringLiteral("*") + ext;
        return out.join(QLatin1Char(' '));
    };
    QStringList filters;
    filters << qh::tr("All supported files") + QStringLiteral(" (") + patterns(all) + QLatin1Char(')');
    for (const auto& row : rows)
        filters << row.first + QStringLiteral(" (") + patterns(row.second) + QLatin1Char(')');
    filters << qh::tr("All files") + QStringLiteral(" (*)");
    return filters.join(QStringLiteral(";;"));
}

ImportCasePage::ImportCasePage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->setSpacing(0);

    auto* action_row = new QHBoxLayout();
    action_row->addStretch(1);
    m_hint = new QLabel(this);
    m_hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    start_screen::set_sheet(m_hint,
                            QStringLiteral("color: %1; font-size: 13px;").arg(QLatin1String(start_screen::TEXT_MUTED)));
    // Fixed, so setting and clearing the hint later does not change the label's height.
    m_hint->setFixedHeight(m_hint->sizeHint().height());
    action_row->addWidget(m_hint);
    m_import_btn = start_screen::action_btn(qh::tr("Import"), this);
    m_import_btn->setEnabled(false);
    action_row->addWidget(m_import_btn);
    layout->addLayout(action_row);

    layout->addSpacing(10);
    layout->addWidget(new start_screen::PanelHeader(QStringLiteral("import"), qh::tr("IMPORT CASE"), this));
    layout->addSpacing(12);
    m_legend = new start_screen::CapacityLegend(this);
    layout->addWidget(m_legend);
    m_bar = new start_screen::CapacityBar(this);
    layout->addWidget(m_bar);
    layout->addSpacing(12);

    auto* choose_row = new QHBoxLayout();
    choose_row->setSpacing(8);
    m_add_files_btn = start_screen::ghost_btn(qh::tr("Add Files…"), this);
    m_add_folder_btn = start_screen::ghost_btn(qh::tr("Add Folder…"), this);
    m_clear_btn = start_screen::ghost_btn(qh::tr("Clear"), this);
    choose_row->addWidget(m_add_files_btn);
    choose_row->addWidget(m_add_folder_btn);
    choose_row->addWidget(m_clear_btn);
    choose_row->addStretch(1);
    layout->addLayout(choose_row);
    layout->addSpacing(14);

    m_list = new QListWidget(this);
    start_screen::set_sheet(m_list,
                            QStringLiteral(
                                "QListWidget { background: #2d2d30; color: #d0d0d0; border: 1px solid #4a4a4e;"
                                " border-radius: 4px; font-size: 14px; }"
                                "QListWidget::item { padding-top: 2px; padding-bottom: 2px; }"));
    m_list->setVisible(false);
    layout->addWidget(m_list);
    layout->addSpacing(10);

    m_scan_bar = start_screen::thin_progress_bar(this);
    // A range of 0 to 0 makes this a busy indicator, as a scan reports how much it has seen but no
    // total.
    m_scan_bar->setRange(0, 0);
    layout->addWidget(m_scan_bar);
    layout->addSpacing(6);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget(scroll);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(0, 0, 0, 0);
    body_layout->setSpacing(0);
    m_copy_box = start_screen::option_check_box(qh::tr("Copy files into the case folder"), true, body);
    m_sort_box = start_screen::option_check_box(qh::tr("Sort into Exhibits, Media, Transcripts…"), true, body);
    body_layout->addWidget(m_copy_box);
    body_layout->addSpacing(8);
    body_layout->addWidget(m_sort_box);
    body_layout->addSpacing(10);
    m_summary = new QLabel(qh::tr("Choose the case files to import."), body);
    m_summary->setWordWrap(true);
    start_screen::set_sheet(m_summary, QStringLiteral("color: #d0d0d0; font-size: 12px;"));
    body_layout->addWidget(m_summary);
    body_layout->addSpacing(10);
    m_detail = new QLabel(body);
    m_detail->setWordWrap(true);
    start_screen::set_sheet(m_detail,
                            QStringLiteral("color: %1; font-size: 11px;").arg(QLatin1String(start_screen::TEXT_MUTED)));
    body_layout->addWidget(m_detail);
    body_layout->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    connect(m_import_btn, &QPushButton::clicked, this,
            [this] { guarded(logger, "import click", [this] { on_import_clicked(); }); });
    connect(m_add_files_btn, &QPushButton::clicked, this,
            [this] { guarded(logger, "add files", [this] { on_add_files(); }); });
    connect(m_add_folder_btn, &QPushButton::clicked, this,
            [this] { guarded(logger, "add folder", [this] { on_add_folder(); }); });
    connect(m_clear_btn, &QPushButton::clicked, this, [this] { guarded(logger, "clear", [this] { on_clear(); }); });
    // The mode is part of the preview request, so a change in either box makes the plan on screen
    // out of date.
    connect(m_copy_box, &QCheckBox::toggled, this, [this] { guarded(logger, "copy box", [this] { reprice(); }); });
    connect(m_sort_box, &QCheckBox::toggled, this, [this] { guarded(logger, "sort box", [this] { reprice(); }); });
}

void ImportCasePage::set_database(DatabaseManager* database) { m_database = database; }

// The sort box matters only while files are copied: with copying off the result is LINK_ONLY
// whatever it says; with copying on it picks AUTO_SORT or SCRAP.
intake::IntakeMode ImportCasePage::chosen_mode() const
{
    if (!m_copy_box->isChecked())
        return intake::IntakeMode::LINK_ONLY;
    return m_sort_box->isChecked() ? intake::IntakeMode::AUTO_SORT : intake::IntakeMode::SCRAP;
}

// Gives a caller that missed preview_requested the same request, with the mode and generation it
// was sent with. It is empty once the plan has been shown or a run has begun.
std::optional<ImportCasePage::PreviewRequest> ImportCasePage::pending_preview() const
{
    if (!m_preview_pending || m_running)
        return std::nullopt;
    return PreviewRequest{m_selection, m_requested_mode, m_generation};
}

void ImportCasePage::set_project_dir(const QString& folder)
{
    m_case_folder = folder;
    if (!folder.isEmpty()) {
        DatabaseManager* db = m_database ? m_database.data() : context().database_manager.data();
        // Both boxes are loaded quietly, since their handlers would each call reprice(); the
        // single call at the end covers them together.
        const QSignalBlocker block_copy(m_copy_box);
        const QSignalBlocker block_sort(m_sort_box);
        m_copy_box->setChecked(resolve_import_mode(folder, db) != intake::IntakeMode::LINK_ONLY);
        m_sort_box->setChecked(case_defaults::load(db).auto_sort);
    }
    // Drawn before reprice(), which with files selected leaves the bar alone until their plan
    // arrives. Without this line the bar would show the previous case's drive during the scan.
    show_volume(0);
    reprice();
}

// Paths are added to the selection as given, so one added twice is listed twice; only empty
// strings are dropped.
void ImportCasePage::add_paths(const QStringList& paths)
{
    for (const QString& path : paths)
        if (!path.isEmpty())
            m_selection << path;
    redraw_selection();
    reprice();
}

void ImportCasePage::show_volume(qint64 incoming)
{
    start_screen::show_volume(m_bar, m_legend, m_case_folder, incoming,
                              qh::tr("This import · {size}",
                                     {{QStringLiteral("size"), start_screen::human_bytes(incoming)}}));
}

// Two quick changes show why the number matters: they send requests 7 and 8, m_generation is then
// 8, and the answer to 7 is dropped when it arrives, however late.
void ImportCasePage::reprice()
{
    if (m_running)
        return;
    // Whatever was planned or asked for belongs to the old selection now.
    ++m_generation;
    m_preview_pending = false;
    // A confirmation belongs to the plan it was given for; left armed, one click would start a
    // large import with a different plan.
    m_armed = false;
    m_plan.reset();
    m_import_btn->setText(qh::tr("Import"));

    // The case is tested before the selection, so when both are lacking the page asks for the case
    // first.
    if (m_case_folder.isEmpty()) {
        m_scan_bar->setVisible(false);
        m_summary->setText(qh::tr("Open a case first."));
        m_detail->setText(
            qh::tr("Import Case files into the case that is open. Use OPEN to choose one, or NEW to start one."));
        m_import_btn->setEnabled(false);
        m_hint->setText(qh::tr("Select a Case"));
        show_volume(0);
        return;
    }
    if (m_selection.isEmpty()) {
        m_scan_bar->setVisible(false);
        m_summary->setText(qh::tr("Choose the case files to import."));
        m_detail->clear();
        m_import_btn->setEnabled(false);
        m_hint->setText(qh::tr("Add files to import"));
        show_volume(0);
        return;
    }
    m_summary->setText(qh::tr("Scanning…"));
    m_detail->clear();
    m_scan_bar->setVisible(true);
    m_import_btn->setEnabled(false);
    // Set before the emit, because a directly connected receiver may call show_plan() within it,
    // and show_plan() drops a plan when nothing is pending.
    m_preview_pending = true;
    m_requested_mode = chosen_mode();
    // Hands over a copy of the selection, so a receiver that changes it through add_paths() during
    // the signal does not alter the list it is reading.
    emit preview_requested(QStringList(m_selection), m_requested_mode, m_generation);
}

void ImportCasePage::report_scan(qint64 files, qint64 seen_bytes, quint64 generation)
{
    // Only counts for the newest open request may reach the summary; a late one would overwrite
    // the finished plan or the text of a run.
    if (m_running || m_plan || !m_preview_pending || generation != m_generation)
        return;
    m_summary->setText(qh::tr("Scanning… {files} files · {size}",
                              {{QStringLiteral("files"), grouped(files)},
                               {QStringLiteral("size"), start_screen::human_bytes(seen_bytes)}}));
}

void ImportCasePage::show_plan(const intake::IntakePlan& plan, intake::IntakeMode mode, quint64 generation)
{
    Q_UNUSED(mode);
    if (m_running)
        return;
    // The generation test drops answers to older selections, the pending test a second answer to
    // the same request.
    if (generation != m_generation || !m_preview_pending) {
        logger.debug(
            QStringLiteral("stale import plan dropped (generation %1, showing %2)").arg(generation).arg(m_generation));
        return;
    }
    // A plan for another case folder is never this page's to import.
    const QString target = plan.target_case_dir();
    // Cleaned paths are compared, so /cases/a and /cases/./a/ count as the same folder.
    if (!target.isEmpty() && QDir::cleanPath(target) != QDir::cleanPath(QFileInfo(m_case_folder).absoluteFilePath())) {
        logger.warning(QStringLiteral("import plan for another case dropped"));
        return;
    }
    m_preview_pending = false;
    m_scan_bar->setVisible(false);
    m_plan = plan;
    // Lets on_import_clicked() check that the plan still belongs to the newest selection.
    m_plan_generation = generation;
    render_plan();
}

// Needs m_plan to be set. Besides show_plan(), a click that finds too little disk space calls this
// to refresh the figures, so everything here is computed anew, including the free space.
void ImportCasePage::render_plan()
{
    const intake::IntakePlan& plan = *m_plan;
    // Files already present are no work: a plan of five files that are all present gives 0, which
    // turns the button off and asks for more files.
    qint64 actionable = 0;
    for (const intake::PlannedFile& file : plan.files)
        if (!file.already_present)
            ++actionable;
    const qint64 total = intake::planned_bytes(plan);
    const bool fits = intake::fits_on_disk(plan, m_case_folder);
    const std::optional<qint64> free = intake::free_bytes(m_case_folder);

    m_summary->setText(qh::tr("Ready to import."));
    QStringList texts;
    for (const import_summary::Line& line : import_summary::summary_lines(plan, total, free, fits)) {
        const QString text = import_summary::render_summary_line(line);
        if (!text.isEmpty())
            texts << text;
    }
    m_detail->setText(texts.join(QLatin1Char('\n')));
    // Linked files are not copied into the case, so they add nothing to the drive's bar.
    show_volume(plan.mode == intake::IntakeMode::LINK_ONLY ? 0 : total);
    m_import_btn->setEnabled(actionable > 0 && fits);
    m_hint->setText(actionable == 0 ? qh::tr("Add files to import") : QString());
    // The limit itself counts as large: a total equal to IMPORT_CONFIRM_BYTES already shows the
    // confirm text, matching the test in on_import_clicked().
    m_import_btn->setText(
        total >= IMPORT_CONFIRM_BYTES
            ? qh::tr("Import {size} — confirm", {{QStringLiteral("size"), start_screen::human_bytes(total)}})
            : qh::tr("Import"));
}

void ImportCasePage::on_import_clicked()
{
    if (m_running) {
        // Disabled so that one run gets one cancel request from this button; the run goes on until
        // end_running() is called.
        m_import_btn->setEnabled(false);
        m_import_btn->setText(qh::tr("Cancelling…"));
        emit cancel_requested();
        return;
    }
    // Nothing is imported without a plan made for the selection as it is now.
    if (!m_plan || m_plan_generation != m_generation)
        return;
    // The disk may have filled since the plan was shown.
    const qint64 total = intake::planned_bytes(*m_plan);
    if (!intake::fits_on_disk(*m_plan, m_case_folder)) {
        // Redraws the figures against the present free space; while the plan does not fit, this
        // also turns the button off.
        render_plan();
        return;
    }
    // A large import takes two clicks: the first sets m_armed and returns, the second passes this
    // test. reprice() clears the flag, so a changed selection has to be confirmed afresh.
    if (total >= IMPORT_CONFIRM_BYTES && !m_armed) {
        m_armed = true;
        m_import_btn->setText(qh::tr("Click again to start"));
        return;
    }
    // Emitting does not mark the page as running; that waits for begin_running(). m_plan stays in
    // place until reprice(), on_clear() or end_running() drops it.
    emit import_requested(*m_plan, m_plan_generation);
}

void ImportCasePage::begin_running()
{
    if (m_running)
        return;
    m_running = true;
    m_armed = false;
    // A scan still open when the run starts is given up: its reports and its plan are ignored from
    // here on.
    m_preview_pending = false;
    set_choosing_enabled(false);
    m_scan_bar->setVisible(false);
    m_summary->setText(qh::tr("Preparing to import…"));
    m_detail->clear();
    m_import_btn->setEnabled(true);
    m_import_btn->setText(qh::tr("Cancel"));
    emit running_changed(true);
}

void ImportCasePage::report_progress(int done, int total, const QString& name)
{
    if (!m_running)
        return;
    m_summary->setText(qh::tr("Importing {done} of {total} — {name}",
                              {{QStringLiteral("done"), QString::number(done)},
                               {QStringLiteral("total"), QString::number(total)},
                               {QStringLiteral("name"), name}}));
}

// Unlike begin_running(), this does not return early when no run is active: the selection and plan
// are cleared either way, and only the signal depends on the earlier state.
void ImportCasePage::end_running(const QString& summary, const intake::IntakeResult& result)
{
    const bool was_running = m_running;
    m_running = false;
    // The whole selection goes, including files that failed; they have to be added again to be
    // tried once more.
    m_selection.clear();
    m_plan.reset();
    if (was_running)
        emit running_changed(false);
    redraw_selection();
    set_choosing_enabled(true);
    // m_running is already false, or this would return at once. With the selection empty it resets
    // the page without asking for a preview. The summary and failures are written afterwards
    // because it overwrites both labels.
    reprice();
    if (!summary.isEmpty())
        m_summary->setText(summary);
    if (!result.failed.isEmpty())
        m_detail->setText(failure_lines(result.failed));
}

// Lists at most FAILED_LINE_CAP failures by file name and reason, then how many remain. With a cap
// of 5, for example, 7 failures give five lines and "and 2 more", while exactly 5 give no extra
// line.
QString ImportCasePage::failure_lines(const QList<QPair<QString, QString>>& failed)
{
    QStringList lines;
    for (qsizetype i = 0; i < failed.size() && i < FAILED_LINE_CAP; ++i)
        lines << qh::tr("{name} — {reason}",
                        {{QStringLiteral("name"), QFileInfo(failed[i].first).fileName()},
                         {QStringLiteral("reason"), failed[i].second}});
    if (failed.size() > FAILED_LINE_CAP)
        lines << qh::tr("and {n} more", {{QStringLiteral("n"), static_cast<int>(failed.size() - FAILED_LINE_CAP)}});
    return qh::tr("Not imported:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

// Covers the three selection buttons only. The option boxes can still be toggled during a run, but
// reprice() then returns at once, so the running import keeps its plan.
void ImportCasePage::set_choosing_enabled(bool enabled)
{
    m_add_files_btn->setEnabled(enabled);
    m_add_folder_btn->setEnabled(enabled);
    m_clear_btn->setEnabled(enabled);
}

void ImportCasePage::on_add_files()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, qh::tr("Add Files"), QString(), file_dialog_filter());
    // A cancelled dialog returns an empty list; skipping it keeps the current plan and avoids a
    // needless new scan.
    if (!files.isEmpty())
        add_paths(files);
}

void ImportCasePage::on_add_folder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, qh::tr("Add Folder"));
    // The folder goes into the selection as a single path; its contents are not listed here.
    if (!folder.isEmpty())
        add_paths({folder});
}

void ImportCasePage::on_clear()
{
    m_selection.clear();
    m_plan.reset();
    m_armed = false;
    redraw_selection();
    reprice();
}

void ImportCasePage::redraw_selection()
{
    m_list->clear();
    // Limits only the rows drawn; m_selection and the preview request keep all paths.
    const qsizetype shown = std::min<qsizetype>(m_selection.size(), PICKED_ROW_CAP);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString& path = m_selection.at(i);
        const QFileInfo info(path);
        // Folders are shown with their full path, files by name alone.
        m_list->addItem(info.isDir() ? path : info.fileName());
    }
    if (m_selection.size() > PICKED_ROW_CAP)
        m_list->addItem(qh::tr("…and {n} more", {{QStringLiteral("n"), grouped(m_selection.size() - PICKED_ROW_CAP)}}));
    m_list->setVisible(!m_selection.isEmpty());
    fit_list_height();
}

void ImportCasePage::fit_list_height()
{
    const int rows = m_list->count();
    int wanted = PICKED_MIN_H;
    if (rows > 0) {
        // The height hint can be zero or less when the view has none to give; 20 px then stands
        // in, so the list does not collapse.
        int row_h = m_list->sizeHintForRow(0);
        if (row_h <= 0)
            row_h = 20;
        // Rows plus both frame edges and a little slack: three rows of 20 px with a 1 px frame
        // want 60 + 2 + 4 = 66 px, before the clamp below.
        wanted = row_h * rows + 2 * m_list->frameWidth() + 4;
    }
    // Past the upper limit the list stops growing and scrolls, leaving room for the options below
    // it.
    m_list->setFixedHeight(std::clamp(wanted, PICKED_MIN_H, PICKED_MAX_H));
}
