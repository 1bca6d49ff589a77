#include "ui/panels/case_pages/import_case_page.h"

#include "core/case/case_defaults.h"
#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/intake/intake.h"
#include "core/storage/database_manager.h"
#include "ui/panels/case_pages/import_mode.h"
#include "ui/panels/case_pages/import_summary.h"
#include "ui/widgets/start_screen/byte_display.h"
#include "ui/widgets/start_screen/capacity_bar.h"
#include "ui/widgets/start_screen/capacity_legend.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/start_screen_builders.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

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
#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.case_pages.import_case_page"));

QString grouped(qint64 n) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(n); }

const char* const DISABLED_IMPORT =
    "QPushButton:disabled { background: #2d2d30; color: #757575; border: 1px solid #4a4a4e; }";

template <typename F>
void guarded(const char* what, F&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        logger.error(QString::fromLatin1(what) + QStringLiteral(": ") + redact_text(QString::fromUtf8(error.what())));
    }
}

} // namespace

QString ImportCasePage::file_dialog_filter()
{
    const auto rows = file_format_registry::dialog_filters();
    QStringList all;
    for (const auto& row : rows)
        for (const QString& ext : row.second)
            if (!all.contains(ext))
                all << ext;
    std::sort(all.begin(), all.end());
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
    _hint = new QLabel(this);
    _hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _hint->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(QLatin1String(start_screen::TEXT_MUTED)));
    _hint->setFixedHeight(_hint->sizeHint().height());
    action_row->addWidget(_hint);
    _import_btn = start_screen::accent_btn(qh::tr("Import"), this);
    _import_btn->setStyleSheet(_import_btn->styleSheet() + QString::fromLatin1(DISABLED_IMPORT));
    _import_btn->setEnabled(false);
    action_row->addWidget(_import_btn);
    layout->addLayout(action_row);

    layout->addSpacing(10);
    layout->addWidget(new start_screen::PanelHeader(QStringLiteral("import"), qh::tr("IMPORT CASE"), this));
    layout->addSpacing(12);
    _legend = new start_screen::CapacityLegend(this);
    layout->addWidget(_legend);
    _bar = new start_screen::CapacityBar(this);
    layout->addWidget(_bar);
    layout->addSpacing(12);

    auto* choose_row = new QHBoxLayout();
    choose_row->setSpacing(8);
    _add_files_btn = start_screen::ghost_btn(qh::tr("Add Files…"), this);
    _add_folder_btn = start_screen::ghost_btn(qh::tr("Add Folder…"), this);
    _clear_btn = start_screen::ghost_btn(qh::tr("Clear"), this);
    choose_row->addWidget(_add_files_btn);
    choose_row->addWidget(_add_folder_btn);
    choose_row->addWidget(_clear_btn);
    choose_row->addStretch(1);
    layout->addLayout(choose_row);
    layout->addSpacing(14);

    _list = new QListWidget(this);
    _list->setStyleSheet(QStringLiteral("QListWidget { background: #2d2d30; color: #d0d0d0; border: 1px solid #4a4a4e;"
                                        " border-radius: 4px; font-size: 14px; }"
                                        "QListWidget::item { padding-top: 2px; padding-bottom: 2px; }"));
    _list->setVisible(false);
    layout->addWidget(_list);
    layout->addSpacing(10);

    _scan_bar = new QProgressBar(this);
    _scan_bar->setRange(0, 0);
    _scan_bar->setTextVisible(false);
    _scan_bar->setFixedHeight(3);
    _scan_bar->setStyleSheet(QStringLiteral("QProgressBar { background: #2d2d30; border: none; }"
                                            "QProgressBar::chunk { background: #4fc1ff; }"));
    _scan_bar->setVisible(false);
    layout->addWidget(_scan_bar);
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
    _copy_box = start_screen::setup_check_box(qh::tr("Copy files into the case folder"), true, body);
    _sort_box = start_screen::setup_check_box(qh::tr("Sort into Exhibits, Media, Transcripts…"), true, body);
    for (QCheckBox* box : {_copy_box, _sort_box})
        box->setStyleSheet(box->styleSheet() + QStringLiteral("QCheckBox { color: #d0d0d0; font-size: 14px; }"));
    body_layout->addWidget(_copy_box);
    body_layout->addSpacing(8);
    body_layout->addWidget(_sort_box);
    body_layout->addSpacing(10);
    _summary = new QLabel(qh::tr("Choose the case files to import."), body);
    _summary->setWordWrap(true);
    _summary->setStyleSheet(QStringLiteral("color: #d0d0d0; font-size: 12px;"));
    body_layout->addWidget(_summary);
    body_layout->addSpacing(10);
    _detail = new QLabel(body);
    _detail->setWordWrap(true);
    _detail->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(QLatin1String(start_screen::TEXT_MUTED)));
    body_layout->addWidget(_detail);
    body_layout->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    connect(_import_btn, &QPushButton::clicked, this,
            [this] { guarded("import click", [this] { _on_import_clicked(); }); });
    connect(_add_files_btn, &QPushButton::clicked, this, [this] { guarded("add files", [this] { _on_add_files(); }); });
    connect(_add_folder_btn, &QPushButton::clicked, this,
            [this] { guarded("add folder", [this] { _on_add_folder(); }); });
    connect(_clear_btn, &QPushButton::clicked, this, [this] { guarded("clear", [this] { _on_clear(); }); });
    connect(_copy_box, &QCheckBox::toggled, this, [this] { guarded("copy box", [this] { _reprice(); }); });
    connect(_sort_box, &QCheckBox::toggled, this, [this] { guarded("sort box", [this] { _reprice(); }); });
}

void ImportCasePage::set_database(DatabaseManager* database) { _database = database; }

intake::IntakeMode ImportCasePage::chosen_mode() const
{
    if (!_copy_box->isChecked())
        return intake::IntakeMode::LINK_ONLY;
    return _sort_box->isChecked() ? intake::IntakeMode::AUTO_SORT : intake::IntakeMode::SCRAP;
}

std::optional<ImportCasePage::PreviewRequest> ImportCasePage::pending_preview() const
{
    if (!_preview_pending || _running)
        return std::nullopt;
    return PreviewRequest{_selection, _requested_mode, _generation};
}

void ImportCasePage::set_project_dir(const QString& folder)
{
    _case_folder = folder;
    if (!folder.isEmpty()) {
        DatabaseManager* db = _database ? _database.data() : context().database_manager.data();
        const QSignalBlocker block_copy(_copy_box);
        const QSignalBlocker block_sort(_sort_box);
        _copy_box->setChecked(resolve_import_mode(folder, db) != intake::IntakeMode::LINK_ONLY);
        _sort_box->setChecked(case_defaults::load(db).auto_sort);
    }
    _show_volume(0);
    _reprice();
}

void ImportCasePage::add_paths(const QStringList& paths)
{
    for (const QString& path : paths)
        if (!path.isEmpty())
            _selection << path;
    _redraw_selection();
    _reprice();
}

void ImportCasePage::_show_volume(qint64 incoming)
{
    const std::optional<std::pair<qint64, qint64>> volume = _case_folder.isEmpty()
        ? std::nullopt
        : start_screen::volume_total_used(_case_folder);
    if (!volume) {
        _bar->set_unknown();
        _legend->set_texts({}, {}, {});
        return;
    }
    const auto [total, used] = *volume;
    _bar->set_volume(total, used, incoming);
    _legend->set_texts(
        qh::tr("{size} in use", {{QStringLiteral("size"), start_screen::human_bytes(used)}}),
        incoming > 0 ? qh::tr("This import · {size}", {{QStringLiteral("size"), start_screen::human_bytes(incoming)}})
                     : QString(),
        qh::tr("{size} free",
               {{QStringLiteral("size"), start_screen::human_bytes(std::max<qint64>(0, total - used))}}));
}

void ImportCasePage::_reprice()
{
    if (_running)
        return;
    // Whatever was planned or asked for belongs to the old selection now.
    ++_generation;
    _preview_pending = false;
    _armed = false;
    _plan.reset();
    _import_btn->setText(qh::tr("Import"));

    if (_case_folder.isEmpty()) {
        _scan_bar->setVisible(false);
        _summary->setText(qh::tr("Open a case first."));
        _detail->setText(
            qh::tr("Import Case files into the case that is open. Use OPEN to choose one, or NEW to start one."));
        _import_btn->setEnabled(false);
        _hint->setText(qh::tr("Select a Case"));
        _bar->set_unknown();
        _legend->set_texts({}, {}, {});
        return;
    }
    if (_selection.isEmpty()) {
        _scan_bar->setVisible(false);
        _summary->setText(qh::tr("Choose the case files to import."));
        _detail->clear();
        _import_btn->setEnabled(false);
        _hint->setText(qh::tr("Add files to import"));
        _show_volume(0);
        return;
    }
    _summary->setText(qh::tr("Scanning…"));
    _detail->clear();
    _scan_bar->setVisible(true);
    _import_btn->setEnabled(false);
    _preview_pending = true;
    _requested_mode = chosen_mode();
    emit preview_requested(QStringList(_selection), _requested_mode, _generation);
}

void ImportCasePage::report_scan(qint64 files, qint64 seen_bytes, quint64 generation)
{
    if (_running || _plan || !_preview_pending || generation != _generation)
        return;
    _summary->setText(qh::tr("Scanning… {files} files · {size}",
                             {{QStringLiteral("files"), grouped(files)},
                              {QStringLiteral("size"), start_screen::human_bytes(seen_bytes)}}));
}

void ImportCasePage::show_plan(const intake::IntakePlan& plan, intake::IntakeMode mode, quint64 generation)
{
    Q_UNUSED(mode);
    if (_running)
        return;
    if (generation != _generation || !_preview_pending) {
        logger.debug(
            QStringLiteral("stale import plan dropped (generation %1, showing %2)").arg(generation).arg(_generation));
        return;
    }
    // A plan for another case folder is never this page's to import.
    const QString target = plan.target_case_dir();
    if (!target.isEmpty() && QDir::cleanPath(target) != QDir::cleanPath(QFileInfo(_case_folder).absoluteFilePath())) {
        logger.warning(QStringLiteral("import plan for another case dropped"));
        return;
    }
    _preview_pending = false;
    _scan_bar->setVisible(false);
    _plan = plan;
    _plan_generation = generation;
    _render_plan();
}

void ImportCasePage::_render_plan()
{
    const intake::IntakePlan& plan = *_plan;
    qint64 actionable = 0;
    for (const intake::PlannedFile& file : plan.files)
        if (!file.already_present)
            ++actionable;
    const qint64 total = intake::planned_bytes(plan);
    const bool fits = intake::fits_on_disk(plan, _case_folder);
    const std::optional<qint64> free = intake::free_bytes(_case_folder);

    _summary->setText(qh::tr("Ready to import."));
    QStringList texts;
    for (const import_summary::Line& line : import_summary::summary_lines(plan, total, free, fits)) {
        const QString text = import_summary::render_summary_line(line);
        if (!text.isEmpty())
            texts << text;
    }
    _detail->setText(texts.join(QLatin1Char('\n')));
    _show_volume(plan.mode == intake::IntakeMode::LINK_ONLY ? 0 : total);
    _import_btn->setEnabled(actionable > 0 && fits);
    _hint->setText(actionable == 0 ? qh::tr("Add files to import") : QString());
    _import_btn->setText(
        total >= IMPORT_CONFIRM_BYTES
            ? qh::tr("Import {size} — confirm", {{QStringLiteral("size"), start_screen::human_bytes(total)}})
            : qh::tr("Import"));
}

void ImportCasePage::_on_import_clicked()
{
    if (_running) {
        _import_btn->setEnabled(false);
        _import_btn->setText(qh::tr("Cancelling…"));
        emit cancel_requested();
        return;
    }
    if (!_plan || _plan_generation != _generation)
        return;
    // The disk may have filled since the plan was shown.
    const qint64 total = intake::planned_bytes(*_plan);
    if (!intake::fits_on_disk(*_plan, _case_folder)) {
        _render_plan();
        return;
    }
    if (total >= IMPORT_CONFIRM_BYTES && !_armed) {
        _armed = true;
        _import_btn->setText(qh::tr("Click again to start"));
        return;
    }
    emit import_requested(*_plan, _plan_generation);
}

void ImportCasePage::begin_running()
{
    if (_running)
        return;
    _running = true;
    _armed = false;
    _preview_pending = false;
    _set_choosing_enabled(false);
    _scan_bar->setVisible(false);
    _summary->setText(qh::tr("Preparing to import…"));
    _detail->clear();
    _import_btn->setEnabled(true);
    _import_btn->setText(qh::tr("Cancel"));
    emit running_changed(true);
}

void ImportCasePage::report_progress(int done, int total, const QString& name)
{
    if (!_running)
        return;
    _summary->setText(qh::tr("Importing {done} of {total} — {name}",
                             {{QStringLiteral("done"), QString::number(done)},
                              {QStringLiteral("total"), QString::number(total)},
                              {QStringLiteral("name"), name}}));
}

void ImportCasePage::end_running(const QString& summary, const intake::IntakeResult& result)
{
    Q_UNUSED(result);
    const bool was_running = _running;
    _running = false;
    _selection.clear();
    _plan.reset();
    if (was_running)
        emit running_changed(false);
    _redraw_selection();
    _set_choosing_enabled(true);
    _reprice();
    if (!summary.isEmpty())
        _summary->setText(summary);
}

void ImportCasePage::_set_choosing_enabled(bool enabled)
{
    _add_files_btn->setEnabled(enabled);
    _add_folder_btn->setEnabled(enabled);
    _clear_btn->setEnabled(enabled);
}

void ImportCasePage::_on_add_files()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, qh::tr("Add Files"), QString(), file_dialog_filter());
    if (!files.isEmpty())
        add_paths(files);
}

void ImportCasePage::_on_add_folder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, qh::tr("Add Folder"));
    if (!folder.isEmpty())
        add_paths({folder});
}

void ImportCasePage::_on_clear()
{
    _selection.clear();
    _plan.reset();
    _armed = false;
    _redraw_selection();
    _reprice();
}

void ImportCasePage::_redraw_selection()
{
    _list->clear();
    const qsizetype shown = std::min<qsizetype>(_selection.size(), PICKED_ROW_CAP);
    for (qsizetype i = 0; i < shown; ++i) {
        const QString& path = _selection.at(i);
        const QFileInfo info(path);
        _list->addItem(info.isDir() ? path : info.fileName());
    }
    if (_selection.size() > PICKED_ROW_CAP)
        _list->addItem(qh::tr("…and {n} more", {{QStringLiteral("n"), grouped(_selection.size() - PICKED_ROW_CAP)}}));
    _list->setVisible(!_selection.isEmpty());
    _fit_list_height();
}

void ImportCasePage::_fit_list_height()
{
    const int rows = _list->count();
    int wanted = PICKED_MIN_H;
    if (rows > 0) {
        int row_h = _list->sizeHintForRow(0);
        if (row_h <= 0)
            row_h = 20;
        wanted = row_h * rows + 2 * _list->frameWidth() + 4;
    }
    _list->setFixedHeight(std::clamp(wanted, PICKED_MIN_H, PICKED_MAX_H));
}
