#pragma once

#include "core/assistant/mcp_app.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// What the assistant server and its HTTP endpoint module share. The
// endpoint's sockets live in a module loaded when it first starts, not at
// start-up; see core/runtime/engine_module.h. Nothing is thrown across the
// boundary: a failure comes back as null with its reason.
using HttpHandler = std::function<McpApp::Outcome(const HttpCall&)>;
// A request judged on its head alone (no body yet): the refusal, or nothing
// when its body may be read.
using HttpScreen = std::function<std::optional<HttpReply>(const HttpCall&)>;

// What one client may cost the program. Any local process, and a web page
// through the browser, can reach the port, so nothing is read or kept for a
// request before its head has passed the screen, and no connection stays
// without sending what it owes.
namespace http_limits {
inline constexpr qsizetype MAX_HEAD_BYTES = 16 * 1024;
inline constexpr qint64 MAX_BODY_BYTES = 1024 * 1024;
// Open connections at once; a new one beyond ends the oldest that has not
// been admitted or sits idle between requests.
inline constexpr int MAX_CONNECTIONS = 16;
// From a connection's opening or its last answer: the whole next request
// (head and body) arrives within this, or the connection is closed.
inline constexpr int REQUEST_TIMEOUT_MS = 5000;
// An admitted request's first body byte arrives within this, or the
// connection is closed: a body that never comes holds no slot for long.
inline constexpr int FIRST_BODY_BYTE_MS = 500;
// Admitted requests waiting for their first body byte at most; the slot left
// over is for a client that sends its request whole.
inline constexpr int MAX_PARKED_BODIES = MAX_CONNECTIONS - 1;
// Told to a client turned away while every slot is taken ("503").
inline constexpr int RETRY_AFTER_SECONDS = 1;
} // namespace http_limits

struct HttpEndpointModuleApi
{
    int abi = 0;
    // An endpoint listening on `host`:`port` for the calling thread's event
    // loop: each request's head goes through `screen`, an admitted request is
    // answered through `handle`; a job that hands back runs on a worker
    // thread and is answered on this one. Null with the reason when it cannot
    // listen. Deleting it stops listening.
    QObject* (*listen)(const QString& host, quint16 port, HttpScreen screen, HttpHandler handle,
                       QString* error) = nullptr;
};

inline constexpr int HTTP_ENDPOINT_MODULE_ABI = 2;
inline constexpr char HTTP_ENDPOINT_MODULE_NAME[] = "qh_http_endpoint_module";
inline constexpr char HTTP_ENDPOINT_MODULE_ENTRY[] = "qh_http_endpoint_module_api";
