/*
 * Serves canned HTTP replies and remembers what was asked for. A new connection's bytes are
 * gathered until the request's headers are complete, then its path is looked up, one reply is sent
 * and the connection is closed. The mutex guards the replies and the records, so a test may set or
 * read them from another thread.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// A tile server on 127.0.0.1 for the tests: each path answers with a status
// and a body (or a redirect); everything else is 404. It lives on the thread
// that made it, whose event loop must run while a fetch waits.
class LocalTileServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // for a redirect
    };

    LocalTileServer()
    {
        // Port 0 lets the system pick a free port, which base() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool is_listening() const { return m_server.isListening(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // The path must match the request line exactly, leading slash and query included; a second
    // answer for it replaces the first.
    void answer(const QByteArray& path, Answer a)
    {
        QMutexLocker lock(&m_mutex);
        m_answers.insert(path, std::move(a));
    }
    QList<QByteArray> paths_asked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked;
    }
    QByteArray last_user_agent() const
    {
        QMutexLocker lock(&m_mutex);
        return m_user_agent;
    }

private:
    void serve(QTcpSocket* socket)
    {
        socket->setParent(this);
        // A request may arrive in several pieces, so the buffer is shared with the handler and
        // lasts between its calls.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            // "GET /1/2.png HTTP/1.1" splits into three parts, and part 1 is the path.
            const QByteArray path = request.value(1);
            Answer a{404, QByteArray("missing"), {}};
            {
                QMutexLocker lock(&m_mutex);
                m_asked.append(path);
                for (const QByteArray& line : lines)
                    if (line.toLower().startsWith("user-agent:"))
                        m_user_agent = line.mid(11).trimmed();
                a = m_answers.value(path, a);
            }
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
            if (!a.location.isEmpty())
                reply += "Location: " + a.location + "\r\n";
            reply += "Content-Type: image/png\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                "\r\nConnection: close\r\n\r\n" + a.body;
            socket->write(reply);
            // Closes only after the waiting bytes have been written.
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    mutable QMutex m_mutex;
    QHash<QByteArray, Answer> m_answers;
    QList<QByteArray> m_asked;
    QByteArray m_user_agent;
};
