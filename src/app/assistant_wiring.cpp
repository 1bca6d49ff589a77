/*
 * Creates the MCP service, starts it when the environment switch asks and stops it at shutdown.
 * wire returns the service whether or not the server runs, which is why stop first checks for a
 * running one. Exception text goes through redact_text before it is logged.
 */
#include "app/assistant_wiring.h"

#include "app/window_parts.h"
#include "config/env_switches.h"
#include "core/assistant/mcp_service.h"
#include "core/document/case_document.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/registries/panel_spec.h"
#include "ui/panels/assistant/mcp_status_panel.h"

#include <exception>

namespace assistant_wiring {

namespace {

Logger& logger = get_logger(QStringLiteral("mcp"));

} // namespace

// The leading :: selects the global function; without it the name would resolve to this one. The
// guard is tested when the panel is built, so a panel made after the parts are gone gets a null
// core.
void register_panel_class(WindowParts* parts)
{
    ::register_panel_class(QStringLiteral("McpStatusPanel"), [guard = WindowPartsRef(parts)](const WidgetDeps& deps) {
        return new McpStatusPanel(guard ? &guard->core : nullptr, panel_parent(deps));
    });
}

McpService* wire(const Uses& uses)
{
    auto* service = new McpService(uses.owner);
    // The document is set before the start, so the server never runs without the one it was given.
    service->set_document(uses.document);
    if (env_switches::mcp_enabled()) {
        try {
            service->start(env_switches::mcp_port());
        } catch (const std::exception& e) {
            logger.log(Logger::Level::Error, QStringLiteral("Failed to start MCP server"),
                       redact_text(QString::fromUtf8(e.what())));
        }
    }
    // The panel is built when first shown and reads the service then, and
    // again whenever it starts or stops: building it here would cost every
    // start.
    return service;
}

void stop(McpService* service)
{
    if (!service || !service->is_running())
        return;
    try {
        service->stop();
        get_logger(QStringLiteral("core.runtime.app_finalizer"))
            .info(QStringLiteral("AppFinalizer: MCP server stopped."));
    } catch (const std::exception& e) {
        logger.log(Logger::Level::Error, QStringLiteral("AppFinalizer: error stopping MCP server"),
                   redact_text(QString::fromUtf8(e.what())));
    }
}

} // namespace assistant_wiring
