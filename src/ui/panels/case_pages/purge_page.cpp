#include "ui/panels/case_pages/purge_page.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/translation.h"
#include "ui/panels/file_tools/purge_theme.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/start_screen_look.h"
#include "ui/widgets/start_screen/start_screen_palette.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.case_pages.purge_page"));

QStringList non_empty(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths)
        if (!path.isEmpty())
            kept << path;
    return kept;
}

QLabel* muted_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    start_screen::set_sheet(label,
                            QStringLiteral("color: %1; font-size: 11px;").arg(QLatin1String(start_screen::TEXT_MUTED)));
    return label;
}

} // namespace

QString PurgePage::purge_question(const QString& project_file_name)
{
    return qh::tr("Permanently shred and remove this case?\n{name}\nThis cannot be undone.",
                  {{QStringLiteral("name"), project_file_name}});
}

PurgePage::PurgePage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->setSpacing(0);
    layout->addWidget(new start_screen::PanelHeader(QStringLiteral("purge"), qh::tr("PURGE"), this));
    layout->addSpacing(16);
    layout->addWidget(muted_label(qh::tr("Select a case to permanently shred and remove."), this));
    layout->addSpacing(8);

    m_list = new QListWidget(this);
    start_screen::set_sheet(
        m_list,
        QStringLiteral("QListWidget { background: %1; border: none; outline: none; color: %2; font-size: 12px; }"
                       "QListWidget::item { padding: 8px 10px; border-bottom: 1px solid %3; }"
                       "QListWidget::item:hover { background: %4; }"
                       "QListWidget::item:selected { background: %5; }")
            .arg(QLatin1String(start_screen::LIST_BG), QLatin1String(start_screen::TEXT),
                 QLatin1String(start_screen::DIVIDER), QLatin1String(start_screen::LIST_HOVER),
                 QLatin1String(start_screen::LIST_SEL)));
    layout->addWidget(m_list, 1);
    layout->addSpacing(10);

    // A lone "&" would be taken as a mnemonic and vanish from the label.
    m_purge_btn = new QPushButton(qh::tr("Shred & Remove Case").replace(QLatin1Char('&'), QStringLiteral("&&")), this);
    m_purge_btn->setCursor(Qt::PointingHandCursor);
    start_screen::set_sheet(
        m_purge_btn,
        QStringLiteral(
            "QPushButton { background: #B71C1C; color: white; font-size: 12px; font-weight: 600; border: none;"
            " border-radius: 4px; padding: 7px 20px; }"
            "QPushButton:hover { background: #c62828; }"
            "QPushButton:pressed { background: #8e0000; }"));
    layout->addWidget(m_purge_btn, 0, Qt::AlignLeft);
    layout->addSpacing(20);
    layout->addWidget(muted_label(qh::tr("Or shred / scrub loose files (outside any case):"), this));
    layout->addSpacing(6);

    auto* row = new QHBoxLayout();
    m_shred_btn = new QPushButton(qh::tr("Shred Files…"), this);
    m_shred_btn->setCursor(Qt::PointingHandCursor);
    start_screen::set_sheet(m_shred_btn, purge_theme::SHRED);
    m_scrub_btn = new QPushButton(qh::tr("Scrub Files…"), this);
    m_scrub_btn->setCursor(Qt::PointingHandCursor);
    start_screen::set_sheet(m_scrub_btn, purge_theme::SCRUB);
    row->addWidget(m_shred_btn, 1);
    row->addWidget(m_scrub_btn, 1);
    layout->addLayout(row);

    m_purge_confirm = [this](const QString& name) {
        return QMessageBox::warning(this, qh::tr("Purge case"), purge_question(name),
                                    QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
    };
    m_scrub_confirm = [this](int n) {
        return QMessageBox::question(this, qh::tr("Scrub files"), qh::trn("Strip metadata from %n file?", nullptr, n),
                                     QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
    };
    m_notice = [this](const QString& title, const QString& text) { QMessageBox::information(this, title, text); };

    connect(m_purge_btn, &QPushButton::clicked, this, [this] { on_purge_clicked(); });
    connect(m_shred_btn, &QPushButton::clicked, this, [this] { pick_and(true); });
    connect(m_scrub_btn, &QPushButton::clicked, this, [this] { pick_and(false); });
    update_tool_buttons();
}

void PurgePage::populate(const Items& items)
{
    m_items = items;
    m_list->clear();
    for (const auto& item : m_items)
        m_list->addItem(item.first);
}

void PurgePage::set_shredder(ShredConfirm confirm, FileAction shred)
{
    m_shred_confirm = std::move(confirm);
    m_shred = std::move(shred);
    update_tool_buttons();
}

void PurgePage::set_scrubber(ScrubAction scrub)
{
    m_scrub = std::move(scrub);
    update_tool_buttons();
}

void PurgePage::update_tool_buttons()
{
    const QString later = qh::tr("Not available yet: arrives with the file tools.");
    m_shred_btn->setEnabled(shredding_available());
    m_shred_btn->setToolTip(shredding_available() ? QString() : later);
    m_scrub_btn->setEnabled(scrubbing_available());
    m_scrub_btn->setToolTip(scrubbing_available() ? QString() : later);
}

void PurgePage::not_available()
{
    if (m_notice)
        m_notice(qh::tr("Not available yet"),
                 qh::tr("Shredding and scrubbing arrive with the file tools. Nothing was changed."));
}

void PurgePage::on_purge_clicked()
{
    try {
        const int row = m_list->currentRow();
        if (row < 0 || row >= m_items.size())
            return;
        const QString path = m_items.at(row).second;
        if (path.isEmpty())
            return;
        if (m_case_check) {
            const QString reason = m_case_check(path);
            if (!reason.isEmpty()) {
                logger.warning(QStringLiteral("purge refused (%1): %2").arg(reason, redact_path(path)));
                if (m_notice)
                    m_notice(qh::tr("Purge case"),
                             qh::tr("This folder is not a case made by QuillHarbor, or it is reached through a link. "
                                    "Nothing was removed."));
                return;
            }
        }
        if (!m_purge_confirm || !m_purge_confirm(QFileInfo(path).fileName()))
            return;
        emit purge_requested(path);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("purge request failed: ") + redact_text(QString::fromUtf8(error.what())));
    }
}

void PurgePage::pick_and(bool shred)
{
    try {
        const QStringList files = QFileDialog::getOpenFileNames(this, qh::tr("Select files"));
        if (shred)
            shred_os_files(files);
        else
            scrub_os_files(files);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("loose files failed: ") + redact_text(QString::fromUtf8(error.what())));
    }
}

void PurgePage::shred_os_files(const QStringList& paths)
{
    const QStringList files = non_empty(paths);
    if (files.isEmpty())
        return;
    if (!shredding_available()) {
        not_available();
        return;
    }
    try {
        if (m_shred_confirm(files))
            m_shred(files);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("shredding failed: ") + redact_text(QString::fromUtf8(error.what())));
    }
}

void PurgePage::scrub_os_files(const QStringList& paths, bool deep)
{
    const QStringList files = non_empty(paths);
    if (files.isEmpty())
        return;
    if (!scrubbing_available()) {
        not_available();
        return;
    }
    try {
        if (m_scrub_confirm && m_scrub_confirm(static_cast<int>(files.size())))
            m_scrub(files, deep);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("scrubbing failed: ") + redact_text(QString::fromUtf8(error.what())));
    }
}
