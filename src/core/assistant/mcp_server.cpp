/*
 * Runs the HTTP endpoint on its own thread and lets the owner start and stop it with blocking
 * calls. Starting builds the application on the caller's thread, hands it to the worker, then
 * polls an atomic flag until the worker listens, ends or runs out of time. The worker binds the
 * endpoint with two callbacks into the application and stays in its event loop until told to quit.
 * A failed bind comes back as text under a mutex and is thrown as McpStartError.
 */
#include "core/assistant/mcp_server.h"

#include "core/assistant/gui_bridge.h"
#include "core/assistant/http_endpoint_module_api.h"
#include "core/assistant/knowledge.h"
#include "core/assistant/mcp_app.h"
#include "core/document/case_document.h"
#include "core/runtime/engine_module.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

// Serves the endpoint until its event loop is told to exit.
class McpServerThread : public QThread
{
public:
    McpServerThread(std::unique_ptr<McpApp> app, QString host, quint16 port)
        : m_app(std::move(app)), m_host(std::move(host)), m_port(port)
    {
        setObjectName(QStringLiteral("McpServer"));
    }

    bool listening() const { return m_listening.load(); }
    // Locked because the worker writes the string while the starting thread may read it; empty
    // means no failure has been recorded.
    QString error() const
    {
        QMutexLocker guard(&m_error_lock);
        return m_error;
    }

protected:
    void run() override
    {
        // The application lives and ends on this thread, after its endpoint.
        const std::unique_ptr<McpApp> app = std::move(m_app);
        QString reason;
        const auto* api = engine_module::table<HttpEndpointModuleApi>(
            HTTP_ENDPOINT_MODULE_NAME, HTTP_ENDPOINT_MODULE_ENTRY, HTTP_ENDPOINT_MODULE_ABI, "HTTP endpoint", &reason);
        // Both callbacks hold a bare pointer to the application, which stays valid because locals
        // are destroyed in reverse order. Keep this declaration below `app`. A null table skips
        // `listen` and ends in the same failure branch.
        const std::unique_ptr<QObject> endpoint(
            api ? api->listen(
                      m_host, m_port, [serving = app.get()](const HttpCall& head) { return serving->screen(head); },
                      [serving = app.get()](const HttpCall& call) { return serving->handle(call); }, &reason)
                : nullptr);
        if (!endpoint) {
            QMutexLocker guard(&m_error_lock);
            m_error = reason;
            return;
        }
        m_listening.store(true);
        exec();
        m_listening.store(false);
    }

private:
    std::unique_ptr<McpApp> m_app;
    QString m_host;
    quint16 m_port;
    std::atomic<bool> m_listening{false};
    mutable QMutex m_error_lock;
    QString m_error;
};

McpServer::McpServer(std::shared_ptr<const GuiBridge> bridge, std::shared_ptr<const KnowledgeProvider> knowledge,
                     QString token, QString host, quint16 port)
    : m_bridge(std::move(bridge)),
      m_knowledge(std::move(knowledge)),
      m_token(std::move(token)),
      m_host(std::move(host)),
      m_port(port)
{
}

McpServer::~McpServer() { stop(); }

// Read when `start` builds the tools, so a later change does not reach a running server.
void McpServer::set_document(const CaseDocument* document) { m_document = document; }

QString McpServer::url() const
{
    return QStringLiteral("http://%1:%2%3").arg(m_host).arg(m_port).arg(QLatin1String(McpApp::ENDPOINT_PATH));
}

bool McpServer::is_listening() const { return m_thread && m_thread->listening(); }

void McpServer::start(int timeout_ms)
{
    if (m_thread)
        return;
    auto thread = std::make_unique<McpServerThread>(build_app(m_token, m_port, m_knowledge, m_bridge, m_document),
                                                    m_host, m_port);
    thread->start();
    QElapsedTimer clock;
    clock.start();
    // The isFinished test ends the wait early when the bind fails, instead of using up the whole
    // timeout.
    while (!thread->listening() && !thread->isFinished() && clock.elapsed() < timeout_ms)
        QThread::msleep(POLL_MS);
    if (thread->listening()) {
        // The member is set on success alone, so a failed start leaves it null and `start` can be
        // called again.
        m_thread = std::move(thread);
        return;
    }
    const QString where = QStringLiteral("%1:%2").arg(m_host).arg(m_port);
    thread->wait(100);
    const QString error = thread->error();
    // A thread that would begin listening later is ended now: no server runs
    // that the program does not know of.
    thread->quit();
    thread->wait(DEFAULT_TIMEOUT_MS);
    if (!error.isEmpty())
        throw McpStartError(QStringLiteral("MCP server failed to start on %1: %2").arg(where, error).toStdString());
    // Dividing by 1000.0 keeps fractions: 2500 ms reads as "2.5s".
    throw McpStartError(QStringLiteral("MCP server did not start listening on %1 within %2s")
                            .arg(where)
                            .arg(timeout_ms / 1000.0)
                            .toStdString());
}

void McpServer::stop(int timeout_ms)
{
    if (!m_thread)
        return;
    m_thread->quit();
    if (!m_thread->wait(timeout_ms)) {
        // Destroying a running thread would end the process; one that is
        // slow to leave its loop is let go and ends by itself.
        McpServerThread* late = m_thread.release();
        QObject::connect(late, &QThread::finished, late, &QObject::deleteLater);
        return;
    }
    m_thread.reset();
}
