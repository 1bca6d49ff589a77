#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CaseDocument;
class McpServer;

// What a user pastes into an assistant program to connect to the running
// server. The token stands in full: handing it over is the point.
struct McpConnectInfo
{
    QString url;
    QString token;
    QString claude_code_cmd;
    QString desktop_config;

    bool empty() const { return url.isEmpty(); }
};

// Owns the life of the local assistant server: registered for the whole run,
// started only on request, stopped at shutdown. A failed start leaves it
// stopped and is thrown to the caller.
class McpService : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DEFAULT_PORT = 8765;

    explicit McpService(QObject* parent = nullptr);
    ~McpService() override;

    // The window's document, whose active slide the assistant is told.
    void set_document(const CaseDocument* document);

    // Nothing when running; throws McpStartError (or std::runtime_error when
    // the token cannot be written) when the server does not listen.
    void start(quint16 port = DEFAULT_PORT);
    void stop();
    bool is_running() const { return m_server != nullptr; }
    // Empty unless running.
    McpConnectInfo connect_info() const;

    static QString claude_code_command(const QString& url, const QString& token);
    static QString desktop_config_text(const QString& url, const QString& token);

signals:
    void running_changed(bool running);

private:
    QPointer<const CaseDocument> m_document;
    std::unique_ptr<McpServer> m_server;
};
