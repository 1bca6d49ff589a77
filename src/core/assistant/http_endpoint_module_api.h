#pragma once

#include "core/assistant/mcp_app.h"

#include <QString>

#include <functional>

class QObject;

// What the assistant server and its HTTP endpoint module share. Qt's HTTP
// server (with WebSockets under it) is loaded when the assistant endpoint
// first starts, not at start-up; see core/runtime/engine_module.h. Nothing is
// thrown across the boundary: a failure comes back as null with its reason.
using HttpHandler = std::function<McpApp::Outcome(const HttpCall&)>;

struct HttpEndpointModuleApi
{
    int abi = 0;
    // An endpoint listening on `host`:`port` for the calling thread's event
    // loop, answering each request through `handle`; a job it hands back runs
    // on a worker thread and is answered on this one. Null with the reason
    // when it cannot listen. Deleting it stops listening.
    QObject* (*listen)(const QString& host, quint16 port, HttpHandler handle, QString* error) = nullptr;
};

inline constexpr int HTTP_ENDPOINT_MODULE_ABI = 1;
inline constexpr char HTTP_ENDPOINT_MODULE_NAME[] = "qh_http_endpoint_module";
inline constexpr char HTTP_ENDPOINT_MODULE_ENTRY[] = "qh_http_endpoint_module_api";
