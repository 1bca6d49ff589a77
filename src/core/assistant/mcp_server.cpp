#include "core/assistant/mcp_server.h"

#include "core/assistant/gui_bridge.h"
#include "core/assistant/knowledge.h"
#include "core/assistant/mcp_app.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>

#include <map>
#include <mutex>

namespace {

// Worker threads for GUI tool calls, each blocked in one bridge call at most
// as long as its time-out. Never destroyed: a call still waiting at
// shutdown must not hold up the server thread's end.
QThreadPool& gui_call_pool()
{
    static auto* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        p->setObjectName(QStringLiteral("McpServerWorkers"));
        return p;
    }();
    return *pool;
}

QByteArray method_name(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

class Endpoint;

// Lets a worker post its answer only while the endpoint lives.
struct EndpointLink
{
    std::mutex lock;
    Endpoint* endpoint = nullptr;
};

class Endpoint : public QAbstractHttpServer
{
public:
    explicit Endpoint(std::unique_ptr<McpApp> app) : m_app(std::move(app)), m_link(std::make_shared<EndpointLink>())
    {
        m_link->endpoint = this;
    }

    ~Endpoint() override
    {
        std::lock_guard guard(m_link->lock);
        m_link->endpoint = nullptr;
    }

    void finish(quint64 serial, const HttpReply& reply)
    {
        const auto it = m_waiting.find(serial);
        if (it == m_waiting.end())
            return;
        Waiting waiting = std::move(it->second);
        m_waiting.erase(it);
        if (waiting.socket)
            send(waiting.responder, reply);
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        HttpCall call{method_name(request.method()), request.url().path(), request.headers(), request.body()};
        McpApp::Outcome outcome = m_app->handle(call);
        QHttpServerResponder responder = makeResponder(request, socket);
        if (outcome.now) {
            send(responder, *outcome.now);
            return true;
        }
        const quint64 serial = ++m_serial;
        m_waiting.emplace(serial, Waiting{std::move(responder), QPointer<QTcpSocket>(socket)});
        std::shared_ptr<EndpointLink> link = m_link;
        gui_call_pool().start([link, serial, job = std::move(outcome.later)] {
            const HttpReply reply = job();
            std::lock_guard guard(link->lock);
            if (Endpoint* endpoint = link->endpoint)
                QMetaObject::invokeMethod(
                    endpoint, [endpoint, serial, reply] { endpoint->finish(serial, reply); }, Qt::QueuedConnection);
        });
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    struct Waiting
    {
        QHttpServerResponder responder;
        QPointer<QTcpSocket> socket;
    };

    static void send(QHttpServerResponder& responder, const HttpReply& reply)
    {
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        if (!reply.content_type.isEmpty())
            responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.content_type);
        for (const auto& [key, value] : reply.headers)
            responder.writeHeader(key, value);
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
    }

    std::unique_ptr<McpApp> m_app;
    std::shared_ptr<EndpointLink> m_link;
    std::map<quint64, Waiting> m_waiting;
    quint64 m_serial = 0;
};

} // namespace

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
    QString error() const
    {
        QMutexLocker guard(&m_error_lock);
        return m_error;
    }

protected:
    void run() override
    {
        Endpoint endpoint(std::move(m_app));
        auto* tcp = new QTcpServer(&endpoint);
        if (!tcp->listen(QHostAddress(m_host), m_port)) {
            QMutexLocker guard(&m_error_lock);
            m_error = tcp->errorString();
            return;
        }
        endpoint.bind(tcp);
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

QString McpServer::url() const
{
    return QStringLiteral("http://%1:%2%3").arg(m_host).arg(m_port).arg(QLatin1String(McpApp::ENDPOINT_PATH));
}

bool McpServer::is_listening() const { return m_thread && m_thread->listening(); }

void McpServer::start(int timeout_ms)
{
    if (m_thread)
        return;
    auto thread = std::make_unique<McpServerThread>(build_app(m_token, m_port, m_knowledge, m_bridge), m_host, m_port);
    thread->start();
    QElapsedTimer clock;
    clock.start();
    while (!thread->listening() && !thread->isFinished() && clock.elapsed() < timeout_ms)
        QThread::msleep(POLL_MS);
    if (thread->listening()) {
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
