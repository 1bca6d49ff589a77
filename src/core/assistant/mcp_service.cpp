/*
 * Keeps at most one assistant server and produces the texts a client needs to connect to it. A
 * held server means a successful start, so that pointer alone decides whether starting, stopping
 * and the connection details have anything to do. The running signal is sent only when that state
 * changes.
 */
#include "core/assistant/mcp_service.h"

#include "core/assistant/gui_bridge.h"
#include "core/assistant/knowledge.h"
#include "core/assistant/mcp_server.h"
#include "core/assistant/token_store.h"
#include "core/document/case_document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <stdexcept>

McpService::McpService(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("McpService")); }

// Emits running_changed(false) during destruction if a server is still held.
McpService::~McpService() { stop(); }

void McpService::set_document(const CaseDocument* document) { m_document = document; }

void McpService::start(quint16 port)
{
    if (m_server)
        return;
    const QString token = assistant_token::get_or_create_token();
    if (token.isEmpty())
        throw std::runtime_error("MCP server not started: the token file could not be written");
    auto bridge = std::make_shared<const GuiBridge>();
    auto knowledge = std::make_shared<const OnDiskKnowledge>();
    auto server = std::make_unique<McpServer>(bridge, knowledge, token, QString::fromLatin1(McpServer::DEFAULT_HOST),
                                              port);
    server->set_document(m_document);
    server->start();
    // Reached only if `start` did not throw; otherwise the local server is destroyed, nothing is
    // stored and no signal goes out.
    m_server = std::move(server);
    emit running_changed(true);
}

void McpService::stop()
{
    if (!m_server)
        return;
    m_server->stop();
    m_server.reset();
    emit running_changed(false);
}

QString McpService::claude_code_command(const QString& url, const QString& token)
{
    // The two-argument form fills both places in one pass, so a "%" sequence inside the url is not
    // taken for a place marker.
    return QStringLiteral("claude mcp add --transport http quillharbor %1 --header \"Authorization: Bearer %2\"")
        .arg(url, token);
}

QString McpService::desktop_config_text(const QString& url, const QString& token)
{
    const QJsonObject config{
        {QStringLiteral("mcpServers"),
         QJsonObject{{QStringLiteral("quillharbor"),
                      QJsonObject{{QStringLiteral("command"), QStringLiteral("npx")},
                                  {QStringLiteral("args"),
                                   QJsonArray{QStringLiteral("mcp-remote"), url, QStringLiteral("--header"),
                                              QStringLiteral("Authorization: Bearer ") + token}}}}}}};
    // Qt indents by four; the configuration reads with two.
    const QStringList lines =
        QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Indented)).split(QLatin1Char('\n'));
    QStringList out;
    for (const QString& line : lines) {
        // The indented JSON ends with a newline, which splits into an empty last entry; dropping
        // it leaves the text without a trailing newline.
        if (line.isEmpty())
            continue;
        qsizetype indent = 0;
        while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
            ++indent;
        // Only leading spaces are halved, so 8 become 4 while those inside "Authorization: Bearer
        // " stay.
        out.append(QString(indent / 2, QLatin1Char(' ')) + line.mid(indent));
    }
    return out.join(QLatin1Char('\n'));
}

McpConnectInfo McpService::connect_info() const
{
    // Without a server every field keeps its default value.
    if (!m_server)
        return {};
    const QString url = m_server->url();
    const QString token = m_server->token();
    return {url, token, claude_code_command(url, token), desktop_config_text(url, token)};
}
