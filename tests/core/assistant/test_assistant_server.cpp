/*
 * Runs the assistant's HTTP endpoint on a loopback port and talks to it over raw sockets, from the
 * token and host checks to sessions, tools, limits and restarts. The fixture starts a server over
 * one small document. Most tests then open a session with initialize and send its id with later
 * requests. GUI tools are answered on the test's own thread, so helpers used there must keep the
 * event loop running, while overlapping clients block in threads of their own. Other tests hold
 * back bytes or connections to check deadlines and limits.
 */
#include "core/assistant/gui_bridge.h"
#include "core/assistant/http_endpoint_module_api.h"
#include "core/assistant/knowledge.h"
#include "core/assistant/mcp_server.h"

#include "socket_flood.h"
#include "wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString TOKEN = QStringLiteral("T0ken-of_fortythree-characters-abcdefghijk");

// Port 0 lets the system choose. The probe closes as the function returns, which leaves the number
// for the server to bind.
quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A default Response, with status 0, means that no whole answer arrived in time.
struct Response
{
    int status = 0;
    QByteArray head;
    QByteArray body;

    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            // Header names are compared without regard to case. The status line has no colon and
            // is passed over, and trimming removes the carriage return that splitting at line
            // feeds leaves behind.
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    // A body that is not JSON gives an empty object, so chained lookups end in empty values and
    // the comparison fails cleanly.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// One request on its own connection, written byte for byte so that every
// header is what the test says; the event loop runs while it waits, so GUI
// tool calls can be answered.
Response send(quint16 port, const QByteArray& method, const QByteArray& path, const QList<QByteArray>& headers,
              const QByteArray& body = {})
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\n";
    for (const QByteArray& h : headers)
        request += h + "\r\n";
    // The length is sent even when the body is empty, so the server knows where the request ends.
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);
    QByteArray data;
    Response r;
    const bool whole = QTest::qWaitFor(
        [&] {
            // Runs again and again until the answer is whole, so what has arrived is kept in data
            // between the passes.
            data += socket.readAll();
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end < 0)
                return false;
            r.head = data.left(end);
            // An answer without this header counts as having no body, since the missing value
            // converts to 0.
            const int length = r.header("Content-Length").toInt();
            // The 4 is the length of the blank line that ends the head.
            if (data.size() - end - 4 < length)
                return false;
            r.body = data.mid(end + 4, length);
            return true;
        },
        10000);
    if (!whole)
        return {};
    // The code is the second word of the first line, as in "HTTP/1.1 200 OK". A malformed line
    // gives 0.
    const QList<QByteArray> status_line = r.head.split('\r').value(0).split(' ');
    r.status = status_line.value(1).toInt();
    return r;
}

// One POST from a thread of its own, without an event loop, written the
// moment the connection stands: an assistant program whose requests
// overlap.
Response blocking_post(quint16 port, const QByteArray& session, const QJsonObject& message)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nAuthorization: Bearer " + TOKEN.toUtf8() + "\r\nContent-Type: application/json\r\n";
    if (!session.isEmpty())
        request += "Mcp-Session-Id: " + session + "\r\n";
    socket.write(request + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray data;
    // Blocks this thread alone and runs no event loop. A timeout, or a connection closed before
    // the answer is whole, ends the loop and returns an empty Response.
    while (socket.waitForReadyRead(10000)) {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        Response r;
        r.head = data.left(end);
        const int length = r.header("Content-Length").toInt();
        if (data.size() - end - 4 < length)
            continue;
        r.body = data.mid(end + 4, length);
        r.status = r.head.split(' ').value(1).toInt();
        return r;
    }
    return {};
}

// A failed request gives an empty object here. Callers read isError with true as the default, so
// that counts as an error too.
QJsonObject blocking_call(quint16 port, const QByteArray& session, const QString& tool, const QJsonObject& arguments)
{
    return blocking_post(port, session,
                         QJsonObject{{"jsonrpc", "2.0"},
                                     {"id", 9},
                                     {"method", "tools/call"},
                                     {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}}})
        .json()
        .value("result")
        .toObject();
}

// Each test gets its own server, port and document folder. The folder is declared before the
// server and so outlives it.
class Endpoint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid());
        QFile guide(docs.filePath(QStringLiteral("projector.md")));
        ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
        // The only document. Its file name makes it "projector", the id that the document tools
        // are asked for.
        guide.write("Press F5 to show the projector.");
        guide.close();
        port = free_port();
        server = std::make_unique<McpServer>(std::make_shared<const GuiBridge>(),
                                             std::make_shared<const OnDiskKnowledge>(QStringList{docs.path()}), TOKEN,
                                             QStringLiteral("127.0.0.1"), port);
        server->start();
    }

    QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(port); }
    QByteArray auth() const { return "Authorization: Bearer " + TOKEN.toUtf8(); }

    Response post(const QJsonObject& message, const QByteArray& session = {}, QList<QByteArray> extra = {})
    {
        QList<QByteArray> headers{host(), auth(), "Content-Type: application/json",
                                  "Accept: application/json, text/event-stream"};
        if (!session.isEmpty())
            headers.append("Mcp-Session-Id: " + session);
        headers += extra;
        return send(port, "POST", "/mcp", headers, QJsonDocument(message).toJson(QJsonDocument::Compact));
    }

    QByteArray open_session()
    {
        const Response r = post({{"jsonrpc", "2.0"},
                                 {"id", 1},
                                 {"method", "initialize"},
                                 {"params", QJsonObject{{"protocolVersion", "2025-03-26"}}}});
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // After a failure the session id returned may be empty.
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.json().value("result").toObject().value("protocolVersion").toString(),
                  QStringLiteral("2025-03-26"));
        return r.header("Mcp-Session-Id");
    }

    QJsonObject call_tool(const QByteArray& session, const QString& name, const QJsonObject& arguments = {})
    {
        const Response r = post({{"jsonrpc", "2.0"},
                                 {"id", 7},
                                 {"method", "tools/call"},
                                 {"params", QJsonObject{{"name", name}, {"arguments", arguments}}}},
                                session);
        // A tool that fails still answers 200: the failure is told by isError inside the result,
        // so this holds for refused arguments as well.
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().value("result").toObject();
    }

    QTemporaryDir docs;
    quint16 port = 0;
    std::unique_ptr<McpServer> server;
};

} // namespace

TEST_F(Endpoint, EveryRequestWithoutTheExactBearerTokenIsRefused)
{
    ASSERT_TRUE(server->is_listening());
    // The empty entry sends no header at all. The others differ from the right one by the case of
    // the scheme, the whole token, one character too many, one too few, and a missing scheme.
    const QList<QByteArray> refused = {
        {},
        "Authorization: bearer " + TOKEN.toUtf8(),
        "Authorization: Bearer wrong",
        "Authorization: Bearer " + TOKEN.toUtf8() + "x",
        "Authorization: Bearer " + TOKEN.toUtf8().chopped(1),
        "Authorization: " + TOKEN.toUtf8(),
    };
    for (const QByteArray& authorization : refused) {
        QList<QByteArray> headers{host(), "Content-Type: application/json"};
        if (!authorization.isEmpty())
            headers.append(authorization);
        // An unknown path answers 401 as well, so a caller without the token cannot learn which
        // paths exist.
        for (const QByteArray& path : {QByteArray("/mcp"), QByteArray("/other")}) {
            const Response r = send(port, "POST", path, headers, R"({"jsonrpc":"2.0","id":1,"method":"initialize"})");
            EXPECT_EQ(r.status, 401) << authorization.toStdString() << " " << path.toStdString();
            EXPECT_EQ(r.body, QByteArray("Unauthorized"));
            EXPECT_TRUE(r.header("Mcp-Session-Id").isEmpty());
        }
    }
}

TEST_F(Endpoint, OnlyLoopbackHostNamesAndNoOriginPass)
{
    const QByteArray init = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";
    const QByteArray p = QByteArray::number(port);
    struct Case
    {
        QList<QByteArray> headers;
        int status;
    };
    // Every case carries the right token, so the host or origin alone decides. The right address
    // with another port is refused too, and an Origin header is refused even when it names the
    // endpoint itself.
    const Case cases[] = {
        {{"Host: example.org:" + p}, 421},
        {{"Host: 127.0.0.1:1"}, 421},
        {{"Host: localhost:" + p}, 200},
        {{"Host: 127.0.0.1:" + p}, 200},
        {{"Host: 127.0.0.1:" + p, "Origin: http://127.0.0.1:" + p}, 403},
    };
    for (const Case& c : cases) {
        QList<QByteArray> headers = c.headers;
        headers << auth() << "Content-Type: application/json";
        EXPECT_EQ(send(port, "POST", "/mcp", headers, init).status, c.status) << c.headers.first().toStdString();
    }
}

TEST_F(Endpoint, ARequestItsHeadersRefuseIsCutOffBeforeItsBody)
{
    const QByteArray p = QByteArray::number(port);
    const QByteArray json = "Content-Type: application/json\r\n";
    // This is 1 GiB, the same amount that stream_body is given to send below.
    const QByteArray gib = "Content-Length: 1073741824\r\n";
    struct Case
    {
        const char* name;
        QByteArray headers;
        int status;
    };
    // The first three are refused for their token, origin or host although the length is too large
    // as well: those checks come before the size limit, which only the last case reaches.
    const Case cases[] = {
        {"no token", host() + "\r\n" + json + gib, 401},
        {"a web page's origin", host() + "\r\n" + auth() + "\r\nOrigin: http://evil.example\r\n" + json + gib, 403},
        {"a rebound host name", "Host: evil.example:" + p + "\r\n" + auth() + "\r\n" + json + gib, 421},
        {"a body over the limit", host() + "\r\n" + auth() + "\r\n" + json + gib, 413},
    };
    for (const Case& c : cases) {
        // The server runs inside the test process, so a body kept in memory would show up as
        // growth here.
        const long before = socket_flood::resident_kib();
        const socket_flood::Streamed s = socket_flood::stream_body(port, "POST /mcp HTTP/1.1\r\n" + c.headers + "\r\n",
                                                                   qint64(1) << 30);
        const long grown = socket_flood::resident_kib() - before;
        EXPECT_TRUE(s.cut_off) << c.name;
        // What the kernels on both ends buffer before the close is all.
        EXPECT_LT(s.accepted, 8 << 20) << c.name;
        EXPECT_LT(grown, 2048) << c.name << ": grew by " << grown << " KiB";
        EXPECT_TRUE(s.reply.startsWith("HTTP/1.1 " + QByteArray::number(c.status) + ' '))
            << c.name << ": " << s.reply.toStdString();
    }
    // The endpoint serves on.
    EXPECT_FALSE(open_session().isEmpty());
}

TEST_F(Endpoint, AClientWaitingToSendItsBodyIsToldWhetherToFromTheHead)
{
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";
    const QByteArray rest = "Content-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
        QByteArray::number(body.size()) + "\r\n\r\n";
    // What the server has said so far, up to the end of a head.
    auto answer = [](int fd) {
        QByteArray got;
        char byte = 0;
        pollfd readable{fd, POLLIN, 0};
        // Reads one byte at a time so that nothing after the blank line is taken. What follows an
        // interim answer stays in the socket for the next call.
        while (!got.endsWith("\r\n\r\n") && ::poll(&readable, 1, 5000) == 1 && ::recv(fd, &byte, 1, 0) == 1)
            got.append(byte);
        return got;
    };
    const int stranger = socket_flood::connect_to(port);
    const QByteArray refused = "POST /mcp HTTP/1.1\r\n" + host() + "\r\n" + rest;
    ASSERT_EQ(::send(stranger, refused.constData(), size_t(refused.size()), MSG_NOSIGNAL), refused.size());
    // The final refusal comes instead of "100 Continue", though not a byte of the body was sent.
    EXPECT_TRUE(answer(stranger).startsWith("HTTP/1.1 401 "));
    ::close(stranger);

    const int holder = socket_flood::connect_to(port);
    const QByteArray admitted = "POST /mcp HTTP/1.1\r\n" + host() + "\r\n" + auth() + "\r\n" + rest;
    ASSERT_EQ(::send(holder, admitted.constData(), size_t(admitted.size()), MSG_NOSIGNAL), admitted.size());
    // Exactly the interim answer and nothing more. The real one can only follow once the body has
    // been sent.
    EXPECT_EQ(answer(holder), QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
    ASSERT_EQ(::send(holder, body.constData(), size_t(body.size()), MSG_NOSIGNAL), body.size());
    // This thread blocks in poll and runs no event loop, so initialize has to be answered without
    // the GUI thread.
    EXPECT_TRUE(answer(holder).startsWith("HTTP/1.1 200 "));
    ::close(holder);
}

TEST_F(Endpoint, ThousandsOfIdleConnectionsLeaveFilesToOpenAndTheTokenHolderServed)
{
    // With 1024 descriptors allowed, 2000 connections would use up the process if the endpoint
    // accepted them all.
    socket_flood::OpenFileLimit desktop_limit(1024);
    const socket_flood::IdleClients flood(port, 2000);
    ASSERT_GE(flood.connected(), 0);
    // Until the endpoint has taken every connection it is going to take.
    [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return socket_flood::waiting_for_accept(port) == 0; },
                                                          5000);
    // Half of the 1024 must stay free for the rest of the program.
    EXPECT_GE(socket_flood::free_descriptors(), 512);
    // As many files as a case opens, and more.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::unique_ptr<QFile>> files;
    int opened = 0;
    for (int i = 0; i < 64; ++i) {
        // The files are kept in the vector, and so stay open, to make their descriptors add up.
        files.push_back(std::make_unique<QFile>(folder.filePath(QString::number(i))));
        opened += files.back()->open(QIODevice::WriteOnly) ? 1 : 0;
    }
    EXPECT_EQ(opened, 64);
    QElapsedTimer answered;
    answered.start();
    const QByteArray session = open_session();
    ASSERT_FALSE(session.isEmpty());
    // Needs the GUI thread as well as a connection. With true as the default, a missing isError
    // counts as a failure.
    EXPECT_FALSE(call_tool(session, QStringLiteral("get_ui_state")).value("isError").toBool(true));
    EXPECT_LT(answered.elapsed(), 1000);
}

TEST_F(Endpoint, AClientPartWayThroughItsRequestOutlivesSilentStrangers)
{
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";
    const QByteArray request = "POST /mcp HTTP/1.1\r\n" + host() + "\r\n" + auth() +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const int fd = socket_flood::connect_to(port);
    ASSERT_GE(fd, 0);
    // The request is cut just before its Authorization header, so when the strangers arrive the
    // server has seen nothing that sets this client apart from them by its token.
    const qsizetype begun = request.indexOf("Authorization");
    ASSERT_EQ(::send(fd, request.constData(), size_t(begun), MSG_NOSIGNAL), begun);
    {
        // Far more strangers than the endpoint holds connections.
        const socket_flood::IdleClients strangers(port, 200);
        ASSERT_GE(strangers.connected(), 0);
        [[maybe_unused]] const bool settled = QTest::qWaitFor(
            [&] { return socket_flood::waiting_for_accept(port) == 0; }, 5000);
        // Sent inside the block, while the strangers are still connected: they are let go only
        // when it ends.
        ASSERT_EQ(::send(fd, request.constData() + begun, size_t(request.size() - begun), MSG_NOSIGNAL),
                  request.size() - begun);
    }
    QByteArray reply;
    char buffer[4096];
    pollfd readable{fd, POLLIN, 0};
    while (!reply.contains("\r\n\r\n") && ::poll(&readable, 1, 5000) == 1) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the server closed the connection and a negative value that it failed. Either
        // way the check below shows what had arrived by then.
        if (got <= 0)
            break;
        reply.append(buffer, qsizetype(got));
    }
    ::close(fd);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 ")) << reply.toStdString();
}

TEST_F(Endpoint, SilentAndSlowClientsAreCutOffWithinSeconds)
{
    const QByteArray head = "POST /mcp HTTP/1.1\r\n" + host() + "\r\n" + auth() +
        "\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n";
    struct Case
    {
        const char* name;
        QByteArray at_once;
        QByteArray dribble;
    };
    // The second client never finishes its head in the time given, the third never its body: 64
    // bytes at one a second would take over a minute. Steady trickling must not keep extending the
    // deadline.
    const Case cases[] = {
        {"silent", {}, {}},
        {"head a byte a second", {}, head},
        {"body a byte a second", head, QByteArray(64, ' ')},
    };
    // Sized before the threads start. Each client writes only its own element, so no lock is
    // needed, and the results are read after every thread has been joined.
    std::vector<socket_flood::Trickled> results(std::size(cases));
    std::vector<std::thread> clients;
    for (size_t i = 0; i < std::size(cases); ++i)
        clients.emplace_back(
            [&, i] { results[i] = socket_flood::trickle(port, cases[i].at_once, cases[i].dribble, 1000, 12000); });
    for (std::thread& client : clients)
        client.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(results[i].cut_off) << cases[i].name;
        // The connection is simply closed, with no error answer sent first.
        EXPECT_TRUE(results[i].reply.isEmpty()) << cases[i].name << ": " << results[i].reply.toStdString();
    }
}

TEST_F(Endpoint, NewSessionsNeverEndOnesInUse)
{
    const QJsonObject list{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}};
    const QByteArray mine = open_session();
    // A request after initialize is what makes a session count as in use.
    ASSERT_EQ(post(list, mine).status, 200);
    std::vector<QByteArray> others;
    // With mine that makes 65 sessions, one more than there is room for. The first of these has
    // never been used and ends to make room, which is why the loop below starts at 1. Mine and the
    // remaining 63 then fill all 64 places.
    for (int i = 0; i < 64; ++i)
        others.push_back(open_session());
    EXPECT_EQ(post(list, mine).status, 200);
    // Every place taken by a session in use: a new one is refused, none ends.
    for (size_t i = 1; i < others.size(); ++i)
        ASSERT_EQ(post(list, others[i]).status, 200) << i;
    // Posted directly because open_session expects a 200.
    const Response refused = post({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", QJsonObject{}}});
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(refused.header("Mcp-Session-Id").isEmpty());
    // The refused attempt must not have cost an existing session its place.
    EXPECT_EQ(post(list, mine).status, 200);
    EXPECT_EQ(post(list, others[1]).status, 200);
}

TEST_F(Endpoint, ASessionListsTheElevenToolsInOrder)
{
    const QByteArray session = open_session();
    ASSERT_FALSE(session.isEmpty());
    // A notification has no id and gets no result, only the 202 that says it was taken.
    EXPECT_EQ(post({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}, session).status, 202);
    const Response r = post({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}}, session);
    QStringList names;
    for (const QJsonValue& tool : r.json().value("result").toObject().value("tools").toArray())
        names.append(tool.toObject().value("name").toString());
    // Compared as a list, so the order counts as well as the names.
    EXPECT_EQ(names,
              QStringList({"list_panels", "list_commands", "list_shortcuts", "list_modes", "describe_capability",
                           "get_ui_state", "open_panel", "highlight_widget", "show_shortcut", "search_docs",
                           "get_spec"}));
}

TEST_F(Endpoint, RequestsOutsideAKnownSessionAreRefused)
{
    const QJsonObject list{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}};
    // A missing session id is a malformed request, while an unknown one is answered as not found,
    // just like the ended session further down.
    EXPECT_EQ(post(list).status, 400);
    EXPECT_EQ(post(list, "0123456789abcdef").status, 404);
    const QByteArray session = open_session();
    EXPECT_EQ(send(port, "DELETE", "/mcp", {host(), auth(), "Mcp-Session-Id: " + session}).status, 200);
    EXPECT_EQ(post(list, session).status, 404);
    EXPECT_EQ(send(port, "GET", "/mcp", {host(), auth()}).status, 405);
    // Sessions beyond the limit end the oldest never used.
    const QByteArray oldest = open_session();
    QByteArray newest;
    // None of these sessions is used after initialize, so the 65th pushes out the oldest and is
    // not refused. When every session is in use the new one gets 503 instead.
    for (int i = 0; i < 64; ++i)
        newest = open_session();
    EXPECT_EQ(post(list, oldest).status, 404);
    EXPECT_EQ(post(list, newest).status, 200);
    EXPECT_EQ(send(port, "POST", "/mcp", {host(), auth(), "Content-Type: text/plain"}, "{}").status, 400);
    EXPECT_EQ(send(port, "POST", "/mcp", {host(), auth(), "Content-Type: application/json"}, "{broken").status, 400);
}

TEST_F(Endpoint, AGuiToolRunsThroughTheBridgeAndAnswers)
{
    const QByteArray session = open_session();
    const QJsonObject result = call_tool(session, QStringLiteral("get_ui_state"));
    EXPECT_FALSE(result.value("isError").toBool(true));
    // The mode comes from the running program's state, which shows that the answer was made on the
    // GUI side and not by the server alone.
    EXPECT_EQ(result.value("structuredContent").toObject().value("mode").toString(), QStringLiteral("select"));
    const QJsonObject modes = call_tool(session, QStringLiteral("list_modes"));
    EXPECT_EQ(modes.value("structuredContent").toObject().value("result").toArray().size(), 13);
}

TEST_F(Endpoint, AGuiCallWaitingOnABusyWindowDoesNotHoldUpOtherRequests)
{
    const QByteArray session = open_session();
    std::atomic<bool> gui_answered{false};
    std::atomic<bool> docs_answered_while_busy{false};
    // The client has its own thread because the test's thread is about to play the busy window and
    // cannot send anything meanwhile.
    std::thread gui_client([&] {
        gui_answered = !blocking_call(port, session, QStringLiteral("get_ui_state"), {}).value("isError").toBool(true);
    });
    std::thread docs_client([&] {
        // Sent once the GUI call is surely waiting on the busy window.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const QJsonObject found = blocking_call(port, session, QStringLiteral("search_docs"), {{"query", "projector"}});
        // The answer counts only if the GUI call is still open at this moment. Otherwise the two
        // requests might simply have been served one after the other.
        docs_answered_while_busy = !gui_answered && found.value("structuredContent").toObject().contains("result");
    });
    // The window busy for a second: it takes no events meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // No events have been processed up to here, so the document search must have finished without
    // the GUI thread.
    docs_client.join();
    EXPECT_TRUE(docs_answered_while_busy);
    // Now free, the window answers the waiting call.
    WAIT_TRUE(gui_answered);
    // Joined only after the wait: joining first would block the very thread that the pending call
    // needs.
    gui_client.join();
}

TEST_F(Endpoint, ToolArgumentsAreCheckedBeforeAnythingRuns)
{
    const QByteArray session = open_session();
    struct Case
    {
        const char* tool;
        QJsonObject arguments;
        const char* message;
    };
    // One row for each check: a required argument, its type, an argument the tool does not know,
    // the length of a string, and the tool's name.
    const Case cases[] = {
        {"describe_capability", {}, "Missing required argument: panel_id"},
        {"describe_capability", {{"panel_id", 5}}, "Argument panel_id must be a string"},
        {"open_panel", {{"panel_id", "Projector"}, {"path", "/etc"}}, "Unexpected argument: path"},
        {"search_docs", {{"query", QString(5000, QLatin1Char('a'))}}, "Argument query is too long"},
        {"drop_table", {}, "Unknown tool: drop_table"},
    };
    for (const Case& c : cases) {
        const QJsonObject result = call_tool(session, QString::fromUtf8(c.tool), c.arguments);
        // The default here is false, so an answer without isError fails the test.
        EXPECT_TRUE(result.value("isError").toBool()) << c.message;
        EXPECT_EQ(result.value("content").toArray().first().toObject().value("text").toString(),
                  QString::fromUtf8(c.message));
    }
}

TEST_F(Endpoint, DocumentToolsSearchAndFetchByIdOnly)
{
    const QByteArray session = open_session();
    const QJsonObject found = call_tool(session, QStringLiteral("search_docs"), {{"query", "projector"}});
    const QJsonArray hits = found.value("structuredContent").toObject().value("result").toArray();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().toObject().value("doc_id").toString(), QStringLiteral("projector"));
    const QJsonObject text = call_tool(session, QStringLiteral("get_spec"), {{"doc_id", "projector"}});
    EXPECT_EQ(text.value("content").toArray().first().toObject().value("text").toString(),
              QStringLiteral("Press F5 to show the projector."));
    // A failed call is that call's failure only.
    const QJsonObject escaped = call_tool(session, QStringLiteral("get_spec"), {{"doc_id", "../projector.md"}});
    // The file exists under that name beside the folder's documents, but the tool takes ids and
    // not paths.
    EXPECT_TRUE(escaped.value("isError").toBool());
    EXPECT_FALSE(call_tool(session, QStringLiteral("list_panels")).value("isError").toBool(true));
}

TEST_F(Endpoint, StoppingClosesThePortAndStartingAgainOpensIt)
{
    server->start(); // already running: nothing happens
    EXPECT_TRUE(server->is_listening());
    server->stop();
    EXPECT_FALSE(server->is_listening());
    // A client really has to be turned away. That is_listening returns false would not show that
    // the port is closed.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(socket.waitForConnected(1000));
    server->stop(); // stopped: nothing happens
    server->start();
    // Without a token the answer is 401, which is enough to show that the restarted server is
    // reading requests again.
    EXPECT_EQ(send(port, "POST", "/mcp", {host()}, "{}").status, 401);
}

TEST(McpServerStart, ATakenPortFailsTheStartAndLeavesItStopped)
{
    // Keeps the port bound for the whole test, so the server cannot take it.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    // Neither bridge nor documents are needed, since the start fails before any tool could be
    // called.
    McpServer server(nullptr, nullptr, TOKEN, QStringLiteral("127.0.0.1"), other.serverPort());
    try {
        server.start();
        FAIL() << "started";
    } catch (const McpStartError& e) {
        const QString prefix = QStringLiteral("MCP server failed to start on 127.0.0.1:%1: ").arg(other.serverPort());
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(prefix)) << e.what();
        // The message must go on after the prefix and give the reason.
        EXPECT_GT(QString::fromUtf8(e.what()).size(), prefix.size());
    }
    EXPECT_FALSE(server.is_listening());
    // The address is made from the configured host and port, so it can be read while the server is
    // stopped.
    EXPECT_EQ(server.url(), QStringLiteral("http://127.0.0.1:%1/mcp").arg(other.serverPort()));
}

// Clients that declare a body and never send it take no more than their
// share: the rest are told to come back, the token holder's request is
// answered at once, and the parked ones are cut off soon after.
TEST_F(Endpoint, ParkedBodiesLeaveTheTokenHolderASlotAndLateComersAreToldWhenToRetry)
{
    // Announces 500 bytes of body, of which none are ever sent.
    const QByteArray parked = "POST /mcp HTTP/1.1\r\n" + host() + "\r\n" + auth() +
        "\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n";
    std::vector<int> fds;
    QElapsedTimer since_first;
    since_first.start();
    for (int i = 0; i < 40; ++i) {
        const int fd = socket_flood::connect_to(port);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, parked.constData(), size_t(parked.size()), MSG_NOSIGNAL), parked.size());
        fds.push_back(fd);
    }
    // What each parked client has been told, once the server is done with it.
    std::vector<QByteArray> told(fds.size());
    std::vector<bool> ended(fds.size(), false);
    // Takes whatever has arrived without blocking and returns how many connections have ended so
    // far. It keeps its findings in told and ended, so it can be called repeatedly and never reads
    // from a finished connection again.
    auto settle = [&] {
        int count = 0;
        for (size_t i = 0; i < fds.size(); ++i) {
            pollfd readable{fds[i], POLLIN, 0};
            char buffer[1024];
            while (!ended[i] && ::poll(&readable, 1, 0) == 1) {
                const ssize_t got = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
                // Zero is an orderly close and a negative value an error such as a reset. Both
                // mean the server is done with this client.
                if (got <= 0) {
                    ended[i] = true;
                    break;
                }
                told[i].append(buffer, got);
            }
            count += ended[i] ? 1 : 0;
        }
        return count;
    };
    // Those over the limit must be finished with quickly. The ones let in may still be waiting for
    // their deadline, so they are not counted on here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settle() >= 40 - http_limits::MAX_PARKED_BODIES; }, 3000))
        << settle() << " parked clients were answered or cut off";

    QElapsedTimer answered;
    answered.start();
    const QByteArray session = open_session();
    ASSERT_FALSE(session.isEmpty());
    // Two requests, one of which needs the GUI thread, must be served within a second although
    // parked bodies may still hold their slots.
    EXPECT_FALSE(call_tool(session, QStringLiteral("get_ui_state")).value("isError").toBool(true));
    EXPECT_LT(answered.elapsed(), 1000);

    // The ones let in wait no longer than the first byte's deadline allows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return settle() == 40; }, http_limits::FIRST_BODY_BYTE_MS + 2000));
    // A parked body holds its slot for the first byte's deadline at most, and
    // the last one let in was cut off a deadline after its head was read. On
    // a machine slow enough to read the heads over longer than a deadline, a
    // slot let go is taken again by a later head, once per deadline gone by.
    const int generations = std::max(1, int(since_first.elapsed() / http_limits::FIRST_BODY_BYTE_MS));
    int busy = 0;
    QByteArray others;
    for (const QByteArray& reply : told) {
        // A client that was let in and then cut off has no 503. The start of what it was told is
        // kept for the failure message.
        if (!reply.startsWith("HTTP/1.1 503 ")) {
            others += "[" + reply.left(40) + "]";
            continue;
        }
        ++busy;
        EXPECT_TRUE(reply.contains("\r\nRetry-After: 1\r\n")) << reply.toStdString();
    }
    EXPECT_GE(busy, 1) << "late comers are told to retry";
    // Whoever was not told to retry had a slot, so the rest of the 40 must fit into the slots of
    // the deadlines counted above.
    EXPECT_LE(40 - busy, http_limits::MAX_PARKED_BODIES * generations)
        << "no more bodies parked at once than allowed: " << others.toStdString();
    for (const int fd : fds)
        ::close(fd);
}
