// Qt's HTTP server side of the assistant endpoint, built as a module the
// program loads when the endpoint first starts listening.
#include "core/assistant/http_endpoint_module_api.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

#include <map>
#include <memory>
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
    explicit Endpoint(HttpHandler handle) : m_handle(std::move(handle)), m_link(std::make_shared<EndpointLink>())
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
        McpApp::Outcome outcome = m_handle(call);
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

    HttpHandler m_handle;
    std::shared_ptr<EndpointLink> m_link;
    std::map<quint64, Waiting> m_waiting;
    quint64 m_serial = 0;
};

QObject* listen_on(const QString& host, quint16 port, HttpHandler handle, QString* error)
{
    auto endpoint = std::make_unique<Endpoint>(std::move(handle));
    auto* tcp = new QTcpServer(endpoint.get());
    if (!tcp->listen(QHostAddress(host), port)) {
        if (error)
            *error = tcp->errorString();
        return nullptr;
    }
    endpoint->bind(tcp);
    return endpoint.release();
}

} // namespace

extern "C" Q_DECL_EXPORT const HttpEndpointModuleApi* qh_http_endpoint_module_api()
{
    static const HttpEndpointModuleApi api{HTTP_ENDPOINT_MODULE_ABI, &listen_on};
    return &api;
}
