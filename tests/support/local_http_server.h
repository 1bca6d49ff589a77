/*
 * Listens on a loopback port chosen by the system, parses requests by hand and answers them all
 * with the same body. The constructor starts the thread and returns once the port is known; from
 * then on sockets are handled only on that thread, through its event loop. The request list is
 * what both threads share, so a mutex guards it. The destructor ends the loop and joins the
 * thread.
 */
#pragma once

// A small HTTP server on 127.0.0.1 that runs on a thread of its own (so it
// answers while the test's thread blocks, waiting on a child process), keeps
// every request it got and answers each with the next status of its script
// (the last one repeating).

#include <QByteArray>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

class LocalHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };

    explicit LocalHttpServer(QList<int> statuses = {200}, QByteArray body = {})
        : m_statuses(std::move(statuses)), m_body(std::move(body))
    {
        std::atomic<bool> ready{false};
        m_thread = QThread::create([this, &ready] {
            // Created inside the thread, so the server and its sockets belong to it and their
            // signals run in its loop.
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            m_port = server.serverPort();
            QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
                while (QTcpSocket* socket = server.nextPendingConnection())
                    serve(socket);
            });
            // Set after the port is stored, so port() and url() are usable as soon as the
            // constructor returns.
            ready = true;
            QEventLoop loop;
            m_loop = &loop;
            loop.exec();
            m_loop = nullptr;
        });
        m_thread->start();
        while (!ready)
            QThread::msleep(1);
    }

    ~LocalHttpServer()
    {
        // Queued because the loop belongs to the other thread; the QThread may be deleted only
        // after wait() has seen it finish.
        QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        m_thread->wait();
        delete m_thread;
    }

    quint16 port() const { return m_port; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Returns a copy made under the lock, so a caller can walk it while more requests arrive.
    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    int count() const { return int(requests().size()); }

private:
    void serve(QTcpSocket* socket)
    {
        // Collects one connection's bytes across reads and is freed when the socket disconnects.
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // Without the header the body counts as empty. With the blank line at offset 50 and a
            // length of 20, nothing is answered before 74 bytes are in.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            int status = 200;
            {
                QMutexLocker lock(&m_mutex);
                // The index is the number of earlier requests: {503, 200} gives 503, then 200 from
                // there on. An empty script gives index -1, hence the default 200.
                status = m_statuses.value(qMin(m_requests.size(), m_statuses.size() - 1), 200);
                // Recorded before the reply is written, so a client holding its answer finds its
                // request in the list.
                m_requests.append(request);
            }
            socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                          m_body);
            // Closes only after the pending reply bytes are written.
            socket->disconnectFromHost();
        });
    }

    QList<int> m_statuses;
    QByteArray m_body;
    QThread* m_thread = nullptr;
    QEventLoop* m_loop = nullptr;
    std::atomic<quint16> m_port{0};
    mutable QMutex m_mutex;
    QList<Request> m_requests;
};
