/*
 * Answers MCP requests, JSON-RPC 2.0 messages sent over HTTP, and builds the table of tools they
 * can call. handle() screens a call, then ends a session for DELETE or passes a POST to post(),
 * which opens a session for "initialize" and otherwise requires a known one. "tools/call" goes on
 * to tools_call(), which runs a tool at once or hands back a job for the caller to run. The
 * session list is the state that requests share and change; a job carries copies and does not
 * touch it. Tool errors travel as ordinary results, protocol errors as JSON-RPC errors.
 */
#include "core/assistant/mcp_app.h"

#include "core/assistant/assistant_tools.h"
#include "core/document/case_document.h"
#include "core/assistant/gui_bridge.h"
#include "core/assistant/knowledge.h"
#include "core/runtime/app_version.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <array>
#include <exception>

namespace {

// The first entry is also the fallback: a client asking for "2024-11-05" gets it, one asking for a
// version not listed here gets "2025-06-18".
const QStringList PROTOCOL_VERSIONS = {QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
                                       QStringLiteral("2024-11-05")};
const QByteArray SESSION_HEADER = QByteArrayLiteral("Mcp-Session-Id");

enum RpcError {
    PARSE_ERROR = -32700,
    INVALID_REQUEST = -32600,
    METHOD_NOT_FOUND = -32601,
    INVALID_PARAMS = -32602,
};

HttpReply text_reply(int status, const char* text)
{
    return HttpReply{status, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArray(text), {}};
}

// The session header is added when an id is given; replies sent before a session is known leave it
// out.
HttpReply json_reply(int status, const QJsonObject& body, const QByteArray& session = {})
{
    HttpReply reply{
        status, QByteArrayLiteral("application/json"), QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
    if (!session.isEmpty())
        reply.headers.append({SESSION_HEADER, session});
    return reply;
}

QJsonObject rpc_result(const QJsonValue& id, const QJsonObject& result)
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("result"), result}};
}

// The id must not be undefined: QJsonObject drops a key whose value is undefined, and the reply
// would have no "id" at all. That is why post() puts null in its place when a message came without
// one.
QJsonObject rpc_error(const QJsonValue& id, int code, const QString& message)
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("error"),
                        QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

// A failed tool call is a successful JSON-RPC result marked "isError", so the message reaches the
// client as tool output rather than as a protocol error.
QJsonObject tool_failure(const QString& message)
{
    return QJsonObject{
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), message}}}},
        {QStringLiteral("isError"), true}};
}

// Gives the value twice, as text and as structured content. The structured form has to be an
// object, so other values are wrapped: the array [1,2] becomes {"result":[1,2]} there and "[1,2]"
// in the text.
QJsonObject tool_success(const QJsonValue& value)
{
    QString text;
    if (value.isString())
        text = value.toString();
    else if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else
        text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    const QJsonObject structured = value.isObject() ? value.toObject() : QJsonObject{{QStringLiteral("result"), value}};
    return QJsonObject{
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}}},
        {QStringLiteral("structuredContent"), structured},
        {QStringLiteral("isError"), false}};
}

// Four 32-bit words from the system's random source make 16 bytes, or 32 hex digits. The id must
// be hard to guess, as post() and DELETE find a session by it.
QByteArray new_session_id()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words))).toHex();
}

// The tool's arguments checked against its declared text parameters: every
// one present, a string, not too long, and nothing else.
std::optional<QString> argument_problem(const McpTool& tool, const QJsonObject& arguments)
{
    // Reports the first problem found, with declared parameters checked before unexpected ones.
    // Tools can therefore read their arguments as strings without checking again. The limit counts
    // UTF-16 units, as QString::size() does.
    for (const QString& name : tool.parameters) {
        if (!arguments.contains(name))
            return QStringLiteral("Missing required argument: %1").arg(name);
        if (!arguments.value(name).isString())
            return QStringLiteral("Argument %1 must be a string").arg(name);
        if (arguments.value(name).toString().size() > McpApp::MAX_ARGUMENT_CHARS)
            return QStringLiteral("Argument %1 is too long").arg(name);
    }
    // The unknown name comes from the client, so no more than 64 characters of it are repeated in
    // the message.
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        if (!tool.parameters.contains(it.key()))
            return QStringLiteral("Unexpected argument: %1").arg(it.key().left(64));
    return std::nullopt;
}

// Turns whatever a tool throws into a failure result. This matters for both ways of running a
// tool: inside handle() and later in a job, where the exception would otherwise leave the job's
// function.
QJsonObject run_tool(const McpTool& tool, const QJsonObject& arguments)
{
    try {
        return tool_success(tool.run(arguments));
    } catch (const std::exception& e) {
        return tool_failure(QStringLiteral("Error executing tool %1: %2").arg(tool.name, QString::fromUtf8(e.what())));
    } catch (...) {
        return tool_failure(QStringLiteral("Error executing tool %1").arg(tool.name));
    }
}

} // namespace

// Names are compared without regard to case and the first match wins. A header that is absent and
// one that is empty both come back empty.
QByteArray HttpCall::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

McpApp::McpApp(QString token, quint16 port, QList<McpTool> tools)
    : m_token(std::move(token)), m_port(port), m_tools(std::move(tools))
{
    // Session times are readings of this clock, so it has to run before the first request. It
    // measures time since here and not the time of day.
    m_clock.start();
}

bool McpApp::authorized(const QByteArray& header, const QString& token)
{
    const QByteArray expected = QByteArrayLiteral("Bearer ") + token.toUtf8();
    // Every byte of the longer text is looked at, whatever matched before.
    const qsizetype length = std::max(header.size(), expected.size());
    // Texts of different length differ from the start; the zero bytes that pad the shorter one
    // below could otherwise equal real zero bytes in the longer.
    unsigned difference = header.size() == expected.size() ? 0U : 1U;
    for (qsizetype i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(i < header.size() ? header.at(i) : 0);
        const auto b = static_cast<unsigned char>(i < expected.size() ? expected.at(i) : 0);
        difference |= unsigned(a ^ b);
    }
    // An empty token admits nobody; without this test a bare "Bearer " would match it.
    return difference == 0 && !token.isEmpty();
}

// Looks at nothing but the head, so it can run before a body is read. The token comes first: a
// client without it gets 401 whatever path it asks for.
std::optional<HttpReply> McpApp::screen(const HttpCall& head) const
{
    if (!authorized(head.header(QByteArrayLiteral("Authorization")), m_token))
        return text_reply(401, "Unauthorized");
    if (head.path != QLatin1String(ENDPOINT_PATH))
        return text_reply(404, "Not Found");
    const QByteArray host = head.header(QByteArrayLiteral("Host"));
    const QByteArray port = ':' + QByteArray::number(m_port);
    if (host != QByteArrayLiteral("127.0.0.1") + port && host != QByteArrayLiteral("localhost") + port)
        return text_reply(421, "Invalid Host header");
    // No web page may drive the endpoint: no origin is allowed.
    if (!head.header(QByteArrayLiteral("Origin")).isEmpty())
        return text_reply(403, "Invalid Origin header");
    return std::nullopt;
}

// The pointer leads into m_sessions and is good until a session is added or removed, so use it at
// once and do not keep it.
McpApp::Session* McpApp::session(const QByteArray& id)
{
    for (Session& s : m_sessions)
        if (s.id == id)
            return &s;
    return nullptr;
}

// Keeps the session list within MAX_SESSIONS. Call it before adding a session; on false nothing
// was removed and none may be added.
bool McpApp::make_room()
{
    if (m_sessions.size() < MAX_SESSIONS)
        return true;
    const qint64 now = m_clock.elapsed();
    qsizetype victim = -1;
    // A session that was opened but has sent nothing since goes first, the oldest of them, as new
    // ones are appended at the end. Clients that open sessions without using them thus replace
    // each other before they cost a working client its own.
    for (qsizetype i = 0; i < m_sessions.size() && victim < 0; ++i)
        if (!m_sessions.at(i).used)
            victim = i;
    for (qsizetype i = 0; i < m_sessions.size() && victim < 0; ++i)
        if (now - m_sessions.at(i).last_ms > SESSION_IN_USE_MS &&
            (victim < 0 || m_sessions.at(i).last_ms < m_sessions.at(victim).last_ms))
            victim = i;
    if (victim < 0)
        return false;
    m_sessions.removeAt(victim);
    return true;
}

McpApp::Outcome McpApp::handle(const HttpCall& call)
{
    // The screen runs here again, so a caller that did not screen the head first gets the same
    // refusals.
    if (std::optional<HttpReply> refused = screen(call))
        return {*refused, {}};
    if (call.method == "POST")
        return post(call);
    if (call.method == "DELETE") {
        const QByteArray session = call.header(SESSION_HEADER);
        if (session.isEmpty())
            return {text_reply(400, "Bad Request: Missing session ID"), {}};
        // removeIf() returns how many sessions it removed; zero means the id was unknown or the
        // session had already ended.
        if (!m_sessions.removeIf([&](const Session& s) { return s.id == session; }))
            return {text_reply(404, "Session not found"), {}};
        return {text_reply(200, ""), {}};
    }
    HttpReply refused = text_reply(405, "Method Not Allowed");
    refused.headers.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("POST, DELETE")});
    return {refused, {}};
}

McpApp::Outcome McpApp::post(const HttpCall& call)
{
    // Compares the beginning alone, so "application/json; charset=utf-8" is accepted as well.
    if (!call.header(QByteArrayLiteral("Content-Type")).toLower().startsWith("application/json"))
        return {text_reply(400, "Invalid Content-Type header"), {}};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(call.body, &parse);
    if (parse.error != QJsonParseError::NoError)
        return {json_reply(400, rpc_error(QJsonValue::Null, PARSE_ERROR, QStringLiteral("Parse error"))), {}};
    // A JSON array, the form of a JSON-RPC batch, is refused here too.
    if (!doc.isObject())
        return {json_reply(400,
                           rpc_error(QJsonValue::Null, INVALID_REQUEST,
                                     QStringLiteral("Invalid Request: one JSON-RPC message per request"))),
                {}};
    const QJsonObject message = doc.object();
    if (message.value(QStringLiteral("jsonrpc")).toString() != QLatin1String("2.0"))
        return {json_reply(400, rpc_error(QJsonValue::Null, INVALID_REQUEST, QStringLiteral("Invalid Request"))), {}};
    // Fields that are missing or of another type do not fail here: the method becomes an empty
    // string, the id stays undefined and params become an empty object. The steps below rely on
    // these values.
    const QString method = message.value(QStringLiteral("method")).toString();
    const QJsonValue id = message.value(QStringLiteral("id"));
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();

    QByteArray session = call.header(SESSION_HEADER);
    // An "initialize" without an id is a notification, which cannot be answered with a session, so
    // it goes on to the session check below like other messages.
    if (method == QLatin1String("initialize") && message.contains(QStringLiteral("id"))) {
        if (!make_room())
            return {text_reply(503, "Too many sessions in use"), {}};
        session = new_session_id();
        // Starts as not used; the first later message that names this session changes that. Until
        // then make_room() may drop it for a newcomer, and its client would get "Session not
        // found".
        m_sessions.append(Session{session, false, m_clock.elapsed()});
        const QString asked = params.value(QStringLiteral("protocolVersion")).toString();
        const QString version = PROTOCOL_VERSIONS.contains(asked) ? asked : PROTOCOL_VERSIONS.first();
        const QJsonObject result{
            {QStringLiteral("protocolVersion"), version},
            {QStringLiteral("capabilities"),
             QJsonObject{{QStringLiteral("tools"), QJsonObject{{QStringLiteral("listChanged"), false}}}}},
            {QStringLiteral("serverInfo"),
             QJsonObject{{QStringLiteral("name"), QLatin1String(SERVER_NAME)},
                         {QStringLiteral("version"), QString::fromLatin1(APP_VERSION)}}}};
        return {json_reply(200, rpc_result(id, result), session), {}};
    }
    // Apart from "initialize", a message needs a session. No id header gives 400 and an unknown id
    // 404, which tells the client to initialize again.
    if (session.isEmpty())
        return {json_reply(400,
                           rpc_error(id.isUndefined() ? QJsonValue(QJsonValue::Null) : id, INVALID_REQUEST,
                                     QStringLiteral("Bad Request: Missing session ID"))),
                {}};
    Session* known = this->session(session);
    if (!known)
        return {json_reply(404,
                           rpc_error(id.isUndefined() ? QJsonValue(QJsonValue::Null) : id, INVALID_REQUEST,
                                     QStringLiteral("Session not found"))),
                {}};
    // Done before the method is looked at, so a ping, a notification or an unknown method keeps
    // the session in use as well.
    known->used = true;
    known->last_ms = m_clock.elapsed();
    // Notifications and answers to our (never sent) requests: accepted.
    if (!message.contains(QStringLiteral("id")) || method.isEmpty()) {
        HttpReply accepted{202, {}, {}, {{SESSION_HEADER, session}}};
        return {accepted, {}};
    }
    if (method == QLatin1String("ping"))
        return {json_reply(200, rpc_result(id, QJsonObject{}), session), {}};
    if (method == QLatin1String("tools/list"))
        return {json_reply(200, rpc_result(id, tools_list()), session), {}};
    if (method == QLatin1String("tools/call"))
        return tools_call(id, params, session);
    // The HTTP status stays 200 because the message itself was well formed; the error is in the
    // JSON-RPC body.
    return {json_reply(200, rpc_error(id, METHOD_NOT_FOUND, QStringLiteral("Method not found")), session), {}};
}

// The schema states the rules that argument_problem() enforces, so change both together. For
// "get_spec" it lists one property, "doc_id", of type string, names it as required and allows no
// others.
QJsonObject McpApp::tools_list() const
{
    QJsonArray out;
    for (const McpTool& tool : m_tools) {
        QJsonObject properties;
        for (const QString& name : tool.parameters)
            properties.insert(name, QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}});
        out.append(QJsonObject{{QStringLiteral("name"), tool.name},
                               {QStringLiteral("description"), tool.description},
                               {QStringLiteral("inputSchema"),
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                                            {QStringLiteral("properties"), properties},
                                            {QStringLiteral("required"), QJsonArray::fromStringList(tool.parameters)},
                                            {QStringLiteral("additionalProperties"), false}}}});
    }
    return QJsonObject{{QStringLiteral("tools"), out}};
}

McpApp::Outcome McpApp::tools_call(const QJsonValue& id, const QJsonObject& params, const QByteArray& session)
{
    const QJsonValue name = params.value(QStringLiteral("name"));
    if (!name.isString())
        return {json_reply(200, rpc_error(id, INVALID_PARAMS, QStringLiteral("Invalid params: name")), session), {}};
    const QJsonValue raw_arguments = params.value(QStringLiteral("arguments"));
    // Absent and null arguments both count as none and become an empty object, which suits tools
    // without parameters. Another type, such as an array, is an error.
    if (!raw_arguments.isUndefined() && !raw_arguments.isNull() && !raw_arguments.isObject())
        return {json_reply(200, rpc_error(id, INVALID_PARAMS, QStringLiteral("Invalid params: arguments")), session),
                {}};
    const QJsonObject arguments = raw_arguments.toObject();
    const McpTool* tool = nullptr;
    for (const McpTool& candidate : m_tools)
        if (candidate.name == name.toString())
            tool = &candidate;
    if (!tool)
        return {json_reply(
                    200, rpc_result(id, tool_failure(QStringLiteral("Unknown tool: %1").arg(name.toString().left(64)))),
                    session),
                {}};
    if (const std::optional<QString> problem = argument_problem(*tool, arguments))
        return {json_reply(200, rpc_result(id, tool_failure(*problem)), session), {}};
    // A tool that does not need the GUI runs right here, on the thread that called handle(), and
    // its reply is ready on return.
    if (!tool->on_gui)
        return {json_reply(200, rpc_result(id, run_tool(*tool, arguments)), session), {}};
    // The job may run later and on another thread, so it holds its own copy of the tool, the
    // arguments, the id and the session, and neither `this` nor a pointer into m_tools. It can
    // still answer after its session has been ended.
    McpTool copy = *tool;
    return {std::nullopt, [copy, arguments, id, session] {
                return json_reply(200, rpc_result(id, run_tool(copy, arguments)), session);
            }};
}

// The tools capture the shared pointers by value and so keep the provider and the bridge alive for
// as long as a tool or a job exists. The document is not kept alive: its QPointer turns null when
// it is deleted.
QList<McpTool> build_tools(std::shared_ptr<const KnowledgeProvider> knowledge, std::shared_ptr<const GuiBridge> bridge,
                           QPointer<const CaseDocument> document)
{
    // A GUI tool's logic on the GUI thread when there is a bridge.
    auto on_gui = [bridge](std::function<QJsonValue(const QJsonObject&)> logic) {
        // Wrapping alone does not make handle() return a job; the `true` flag in the tool's entry
        // does, so a tool wrapped here needs both. Without a bridge the logic runs on the thread
        // that runs the job.
        return [bridge, logic](const QJsonObject& arguments) -> QJsonValue {
            if (!bridge)
                return logic(arguments);
            return bridge->call([logic, arguments] { return logic(arguments); });
        };
    };
    // Gives an empty string for a name that is not in the arguments. The name read here must match
    // the entry's parameter list, since that list is what argument_problem() checks.
    auto text = [](const QJsonObject& arguments, const char* name) {
        return arguments.value(QLatin1String(name)).toString();
    };
    using namespace assistant_tools;
    QList<McpTool> tools;
    tools.append({QStringLiteral("list_panels"),
                  QStringLiteral("List every declared dock panel (id, title, group, area, visibility)."),
                  {},
                  true,
                  on_gui([](const QJsonObject&) { return QJsonValue(list_panels()); })});
    tools.append({QStringLiteral("list_commands"),
                  QStringLiteral("List every describable button command (id, label, command, tooltip)."),
                  {},
                  true,
                  on_gui([](const QJsonObject&) { return QJsonValue(list_commands()); })});
    tools.append({QStringLiteral("list_shortcuts"),
                  QStringLiteral("List every catalog shortcut with its live key sequence."),
                  {},
                  true,
                  on_gui([](const QJsonObject&) { return QJsonValue(list_shortcuts()); })});
    tools.append({QStringLiteral("list_modes"),
                  QStringLiteral("List every canvas ``AppMode`` with a short human description."),
                  {},
                  true,
                  on_gui([](const QJsonObject&) { return QJsonValue(list_modes()); })});
    tools.append({QStringLiteral("describe_capability"),
                  QStringLiteral("Panel metadata + related shortcuts + top doc snippet for ``panel_id``."),
                  {QStringLiteral("panel_id")},
                  true,
                  on_gui([knowledge, text](const QJsonObject& a) {
                      return QJsonValue(describe_capability(text(a, "panel_id"), knowledge.get()));
                  })});
    tools.append({QStringLiteral("get_ui_state"),
                  QStringLiteral("A live snapshot of the running app's GUI state."),
                  {},
                  true,
                  on_gui([document](const QJsonObject&) { return QJsonValue(get_ui_state(document.data())); })});
    tools.append({QStringLiteral("open_panel"),
                  QStringLiteral("Show/raise the dock for ``panel_id``."),
                  {QStringLiteral("panel_id")},
                  true,
                  on_gui([text](const QJsonObject& a) { return QJsonValue(open_panel(text(a, "panel_id"))); })});
    tools.append({QStringLiteral("highlight_widget"),
                  QStringLiteral("Transient spotlight of a known panel or command target."),
                  {QStringLiteral("target_id")},
                  true,
                  on_gui([text](const QJsonObject& a) { return QJsonValue(highlight_widget(text(a, "target_id"))); })});
    tools.append({QStringLiteral("show_shortcut"),
                  QStringLiteral("Surface the current key binding for ``action_id``."),
                  {QStringLiteral("action_id")},
                  true,
                  on_gui([text](const QJsonObject& a) { return QJsonValue(show_shortcut(text(a, "action_id"))); })});
    tools.append({QStringLiteral("search_docs"),
                  QStringLiteral("Keyword search over the sandboxed docs knowledge base."),
                  {QStringLiteral("query")},
                  false,
                  [knowledge, text](const QJsonObject& a) -> QJsonValue {
                      QJsonArray out;
                      // Without a provider the search gives an empty list, while "get_spec" below
                      // throws and its caller sees a failed tool.
                      if (knowledge)
                          for (const KnowledgeSnippet& hit : knowledge->search(text(a, "query")))
                              out.append(hit.to_json());
                      return out;
                  }});
    tools.append({QStringLiteral("get_spec"),
                  QStringLiteral("Fetch the full text of a doc by its opaque id (from ``search_docs``)."),
                  {QStringLiteral("doc_id")},
                  false,
                  [knowledge, text](const QJsonObject& a) -> QJsonValue {
                      if (!knowledge)
                          throw std::runtime_error("no documents are available");
                      // Takes an id that "search_docs" returned; the exception for an unknown one
                      // becomes a failure result in run_tool().
                      return knowledge->get(text(a, "doc_id"));
                  }});
    return tools;
}

std::unique_ptr<McpApp> build_app(const QString& token, quint16 port,
                                  std::shared_ptr<const KnowledgeProvider> knowledge,
                                  std::shared_ptr<const GuiBridge> bridge, QPointer<const CaseDocument> document)
{
    return std::make_unique<McpApp>(token, port,
                                    build_tools(std::move(knowledge), std::move(bridge), std::move(document)));
}
