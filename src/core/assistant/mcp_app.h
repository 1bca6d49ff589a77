#pragma once

#include <QByteArray>
#include <QPointer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CaseDocument;
class GuiBridge;
class KnowledgeProvider;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One HTTP request as the endpoint received it.
struct HttpCall
{
    QByteArray method; // upper case: "POST", "GET", ...
    QString path;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name, matched without regard to case.
    QByteArray header(const QByteArray& name) const;
};

struct HttpReply
{
    int status = 200;
    QByteArray content_type;
    QByteArray body;
    HttpHeaders headers;
};

// One published tool: its text parameters (all required), and what it runs.
// `on_gui` tools go through the GUI bridge and so must not run on the server
// thread's event loop.
struct McpTool
{
    QString name;
    QString description;
    QStringList parameters;
    bool on_gui = true;
    std::function<QJsonValue(const QJsonObject& arguments)> run;
};

// The eleven assistant tools, in their published order. Without a bridge
// the GUI tools run on the calling thread.
QList<McpTool> build_tools(std::shared_ptr<const KnowledgeProvider> knowledge, std::shared_ptr<const GuiBridge> bridge,
                           QPointer<const CaseDocument> document = {});

// The guarded protocol endpoint at "/mcp": the bearer-token check on every
// request, then the host and origin checks against DNS rebinding, all on the
// head alone, then JSON-RPC over the Streamable HTTP transport (JSON answers,
// no server stream). Used on the server thread only.
class McpApp
{
public:
    static constexpr const char* SERVER_NAME = "quillharbor";
    static constexpr const char* ENDPOINT_PATH = "/mcp";
    // Longest text a tool argument may carry.
    static constexpr int MAX_ARGUMENT_CHARS = 4096;
    // Sessions kept at once. A new one beyond that ends the oldest never
    // used after its initialize, else the one idle longest past
    // SESSION_IN_USE_MS; a session used within that is never ended for a
    // new one, which is refused (503) instead.
    static constexpr int MAX_SESSIONS = 64;
    static constexpr qint64 SESSION_IN_USE_MS = 10 * 60 * 1000;

    McpApp(QString token, quint16 port, QList<McpTool> tools);

    // The answer now, or a job (for a GUI tool) whose answer is sent when it
    // ends; the job runs off the server thread.
    struct Outcome
    {
        std::optional<HttpReply> now;
        std::function<HttpReply()> later;
    };
    Outcome handle(const HttpCall& call);
    // The refusal a request gets from its method, path and headers alone
    // (token, path, Host, Origin), before its body is read; nothing when it
    // may go on. `handle` applies it too.
    std::optional<HttpReply> screen(const HttpCall& head) const;

    const QList<McpTool>& tools() const { return m_tools; }

    // Whether `header` is exactly "Bearer " and `token`, compared in time
    // that does not depend on where they differ.
    static bool authorized(const QByteArray& header, const QString& token);

private:
    Outcome post(const HttpCall& call);
    QJsonObject tools_list() const;
    Outcome tools_call(const QJsonValue& id, const QJsonObject& params, const QByteArray& session);

    struct Session
    {
        QByteArray id;
        bool used = false; // carried a request after its initialize
        qint64 last_ms = 0; // on m_clock
    };
    // A place for a new session, ending one that is not in use; false when
    // every session is.
    bool make_room();
    Session* session(const QByteArray& id);

    QString m_token;
    quint16 m_port;
    QList<McpTool> m_tools;
    QList<Session> m_sessions; // oldest first
    QElapsedTimer m_clock;
};

// The guarded application with every tool registered.
std::unique_ptr<McpApp> build_app(const QString& token, quint16 port,
                                  std::shared_ptr<const KnowledgeProvider> knowledge,
                                  std::shared_ptr<const GuiBridge> bridge, QPointer<const CaseDocument> document = {});
