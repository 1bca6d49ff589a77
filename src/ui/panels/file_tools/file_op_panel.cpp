#include "ui/panels/file_tools/file_op_panel.h"

#include "core/case/open_case_files.h"
#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/snackbar_events/status_snackbar.h"
#include "ui/panels/file_tools/purge_theme.h"
#include "ui/panels/file_tools/shred_confirm_dialog.h"
#include "ui/widgets/buttons/wrapping_check_box.h"
#include "ui/widgets/layouts/flow_layout.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.file_tools"));

void log_success(const QString& text)
{
    try {
        if (StatusSnackbar* bar = context().status_snackbar)
            bar->log_event(text, SnackbarEventType::SUCCESS);
    } catch (const std::exception&) {
    }
}

// The caption of a check box set beside it as a wrapping label: a check
// box's own text never wraps, and a long one would widen the whole dock
// area (and the window with it) to its length.
class CheckCaption : public QLabel
{
public:
    CheckCaption(QCheckBox* box, const QString& text, QWidget* parent) : QLabel(text, parent), m_box(box)
    {
        setWordWrap(true);
        setBuddy(box);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A dock does not lay out by height-for-width: the label asks for the
    // height its wrapped lines need at the width it was given.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        if (const int needed = heightForWidth(width()); needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (m_box && m_box->isEnabled() && rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    QPointer<QCheckBox> m_box;
};

QWidget* wrapping_check(QCheckBox* box, const QString& text, QWidget* parent)
{
    box->setAccessibleName(text);
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new CheckCaption(box, text, holder), 1);
    return holder;
}

} // namespace

FileOpPanel::FileOpPanel(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    // Narrow insets: the action button's words fit a laptop's dock column.
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(8);
    m_header = new QLabel(qh::tr("No files selected"), this);
    m_header->setWordWrap(true);
    layout->addWidget(m_header);
    m_options = new QVBoxLayout;
    layout->addLayout(m_options);
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels({qh::tr("File"), qh::tr("Type"), qh::tr("Size"), qh::tr("Status")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Type and size are short: their room goes to the file's name, which a
    // narrow dock would otherwise cut to its first letter.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table, 1);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #999; font-size: 11px;"));
    m_note->hide();
    layout->addWidget(m_note);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral("color: #8a8; font-size: 11px;"));
    layout->addWidget(m_summary);
    auto* bar = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->hide();
    m_cancel = new QPushButton(qh::tr("Cancel"), this);
    m_cancel->hide();
    m_action = new QPushButton(qh::tr("Run"), this);
    bar->addWidget(m_progress, 1);
    bar->addWidget(m_cancel);
    bar->addWidget(m_action);
    layout->addLayout(bar);
    connect(m_action, &QPushButton::clicked, this, &FileOpPanel::on_action);
    connect(m_cancel, &QPushButton::clicked, this, [this] { on_cancel(); });
    update_action();
}

void FileOpPanel::update_action()
{
    m_action->setEnabled(!m_running && !m_files.isEmpty());
    m_action->setToolTip(m_files.isEmpty()
                             ? qh::tr("No files to act on: select files in the Resource Manager or drop them here.")
                             : QString());
}

void FileOpPanel::finish_setup(const QString& action_label, const QString& style, const QString& note)
{
    // "Shred & Delete" shows its ampersand, not a mnemonic.
    m_action->setText(QString(action_label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_action->setStyleSheet(style);
    if (!note.isEmpty()) {
        m_note->setText(note);
        m_note->show();
    }
}

void FileOpPanel::set_files(const QStringList& chosen)
{
    // The open case's database is the program's own: no tool acts on it.
    const QStringList files = open_case_files::without_case_database(chosen);
    if (files.size() < chosen.size())
        if (StatusSnackbar* bar = context().status_snackbar)
            bar->log_event(qh::tr("The open case's own database files were left out."), SnackbarEventType::INFORMATION);
    m_files = files;
    m_table->setRowCount(0);
    qint64 total = 0;
    for (const QString& path : files) {
        const QFileInfo info(path);
        const qint64 size = info.isFile() && !info.isSymLink() ? info.size() : 0;
        total += size;
        const QString ext = info.suffix().toUpper();
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* name = new QTableWidgetItem(info.fileName());
        name->setToolTip(path);
        m_table->setItem(row, 0, name);
        m_table->setItem(row, 1, new QTableWidgetItem(ext.isEmpty() ? QStringLiteral("FILE") : ext));
        m_table->setItem(row, 2, new QTableWidgetItem(purge_theme::human_size(size)));
        m_table->setItem(row, 3, new QTableWidgetItem(QString()));
    }
    m_header->setText(files.isEmpty() ? qh::tr("No files selected")
                                      : qh::trn("%n file · {size}", nullptr, int(files.size()),
                                                {{QStringLiteral("size"), purge_theme::human_size(total)}}));
    update_action();
}

void FileOpPanel::add_files(const QStringList& paths)
{
    QStringList merged = m_files;
    for (const QString& p : paths) {
        if (!p.isEmpty() && !merged.contains(p))
            merged.append(p);
    }
    set_files(merged);
}

void FileOpPanel::set_summary(const QString& text) { m_summary->setText(text); }

QString FileOpPanel::row_status(const QString& path) const
{
    const qsizetype row = m_files.indexOf(path);
    if (row < 0 || !m_table->item(int(row), 3))
        return {};
    return m_table->item(int(row), 3)->text();
}

void FileOpPanel::on_action()
{
    if (m_files.isEmpty() || !confirm_run(m_files))
        return;
    m_progress->setRange(0, int(m_files.size()));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    m_running = true;
    update_action();
    try {
        start(m_files);
    } catch (const std::exception& e) {
        // An unexpected failure ends the run, never a stuck panel.
        logger.warning(QStringLiteral("file operation failed to start: ") + QString::fromUtf8(e.what()));
        set_summary(qh::tr("The operation could not start."));
        finish_ui({});
    }
}

void FileOpPanel::finish_ui(const QStringList& ok_paths)
{
    m_progress->hide();
    m_cancel->hide();
    m_running = false;
    update_action();
    emit completed(ok_paths);
}

void FileOpPanel::set_row_status(const QString& path, const QString& text)
{
    const qsizetype row = m_files.indexOf(path);
    if (QTableWidgetItem* item = row >= 0 ? m_table->item(int(row), 3) : nullptr) {
        item->setText(text);
        // A refusal's reason is longer than the column: the whole of it on hover.
        item->setToolTip(text);
    }
}

void FileOpPanel::advance() { m_progress->setValue(m_progress->value() + 1); }

void FileOpPanel::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FileOpPanel::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QFileInfo info(url.toLocalFile());
        if (url.isLocalFile() && info.isFile() && !info.isSymLink())
            files.append(info.absoluteFilePath());
    }
    if (files.isEmpty())
        return;
    add_files(files);
    event->acceptProposedAction();
}

// ---- scrubber ---------------------------------------------------------------

UIFileScrubber::UIFileScrubber(QWidget* parent) : FileOpPanel(parent)
{
    setObjectName(QStringLiteral("UIFileScrubber"));
    // One above the other: side by side, their longest words made the
    // panel wider than a laptop's dock column.
    auto* row = new QVBoxLayout;
    m_deep = new QCheckBox(this);
    m_backup = new QCheckBox(this);
    row->addWidget(wrapping_check(
        m_deep, qh::tr("Deep scrub (removes comments, tracked changes, annotations, attachments)"), this));
    row->addWidget(wrapping_check(m_backup, qh::tr("Keep original backup (.orig)"), this));
    options_layout()->addLayout(row);
    finish_setup(qh::tr("Scrub Metadata"), purge_theme::SCRUB,
                 qh::tr("Removes image EXIF and PDF author/title/XMP metadata. Content is preserved."));
    connect(&m_service, &ScrubService::file_finished, this, [this](const QString& path, bool ok, const QString& text) {
        set_row_status(path, ok ? text : qh::tr("skipped: {msg}", {{QStringLiteral("msg"), text}}));
        advance();
    });
    connect(&m_service, &ScrubService::all_finished, this, [this](const QList<ScrubResult>& results) {
        QStringList ok;
        int skipped = 0;
        for (const ScrubResult& r : results) {
            if (r.ok)
                ok.append(r.path);
            else
                ++skipped;
        }
        QString receipt = qh::trn("Scrubbed %n file", nullptr, int(ok.size()));
        if (skipped > 0)
            receipt += qh::trn(", %n skipped", nullptr, skipped);
        set_summary(receipt);
        log_success(receipt);
        finish_ui(ok);
    });
    connect(table(), &QTableWidget::cellDoubleClicked, this, [this](int r, int) { inspect_row(r); });
}

void UIFileScrubber::start(const QStringList& files)
{
    m_service.scrub_files(files, m_backup->isChecked(), m_deep->isChecked());
}

void UIFileScrubber::inspect_row(int row)
{
    if (row < 0 || row >= target_files().size())
        return;
    const QString path = target_files().at(row);
    const InspectionReport report = m_service.inspect(path);
    QString status;
    if (report.type == QLatin1String("error"))
        status = qh::tr("cannot inspect: {msg}",
                        {{QStringLiteral("msg"), report.fields.value(QStringLiteral("error"))}});
    else if (!report.sensitive.isEmpty())
        status = qh::tr("contains: {items}", {{QStringLiteral("items"), report.sensitive.join(QStringLiteral(", "))}});
    else
        status = report.fields.isEmpty() ? qh::tr("no metadata") : qh::tr("metadata present");
    set_row_status(path, status);
}

// ---- shredder ---------------------------------------------------------------

UIFileShredder::UIFileShredder(QWidget* parent) : FileOpPanel(parent)
{
    setObjectName(QStringLiteral("UIFileShredder"));
    // Each row wraps in a narrow dock rather than widen the panel past it.
    auto* row = new FlowLayout(nullptr, 6, 4);
    row->addWidget(new QLabel(qh::tr("Passes:"), this));
    m_passes = new QSpinBox(this);
    m_passes->setRange(1, 3);
    m_passes->setValue(1);
    row->addWidget(m_passes);
    m_zero = new WrappingCheckBox(qh::tr("Final zero pass"), this);
    m_zero->setChecked(true);
    options_layout()->addLayout(row);
    // On a line of its own, its words wrap in a narrow dock.
    options_layout()->addWidget(m_zero);
    auto* bin_row = new FlowLayout(nullptr, 6, 4);
    m_recycle_label = new QLabel(qh::tr("Recycle Bin: —"), this);
    m_recycle_label->setWordWrap(true);
    m_empty = new QPushButton(qh::tr("Secure-Empty"), this);
    bin_row->addWidget(m_recycle_label);
    bin_row->addWidget(m_empty);
    options_layout()->addLayout(bin_row);
    if (!RecycleBinService::is_supported()) {
        m_recycle_label->hide();
        m_empty->hide();
    }
    finish_setup(qh::tr("Shred & Delete"), purge_theme::SHRED,
                 qh::tr("Best-effort overwrite. On SSDs and copy-on-write drives the original blocks may survive; "
                        "this is not a forensic guarantee."));
    m_confirm = [this](const QStringList& entries) { return ShredConfirmDialog::confirm(entries, this); };
    connect(&m_service, &ShredService::file_finished, this, [this](const QString& path, bool ok, const QString& text) {
        advance();
        if (!ok)
            set_row_status(path, qh::tr("error: {err}", {{QStringLiteral("err"), text}}));
        else if (!text.isEmpty())
            set_row_status(path, text); // a hard-link warning stays in view
        else
            animate(path);
    });
    connect(&m_service, &ShredService::all_finished, this, [this](const QList<ShredResult>& results) {
        QStringList ok;
        for (const ShredResult& r : results) {
            if (r.ok)
                ok.append(r.path);
        }
        const QString receipt = qh::trn("Shredded %n file", nullptr, int(ok.size()));
        set_summary(receipt);
        log_success(receipt);
        finish_ui(ok);
    });
    connect(m_empty, &QPushButton::clicked, this, &UIFileShredder::secure_empty);
    connect(&m_bin, &RecycleBinService::finished, this, [this] { refresh_recycle(); });
}

bool UIFileShredder::confirm_run(const QStringList& files) { return m_confirm && m_confirm(files); }

void UIFileShredder::start(const QStringList& files)
{
    m_service.shred_files(files, m_passes->value(), m_zero->isChecked());
}

void UIFileShredder::animate(const QString& path)
{
    static const QStringList frames{QStringLiteral("▓▓▓"), QStringLiteral("▓▓░"), QStringLiteral("▓░░"),
                                    QStringLiteral("░░░"), QStringLiteral("shredded")};
    auto* timer = new QTimer(this);
    auto frame = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, frame, path] {
        set_row_status(path, frames.at(*frame));
        if (++*frame >= frames.size()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(60);
}

void UIFileShredder::showEvent(QShowEvent* event)
{
    FileOpPanel::showEvent(event);
    if (m_shown_once || !RecycleBinService::is_supported())
        return;
    m_shown_once = true;
    QTimer::singleShot(0, this, [guard = QPointer<UIFileShredder>(this)] {
        if (guard)
            guard->refresh_recycle();
    });
}

void UIFileShredder::refresh_recycle()
{
    const RecycleBinService::Items items = m_bin.list_items();
    m_recycle_label->setText(qh::trn("Recycle Bin: %n item · {size}", nullptr, items.count,
                                     {{QStringLiteral("size"), purge_theme::human_size(items.bytes)}}));
}

void UIFileShredder::secure_empty()
{
    const RecycleBinService::Items items = m_bin.list_items();
    if (items.count == 0)
        return;
    if (!m_confirm || !m_confirm({qh::trn("Recycle Bin (%n item)", nullptr, items.count)}))
        return;
    m_bin.secure_empty();
}
