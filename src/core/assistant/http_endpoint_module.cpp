// The assistant endpoint's sockets, built as a module the program loads when
// the endpoint first starts listening. A small HTTP/1.1 reader of its own:
// the head of each request is screened before a byte of its body is read,
// so a client without the token costs a few kilobytes and seconds at most.
#include "core/assistant/http_endpoint_module_api.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <utility>

#if defined(Q_OS_WIN)
#include <winsock2.h>
#else
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

namespace {

using namespace http_limits;

// What a socket buffers for us before we read it; past it Qt stops reading
// and the client's sends wait in the kernel.
constexpr qint64 SOCKET_READ_BUFFER = 64 * 1024;
constexpr int MAX_HEADERS = 64;
// Connections the kernel queues for us between two turns of the loop: past
// a full queue it drops them (and completes handshakes we never see), so a
// burst of strangers would keep a client out.
constexpr int LISTEN_BACKLOG = 1024;
// A failed accept (no descriptor left) is tried again after this.
constexpr int ACCEPT_RETRY_MS = 500;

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

QByteArray reason_phrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 421:
        return "Misdirected Request";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// HttpCall::header lives on the program's side of the boundary.
QByteArray header_of(const HttpCall& call, const char* name)
{
    for (const auto& [key, value] : call.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Bytes the kernel holds for the socket that Qt has not read yet.
qint64 waiting_in_kernel(const QTcpSocket& socket)
{
#if defined(Q_OS_WIN)
    u_long count = 0;
    return ::ioctlsocket(SOCKET(socket.socketDescriptor()), FIONREAD, &count) == 0 ? qint64(count) : 0;
#else
    int count = 0;
    return ::ioctl(int(socket.socketDescriptor()), FIONREAD, &count) == 0 ? qint64(count) : 0;
#endif
}

// Ends the stream towards the client after what was written, the socket
// still open to read: closing a socket that holds unread bytes resets the
// connection, and a reset throws away a reply the client has not read yet.
void end_writing(const QTcpSocket& socket)
{
#if defined(Q_OS_WIN)
    ::shutdown(SOCKET(socket.socketDescriptor()), SD_SEND);
#else
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
#endif
}

HttpReply plain(int status, const char* text)
{
    return HttpReply{status, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArray(text), {}};
}

HttpReply busy()
{
    HttpReply reply = plain(503, "Busy: try again shortly");
    reply.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number(RETRY_AFTER_SECONDS)});
    return reply;
}

QByteArray wire_reply(const HttpReply& reply, bool close_after)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason_phrase(reply.status) + "\r\n";
    if (!reply.content_type.isEmpty())
        out += "Content-Type: " + reply.content_type + "\r\n";
    for (const auto& [key, value] : reply.headers)
        out += key + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (close_after)
        out += "Connection: close\r\n";
    return out + "\r\n" + reply.body;
}

// Where a connection stands in its current request.
enum class Stage {
    Idle, // between requests: nothing of the next one yet
    Head, // part of a head
    Body, // head admitted, body arriving
    Answering, // the whole request handed over, its answer awaited
    Closing, // last answer written, closing
};

struct Connection
{
    QTcpSocket* socket = nullptr;
    QTimer deadline;
    Stage stage = Stage::Idle;
    QByteArray pending; // read, not yet taken by a request
    HttpCall call;
    qint64 body_length = 0;
    bool close_after = false;
    quint64 idle_since = 0; // order of becoming idle, for eviction
    // Admitted with a body of which nothing came yet: the time the whole
    // request still has once the first byte comes.
    std::optional<int> parked_left_ms;
};

class Endpoint;

// Lets a worker post its answer only while the endpoint lives.
struct EndpointLink
{
    std::mutex lock;
    Endpoint* endpoint = nullptr;
};

class Endpoint : public QObject
{
public:
    Endpoint(HttpScreen screen, HttpHandler handle)
        : m_screen(std::move(screen)), m_handle(std::move(handle)), m_link(std::make_shared<EndpointLink>())
    {
        m_link->endpoint = this;
        connect(&m_server, &QTcpServer::newConnection, this, &Endpoint::accept_pending);
        // Qt stops accepting after a failed accept (no descriptor left);
        // connections ending meanwhile make room again.
        connect(&m_server, &QTcpServer::acceptError, this,
                [this] { QTimer::singleShot(ACCEPT_RETRY_MS, this, [this] { m_server.resumeAccepting(); }); });
    }

    ~Endpoint() override
    {
        {
            std::lock_guard guard(m_link->lock);
            m_link->endpoint = nullptr;
        }
        for (auto& [id, connection] : m_connections) {
            connection->socket->disconnect(this);
            connection->socket->abort();
            delete connection->socket;
        }
    }

    bool listen(const QString& host, quint16 port, QString* error)
    {
        m_server.setListenBacklogSize(LISTEN_BACKLOG);
        if (m_server.listen(QHostAddress(host), port))
            return true;
        if (error)
            *error = m_server.errorString();
        return false;
    }

    void finish(quint64 id, const HttpReply& reply)
    {
        Connection* c = find(id);
        if (!c || c->stage != Stage::Answering)
            return;
        respond(id, *c, reply);
        take(id);
    }

private:
    Connection* find(quint64 id)
    {
        const auto it = m_connections.find(id);
        return it == m_connections.end() ? nullptr : it->second.get();
    }

    void accept_pending()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            if (int(m_connections.size()) >= MAX_CONNECTIONS && !evict_one()) {
                turn_away(socket);
                continue;
            }
            open(socket);
        }
    }

    // Every slot holds an admitted request: the client is told so and when
    // to come back, and the socket goes once that is written (a client that
    // does not read it is cut off soon after).
    void turn_away(QTcpSocket* socket)
    {
        socket->setParent(nullptr);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(wire_reply(busy(), true));
        socket->flush();
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState) {
            // The reply is out: the stream ends after it, and the socket
            // closes once nothing the client sent is left unread, so that no
            // reset overtakes the reply (a connection turned away before its
            // head was read still holds that head).
            end_writing(*socket);
            auto close_once_read = [socket] {
                socket->readAll();
                if (waiting_in_kernel(*socket) == 0)
                    socket->abort();
            };
            connect(socket, &QTcpSocket::readyRead, socket, close_once_read);
            close_once_read();
        } else {
            socket->disconnectFromHost();
        }
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            socket->deleteLater();
            return;
        }
        QTimer::singleShot(RETRY_AFTER_SECONDS * 1000, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }

    // Admitted requests whose body has not begun to arrive.
    int parked_bodies() const
    {
        int parked = 0;
        for (const auto& [id, c] : m_connections)
            parked += c->parked_left_ms ? 1 : 0;
        return parked;
    }

    // Ends one connection that holds no admitted request: one already
    // answered and closing, else a silent one, else one with part of a head
    // or its head not read yet; the oldest of its kind. A client that has
    // sent its request is thus the last to go, however fast strangers
    // connect after it. False when every one is in an admitted request.
    bool evict_one()
    {
        quint64 victim = 0;
        std::pair<int, quint64> lowest;
        for (const auto& [id, c] : m_connections) {
            int rank = 0;
            if (c->stage == Stage::Closing)
                rank = 0;
            else if (c->stage == Stage::Idle && c->pending.isEmpty() && waiting_in_kernel(*c->socket) == 0)
                rank = 1;
            else if (c->stage == Stage::Idle || c->stage == Stage::Head)
                rank = 2;
            else
                continue;
            const std::pair<int, quint64> order{rank, c->idle_since};
            if (victim == 0 || order < lowest) {
                victim = id;
                lowest = order;
            }
        }
        if (victim == 0)
            return false;
        // One that had not been answered is told to come back.
        drop(victim, lowest.first > 0);
        return true;
    }

    void open(QTcpSocket* socket)
    {
        const quint64 id = ++m_next_id;
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        socket->setParent(nullptr);
        socket->setReadBufferSize(SOCKET_READ_BUFFER);
        c->deadline.setSingleShot(true);
        connect(&c->deadline, &QTimer::timeout, this, [this, id] { drop(id); });
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { take(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { drop(id); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { drop(id); });
        m_connections.emplace(id, std::move(c));
        become_idle(*find(id));
        take(id);
    }

    void become_idle(Connection& c)
    {
        c.stage = Stage::Idle;
        c.call = HttpCall{};
        c.body_length = 0;
        c.parked_left_ms.reset();
        c.idle_since = ++m_idle_order;
        c.deadline.start(REQUEST_TIMEOUT_MS);
    }

    void drop(quint64 id, bool tell_busy = false)
    {
        const auto it = m_connections.find(id);
        if (it == m_connections.end())
            return;
        std::shared_ptr<Connection> c = std::move(it->second);
        m_connections.erase(it);
        c->deadline.stop();
        c->socket->disconnect(this);
        if (tell_busy && c->socket->state() == QAbstractSocket::ConnectedState) {
            turn_away(c->socket);
        } else {
            if (c->socket->state() != QAbstractSocket::UnconnectedState)
                c->socket->abort();
            c->socket->deleteLater();
        }
        // Its deadline may be what is calling: the connection goes once
        // that call has returned.
        QMetaObject::invokeMethod(
            this, [c] {}, Qt::QueuedConnection);
    }

    // Reads what the current request still needs, never more: the rest
    // stays in the socket until the request before it is answered.
    void take(quint64 id)
    {
        for (;;) {
            Connection* c = find(id);
            if (!c)
                return;
            if (c->stage == Stage::Idle || c->stage == Stage::Head) {
                // Empty lines before a request line are allowed and ignored.
                while (c->pending.startsWith("\r\n"))
                    c->pending.remove(0, 2);
                const qsizetype end = c->pending.indexOf("\r\n\r\n");
                if (end >= 0) {
                    admit(id, *c, end);
                    continue;
                }
                if (c->pending.size() > MAX_HEAD_BYTES) {
                    refuse(id, *c, plain(431, "Request Header Fields Too Large"));
                    return;
                }
                const QByteArray more = c->socket->read(MAX_HEAD_BYTES + 4 - c->pending.size());
                if (more.isEmpty())
                    return;
                c->pending += more;
                c->stage = Stage::Head;
                continue;
            }
            if (c->stage != Stage::Body)
                return;
            const qint64 missing = c->body_length - c->call.body.size();
            if (missing == 0) {
                dispatch(id, *c);
                continue;
            }
            if (!c->pending.isEmpty()) {
                c->call.body += c->pending.left(missing);
                c->pending.remove(0, std::min<qint64>(missing, c->pending.size()));
                unpark(*c);
                continue;
            }
            const QByteArray more = c->socket->read(missing);
            if (more.isEmpty())
                return;
            c->call.body += more;
            unpark(*c);
        }
    }

    // The body began: the request has what was left of its own time.
    static void unpark(Connection& c)
    {
        if (!c.parked_left_ms)
            return;
        c.deadline.start(std::max(*c.parked_left_ms, 1));
        c.parked_left_ms.reset();
    }

    // The head in `pending` up to `end`: parsed, screened and framed before
    // any of the body is read.
    void admit(quint64 id, Connection& c, qsizetype end)
    {
        const QByteArray head = c.pending.left(end);
        c.pending.remove(0, end + 4);
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray& line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        const QList<QByteArray> start = lines.takeFirst().split(' ');
        if (start.size() != 3 || start.at(0).isEmpty() || !start.at(1).startsWith('/') ||
            (start.at(2) != "HTTP/1.1" && start.at(2) != "HTTP/1.0")) {
            refuse(id, c, plain(400, "Bad Request"));
            return;
        }
        if (lines.size() > MAX_HEADERS) {
            refuse(id, c, plain(431, "Request Header Fields Too Large"));
            return;
        }
        HttpCall call;
        call.method = start.at(0);
        call.path = QUrl::fromEncoded(start.at(1)).path();
        for (const QByteArray& line : lines) {
            const qsizetype colon = line.indexOf(':');
            // A folded or nameless line, or a space before the colon, could
            // be read one way here and another way by a proxy: refused.
            if (colon <= 0 || line.left(colon).contains(' ') || line.left(colon).contains('\t')) {
                refuse(id, c, plain(400, "Bad Request"));
                return;
            }
            call.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        if (std::optional<HttpReply> refused = m_screen(call)) {
            refuse(id, c, *refused);
            return;
        }
        qint64 length = 0;
        bool length_seen = false;
        for (const auto& [name, value] : call.headers) {
            if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
                refuse(id, c, plain(501, "Transfer-Encoding is not supported"));
                return;
            }
            if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
                continue;
            bool number = !value.isEmpty();
            for (const char ch : value)
                number = number && ch >= '0' && ch <= '9';
            const qint64 parsed = number && value.size() <= 18 ? value.toLongLong() : -1;
            if (parsed < 0 || (length_seen && parsed != length)) {
                refuse(id, c, plain(400, "Bad Content-Length"));
                return;
            }
            length = parsed;
            length_seen = true;
        }
        if (length > MAX_BODY_BYTES) {
            refuse(id, c, plain(413, "Content Too Large"));
            return;
        }
        // A body announced and not begun holds a slot: only so many may
        // wait at once, and each only briefly.
        const bool parked = length > 0 && c.pending.isEmpty() && waiting_in_kernel(*c.socket) == 0;
        if (parked && parked_bodies() >= MAX_PARKED_BODIES) {
            refuse(id, c, busy());
            return;
        }
        const QByteArray connection = header_of(call, "Connection").toLower();
        c.close_after = start.at(2) == "HTTP/1.0" || connection.contains("close");
        if (length > 0 && header_of(call, "Expect").toLower() == "100-continue")
            c.socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        c.call = std::move(call);
        c.body_length = length;
        c.stage = Stage::Body;
        if (parked) {
            const int left = c.deadline.isActive() ? c.deadline.remainingTime() : REQUEST_TIMEOUT_MS;
            c.parked_left_ms = left;
            c.deadline.start(std::min(left, FIRST_BODY_BYTE_MS));
        }
    }

    void dispatch(quint64 id, Connection& c)
    {
        c.stage = Stage::Answering;
        c.deadline.stop();
        McpApp::Outcome outcome = m_handle(c.call);
        if (outcome.now) {
            respond(id, c, *outcome.now);
            return;
        }
        std::shared_ptr<EndpointLink> link = m_link;
        gui_call_pool().start([link, id, job = std::move(outcome.later)] {
            const HttpReply reply = job();
            std::lock_guard guard(link->lock);
            if (Endpoint* endpoint = link->endpoint)
                QMetaObject::invokeMethod(
                    endpoint, [endpoint, id, reply] { endpoint->finish(id, reply); }, Qt::QueuedConnection);
        });
    }

    // Answers and closes without reading another byte: what the client sent
    // beyond the head is never looked at.
    void refuse(quint64 id, Connection& c, const HttpReply& reply)
    {
        c.close_after = true;
        respond(id, c, reply);
    }

    void respond(quint64, Connection& c, const HttpReply& reply)
    {
        c.socket->write(wire_reply(reply, c.close_after));
        if (!c.close_after) {
            become_idle(c);
            return;
        }
        // Closed once written; a client that does not read its answer is
        // cut off by the deadline.
        c.stage = Stage::Closing;
        c.pending.clear();
        c.deadline.start(REQUEST_TIMEOUT_MS);
        c.socket->disconnectFromHost();
    }

    HttpScreen m_screen;
    HttpHandler m_handle;
    std::shared_ptr<EndpointLink> m_link;
    QTcpServer m_server;
    std::map<quint64, std::unique_ptr<Connection>> m_connections;
    quint64 m_next_id = 0;
    quint64 m_idle_order = 0;
};

QObject* listen_on(const QString& host, quint16 port, HttpScreen screen, HttpHandler handle, QString* error)
{
    auto endpoint = std::make_unique<Endpoint>(std::move(screen), std::move(handle));
    if (!endpoint->listen(host, port, error))
        return nullptr;
    return endpoint.release();
}

} // namespace

extern "C" Q_DECL_EXPORT const HttpEndpointModuleApi* qh_http_endpoint_module_api()
{
    static const HttpEndpointModuleApi api{HTTP_ENDPOINT_MODULE_ABI, &listen_on};
    return &api;
}
