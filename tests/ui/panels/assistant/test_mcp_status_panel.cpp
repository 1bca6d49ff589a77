/*
 * Drives an MCP status panel against a real service and a token file on disk, in the stopped,
 * running and failed states. The fixture publishes one service through the shared application
 * context, and every panel finds it there, so the context must be set before a panel is made. Most
 * checks look up the panel's widgets by object name and compare their exact text. The token moves
 * along two paths: the file holds the stored one, while the running service keeps the one it
 * started with until it is stopped and started again.
 */
#include "ui/panels/assistant/mcp_status_panel.h"

#include "core/assistant/mcp_server.h"
#include "core/assistant/mcp_service.h"
#include "core/assistant/token_store.h"
#include "core/runtime/app_context.h"

#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Listening on port 0 makes the system pick an unused port. The probe closes when it goes out of
// scope on return, which frees the number for the service to bind.
quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Both the type and the object name must match, otherwise findChild gives null. The tests
// dereference the result directly, so renaming a widget in the panel means renaming it here as
// well.
template <typename T>
T* child(QWidget& panel, const char* name)
{
    return panel.findChild<T*>(QString::fromLatin1(name));
}

class McpPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts each test without a token file left by an earlier run.
        QFile::remove(assistant_token::default_path());
        context().mcp_service = &service;
    }
    void TearDown() override
    {
        // Stops the service while the context still points at it; the pointer is cleared next
        // because the context outlives this fixture's member.
        service.stop();
        context().mcp_service = nullptr;
    }

    McpService service;
};

} // namespace

TEST_F(McpPanel, StoppedItSaysHowToStartAndOffersNothing)
{
    McpStatusPanel panel(&context());
    EXPECT_EQ(panel.objectName(), QStringLiteral("McpStatusPanel"));
    EXPECT_EQ(child<QLabel>(panel, "McpStatusLabel")->text(),
              QStringLiteral("MCP server: not running (enable with QH_MCP=1 and restart QuillHarbor)"));
    EXPECT_TRUE(child<QLineEdit>(panel, "McpCommandField")->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(panel, "McpCommandField")->isEnabled());
    EXPECT_TRUE(child<QPlainTextEdit>(panel, "McpDesktopConfigField")->toPlainText().isEmpty());
    EXPECT_FALSE(child<QPlainTextEdit>(panel, "McpDesktopConfigField")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(panel, "McpRegenerateTokenButton")->isEnabled());
    EXPECT_TRUE(child<QLabel>(panel, "McpCaveatLabel")->text().isEmpty());
    EXPECT_TRUE(panel.connect_command_text().isEmpty());
    // The service itself has nothing to offer while stopped, which matches the empty fields above.
    EXPECT_TRUE(service.connect_info().empty());
}

TEST_F(McpPanel, RunningItShowsTheTextsThatConnectAnAssistant)
{
    const quint16 port = free_port();
    service.start(port);
    service.start(port); // running: nothing happens
    ASSERT_TRUE(service.is_running());
    McpStatusPanel panel(&context());
    // Read after the start, so the file holds the token that the texts must contain.
    const QString token = assistant_token::read_token();
    ASSERT_EQ(token.size(), 43);
    const QString url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(port);
    // The two-argument form of arg() fills both places in one pass, so a percent sign inside the
    // first value cannot be taken for a placeholder.
    const QString command = QStringLiteral(
                                "claude mcp add --transport http quillharbor %1 --header \"Authorization: Bearer %2\"")
                                .arg(url, token);
    EXPECT_EQ(child<QLabel>(panel, "McpStatusLabel")->text(), QStringLiteral("MCP server: connected"));
    EXPECT_EQ(child<QLineEdit>(panel, "McpCommandField")->text(), command);
    EXPECT_TRUE(child<QLineEdit>(panel, "McpCommandField")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(panel, "McpCommandField")->isEnabled());
    EXPECT_EQ(panel.connect_command_text(), command);
    // Compared character by character: indentation, key order and the absence of a trailing
    // newline all count.
    const QString config = QStringLiteral("{\n"
                                          "  \"mcpServers\": {\n"
                                          "    \"quillharbor\": {\n"
                                          "      \"args\": [\n"
                                          "        \"mcp-remote\",\n"
                                          "        \"%1\",\n"
                                          "        \"--header\",\n"
                                          "        \"Authorization: Bearer %2\"\n"
                                          "      ],\n"
                                          "      \"command\": \"npx\"\n"
                                          "    }\n"
                                          "  }\n"
                                          "}")
                               .arg(url, token);
    EXPECT_EQ(child<QPlainTextEdit>(panel, "McpDesktopConfigField")->toPlainText(), config);
    EXPECT_TRUE(child<QPushButton>(panel, "McpRegenerateTokenButton")->isEnabled());
    EXPECT_TRUE(child<QLabel>(panel, "McpCaveatLabel")->text().startsWith(QStringLiteral("Regenerating creates")));

    service.stop();
    // No refresh() was called after the stop, so the panel has to follow the service's state by
    // itself.
    EXPECT_EQ(child<QLabel>(panel, "McpStatusLabel")->text(),
              QStringLiteral("MCP server: not running (enable with QH_MCP=1 and restart QuillHarbor)"));
    EXPECT_TRUE(child<QLineEdit>(panel, "McpCommandField")->text().isEmpty());
    service.stop(); // stopped: nothing happens
}

TEST_F(McpPanel, ANewTokenIsStoredButTheRunningOneStaysShownUntilTheNextStart)
{
    const quint16 port = free_port();
    service.start(port);
    McpStatusPanel panel(&context());
    // Kept before the click, because regenerating overwrites the stored token.
    const QString running = assistant_token::read_token();
    child<QPushButton>(panel, "McpRegenerateTokenButton")->click();
    const QString stored = assistant_token::read_token();
    EXPECT_NE(stored, running);
    EXPECT_EQ(stored.size(), 43);
    // The command ends with the token and its closing quote, so the last characters tell which of
    // the two tokens is shown.
    EXPECT_TRUE(child<QLineEdit>(panel, "McpCommandField")->text().endsWith(running + QLatin1Char('"')));
    EXPECT_EQ(service.connect_info().token, running);

    service.stop();
    // The restart is what makes the service take up the stored token.
    service.start(port);
    panel.refresh();
    EXPECT_TRUE(child<QLineEdit>(panel, "McpCommandField")->text().endsWith(stored + QLatin1Char('"')));
}

TEST_F(McpPanel, AStartOnATakenPortThrowsAndLeavesTheServiceStopped)
{
    QTcpServer other;
    // This listener stays open to the end of the test, so its port is still taken when the service
    // tries to bind it.
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    EXPECT_THROW(service.start(other.serverPort()), McpStartError);
    EXPECT_FALSE(service.is_running());
    McpStatusPanel panel(&context());
    // A failed start leaves the panel as it is for a service that was never started.
    EXPECT_FALSE(child<QPushButton>(panel, "McpRegenerateTokenButton")->isEnabled());
}
