// The assistant bridge through the real main window: the user starts the
// program with the bridge switched on, opens its panel from Window Tools and
// reads how to connect; an assistant on the loopback interface with the
// token reads what the user is looking at and opens a panel for them, while
// requests without the token or with a wrong one change nothing, and a flood
// of them costs the user nothing. The case file is read through its own
// connection.
#include "socket_flood.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/assistant/token_store.h"
#include "core/registries/dock_facade.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Reply
{
    int status = 0;
    QByteArray session;
    QJsonObject json;
    QByteArray body;
};

// What an assistant program sends: one JSON-RPC message per POST to /mcp.
// The window keeps running while the answer is awaited.
Reply post(quint16 port, const QByteArray& authorization, const QByteArray& session, const QJsonObject& message)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!wait_for([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return {};
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    if (!session.isEmpty())
        request += "Mcp-Session-Id: " + session + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket.write(request);
    QByteArray data;
    Reply reply;
    const bool whole = wait_for([&] {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        qsizetype length = 0;
        for (const QByteArray& line : data.left(end).split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-length:"))
                length = lower.mid(15).trimmed().toInt();
            if (lower.startsWith("mcp-session-id:"))
                reply.session = line.trimmed().mid(15).trimmed();
        }
        if (data.size() - end - 4 < length)
            return false;
        reply.body = data.mid(end + 4, length);
        return true;
    });
    if (!whole)
        return {};
    reply.status = data.split(' ').value(1).toInt();
    reply.json = QJsonDocument::fromJson(reply.body).object();
    return reply;
}

QJsonObject call(const QString& name, const QJsonObject& arguments = {})
{
    return {{"jsonrpc", "2.0"},
            {"id", 2},
            {"method", "tools/call"},
            {"params", QJsonObject{{"name", name}, {"arguments", arguments}}}};
}

QJsonObject structured(const Reply& reply)
{
    return reply.json.value("result").toObject().value("structuredContent").toObject();
}

QString label_text(QWidget* root, const char* name)
{
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// What a request may not change: the case's slides and objects.
QString case_digest(const CaseFile& file)
{
    QString digest;
    for (const QVariantMap& row : file.rows(QStringLiteral("SELECT slide_id, title FROM slides ORDER BY slide_id")))
        digest += row.value("slide_id").toString() + QLatin1Char('|') + row.value("title").toString() +
            QLatin1Char(';');
    return digest + QString::number(file.count(QStringLiteral("canvas_objects")));
}

} // namespace

TEST(AssistJourney, AnAssistantWithTheTokenReadsTheCaseAndOpensAPanelWhileStrangersAreRefused)
{
    const quint16 port = free_port();
    qputenv("QH_MCP", "1");
    qputenv("QH_MCP_PORT", QByteArray::number(port));
    StartedCase started(QStringLiteral("Alder v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(shown_slide(second));

    // The panel tells the user the bridge runs and how to connect to it.
    QWidget* panel = show_panel(w, QStringLiteral("MCP Server"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(label_text(panel, "McpStatusLabel"), QStringLiteral("MCP server: connected"));
    const QString token = assistant_token::read_token();
    ASSERT_EQ(token.size(), 43);
    auto* command = panel->findChild<QLineEdit*>(QStringLiteral("McpCommandField"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isVisible());
    EXPECT_TRUE(command->text().contains(QStringLiteral("http://127.0.0.1:%1/mcp").arg(port)));
    EXPECT_TRUE(command->text().contains(QStringLiteral("Authorization: Bearer ") + token));

    const QString before = case_digest(file);
    DockFacade* docks = dock_facade();
    ASSERT_NE(docks, nullptr);
    ASSERT_TRUE(docks->is_dock_hidden(QStringLiteral("File Shredder")));

    // Strangers: no token, a wrong one, the right one in the wrong form.
    const QJsonObject open_shredder = call(QStringLiteral("open_panel"), {{"panel_id", "File Shredder"}});
    for (const QByteArray& authorization :
         {QByteArray(), QByteArray("Bearer wrong-token"), "bearer " + token.toUtf8(), token.toUtf8()}) {
        const Reply refused = post(port, authorization, {}, open_shredder);
        EXPECT_EQ(refused.status, 401) << authorization.toStdString();
        EXPECT_EQ(refused.body, QByteArray("Unauthorized"));
    }
    EXPECT_TRUE(docks->is_dock_hidden(QStringLiteral("File Shredder")));
    EXPECT_EQ(case_digest(file), before);

    // The assistant with the token.
    const QByteArray bearer = "Bearer " + token.toUtf8();
    const Reply hello = post(port, bearer, {},
                             {{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "initialize"},
                              {"params", QJsonObject{{"protocolVersion", "2025-06-18"}}}});
    ASSERT_EQ(hello.status, 200);
    ASSERT_FALSE(hello.session.isEmpty());

    const Reply state = post(port, bearer, hello.session, call(QStringLiteral("get_ui_state")));
    ASSERT_EQ(state.status, 200) << state.body.toStdString();
    EXPECT_EQ(structured(state).value("active_slide_id").toString(), second);
    EXPECT_EQ(structured(state).value("active_slide_title").toString(), QStringLiteral("Slide 2"))
        << "named as its timeline tile is";
    EXPECT_TRUE(structured(state).value("open_panels").toArray().contains(QStringLiteral("MCP Server")));
    EXPECT_FALSE(structured(state).value("open_panels").toArray().contains(QStringLiteral("File Shredder")));

    // The user goes back to the first slide; the assistant sees it.
    const QString first = file.rows(QStringLiteral("SELECT slide_id FROM slides WHERE slide_id <> '%1'").arg(second))
                              .front()
                              .value("slide_id")
                              .toString();
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    const QJsonObject back = structured(post(port, bearer, hello.session, call(QStringLiteral("get_ui_state"))));
    EXPECT_EQ(back.value("active_slide_id").toString(), first);
    EXPECT_EQ(back.value("active_slide_title").toString(), QStringLiteral("Slide 1"));

    const Reply opened = post(port, bearer, hello.session, open_shredder);
    ASSERT_EQ(opened.status, 200);
    EXPECT_TRUE(structured(opened).value("ok").toBool()) << opened.body.toStdString();
    EXPECT_EQ(structured(opened).value("detail").toString(), QStringLiteral("Opened panel 'File Shredder'."));
    QWidget* shredder = docks->get_dock(QStringLiteral("File Shredder"));
    ASSERT_NE(shredder, nullptr);
    EXPECT_TRUE(wait_for([&] { return shredder->isVisible(); }));

    // A made-up panel is refused by the tool and nothing opens.
    const Reply unknown = post(port, bearer, hello.session, call(QStringLiteral("open_panel"), {{"panel_id", "../x"}}));
    EXPECT_FALSE(structured(unknown).value("ok").toBool(true));

    // Reading and guiding never touch the case.
    EXPECT_EQ(case_digest(file), before);
    EXPECT_EQ(label_text(panel, "McpStatusLabel"), QStringLiteral("MCP server: connected"));
}

TEST(AssistJourney, WithTheSwitchOffNoPortIsOpenAndThePanelSaysHowToStartIt)
{
    const quint16 port = free_port();
    qputenv("QH_MCP", "true");
    qputenv("QH_MCP_PORT", QByteArray::number(port));
    StartedCase started(QStringLiteral("Cedar v. Southwind"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QWidget* panel = show_panel(w, QStringLiteral("MCP Server"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(label_text(panel, "McpStatusLabel"),
              QStringLiteral("MCP server: not running (enable with QH_MCP=1 and restart QuillHarbor)"));
    auto* command = panel->findChild<QLineEdit*>(QStringLiteral("McpCommandField"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->text().isEmpty());
    EXPECT_FALSE(command->isEnabled());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(socket.waitForConnected(1000));
    EXPECT_TRUE(assistant_token::read_token().isEmpty());
}

TEST(AssistJourney, AFloodOfStrangersLeavesTheUserACaseToOpenAndTheAssistantServed)
{
    const quint16 port = free_port();
    qputenv("QH_MCP", "1");
    qputenv("QH_MCP_PORT", QByteArray::number(port));
    // The open-file limit a desktop session gives the program.
    socket_flood::OpenFileLimit desktop_limit(1024);
    Session s;
    ASSERT_NE(s.window, nullptr);

    // Another local program: thousands of connections that say nothing, and
    // a gigabyte posted without the token.
    const socket_flood::IdleClients idle(port, 2000);
    ASSERT_GE(idle.connected(), 0);
    const QByteArray p = QByteArray::number(port);
    const socket_flood::Streamed oversized = socket_flood::stream_body(
        port,
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + p +
            "\r\nContent-Type: application/json\r\nContent-Length: 1073741824\r\n\r\n",
        qint64(1) << 30);
    EXPECT_TRUE(oversized.cut_off);
    EXPECT_LT(oversized.accepted, 8 << 20);
    EXPECT_TRUE(oversized.reply.startsWith("HTTP/1.1 401 ")) << oversized.reply.toStdString();
    [[maybe_unused]] const bool settled = wait_for([&] { return socket_flood::waiting_for_accept(port) == 0; }, 5000);

    // The user makes a case and it opens.
    ASSERT_TRUE(create_case(s.window.get(), QStringLiteral("Harbor v. Flood")));
    const CaseFile file(s.project());
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);

    // The user's assistant is answered at once.
    const QByteArray bearer = "Bearer " + assistant_token::read_token().toUtf8();
    QElapsedTimer answered;
    answered.start();
    const Reply hello = post(port, bearer, {},
                             {{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "initialize"},
                              {"params", QJsonObject{{"protocolVersion", "2025-06-18"}}}});
    ASSERT_EQ(hello.status, 200);
    const Reply state = post(port, bearer, hello.session, call(QStringLiteral("get_ui_state")));
    EXPECT_LT(answered.elapsed(), 1000);
    ASSERT_EQ(state.status, 200) << state.body.toStdString();
    EXPECT_EQ(structured(state).value("active_slide_id").toString(),
              file.rows(QStringLiteral("SELECT slide_id FROM slides")).front().value("slide_id").toString());
}
