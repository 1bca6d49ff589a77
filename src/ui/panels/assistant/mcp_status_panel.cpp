/*
 * Fills a small set of read-only widgets with the state of the assistant server. The constructor
 * builds the widgets once; after that refresh() alone writes their state, reached from the
 * constructor, each show, the service's running_changed signal and a press of the regenerate
 * button. The service is looked up anew each time, so nothing read from it is kept between
 * refreshes except whether the last token request failed.
 */
#include "ui/panels/assistant/mcp_status_panel.h"

#include "core/assistant/mcp_service.h"
#include "core/assistant/token_store.h"
#include "core/runtime/app_services.h"
#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Null when the record is null or holds no service, so callers need one check for both cases.
McpService* service_of(const AppServices* services) { return services ? services->mcp_service.data() : nullptr; }

} // namespace

McpStatusPanel::McpStatusPanel(const AppServices* services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("McpStatusPanel"));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("McpStatusLabel"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    const auto caption = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        return label;
    };
    layout->addWidget(caption(qh::tr("Claude Code command:")));
    m_command = new QLineEdit(this);
    m_command->setObjectName(QStringLiteral("McpCommandField"));
    m_command->setReadOnly(true);
    layout->addWidget(m_command);
    layout->addWidget(caption(qh::tr("Claude Desktop config:")));
    m_config = new QPlainTextEdit(this);
    m_config->setObjectName(QStringLiteral("McpDesktopConfigField"));
    m_config->setReadOnly(true);
    m_config->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_config);
    auto* row = new QHBoxLayout;
    m_regenerate = new QPushButton(qh::tr("Regenerate token"), this);
    m_regenerate->setObjectName(QStringLiteral("McpRegenerateTokenButton"));
    row->addWidget(m_regenerate);
    row->addStretch(1);
    layout->addLayout(row);
    m_caveat = new QLabel(this);
    m_caveat->setObjectName(QStringLiteral("McpCaveatLabel"));
    m_caveat->setWordWrap(true);
    layout->addWidget(m_caveat);
    layout->addStretch(1);
    connect(m_regenerate, &QPushButton::clicked, this, &McpStatusPanel::regenerate_token);
    // With no service in the record yet, nothing is connected; later calls of refresh() still look
    // it up.
    if (McpService* service = service_of(m_services))
        connect(service, &McpService::running_changed, this, &McpStatusPanel::refresh);
    refresh();
}

void McpStatusPanel::refresh()
{
    // While the server does not run, info stays empty, so the same lines below that fill the
    // fields also blank and disable them.
    McpService* service = service_of(m_services);
    const bool running = service && service->is_running();
    const McpConnectInfo info = running ? service->connect_info() : McpConnectInfo{};
    m_status->setText(running ? qh::tr("MCP server: connected")
                              : qh::tr("MCP server: not running (enable with QH_MCP=1 and restart QuillHarbor)"));
    m_command->setText(info.claude_code_cmd);
    // Setting the text leaves the cursor at its end; going back to 0 shows the start of a long
    // command.
    m_command->setCursorPosition(0);
    m_command->setEnabled(running);
    m_config->setPlainText(info.desktop_config);
    m_config->setEnabled(running);
    m_regenerate->setEnabled(running);
    if (!running)
        m_caveat->clear();
    else if (m_regenerate_failed)
        m_caveat->setText(qh::tr("A new token could not be written; the current token stays in use."));
    else
        m_caveat->setText(qh::tr("Regenerating creates a new token immediately, but the running server keeps using "
                                 "the old token until QuillHarbor is restarted."));
}

QString McpStatusPanel::connect_command_text() const
{
    McpService* service = service_of(m_services);
    return service && service->is_running() ? service->connect_info().claude_code_cmd : QString();
}

void McpStatusPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void McpStatusPanel::regenerate_token()
{
    // An empty result counts as failure. The flag lasts until the next press, so showing the panel
    // again repeats the matching caveat.
    m_regenerate_failed = assistant_token::regenerate_token().isEmpty();
    refresh();
}
