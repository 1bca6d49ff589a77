#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <stdexcept>

class CaseDocument;
class GuiBridge;
class KnowledgeProvider;
class McpServerThread;

// A start that did not end listening.
class McpStartError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The local assistant endpoint: the guarded application served on the
// loopback interface by its own thread ("McpServer") with its own event loop.
// Built: ready, not listening; started: listening; stopped: thread gone.
class McpServer
{
public:
    static constexpr const char* DEFAULT_HOST = "127.0.0.1";
    static constexpr quint16 DEFAULT_PORT = 8765;
    static constexpr int DEFAULT_TIMEOUT_MS = 5000;
    static constexpr int POLL_MS = 20;

    McpServer(std::shared_ptr<const GuiBridge> bridge, std::shared_ptr<const KnowledgeProvider> knowledge,
              QString token, QString host = QString::fromLatin1(DEFAULT_HOST), quint16 port = DEFAULT_PORT);
    ~McpServer();
    McpServer(const McpServer&) = delete;
    McpServer& operator=(const McpServer&) = delete;

    QString url() const;
    QString token() const { return m_token; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    bool is_listening() const;

    // Returns once the server listens; throws McpStartError otherwise (the
    // port taken, or no listening within the timeout), leaving it stopped.
    // Whose active slide the state tool names; set before start.
    void set_document(const CaseDocument* document);
    void start(int timeout_ms = DEFAULT_TIMEOUT_MS);
    void stop(int timeout_ms = DEFAULT_TIMEOUT_MS);

private:
    std::shared_ptr<const GuiBridge> m_bridge;
    std::shared_ptr<const KnowledgeProvider> m_knowledge;
    QPointer<const CaseDocument> m_document;
    QString m_token;
    QString m_host;
    quint16 m_port;
    std::unique_ptr<McpServerThread> m_thread;
};
