#pragma once

struct WindowParts;
class CaseDocument;
class McpService;
class QObject;

// The local assistant bridge in the window: its service, always published
// and started only when QH_MCP is "1", its "MCP Server" panel under Window
// Tools, and its stop at shutdown.
namespace assistant_wiring {

// The panel's class, for the dock system to build; it reads the service
// from the window's parts.
void register_panel_class(WindowParts* parts);
// What the start-up step uses.
struct Uses
{
    QObject* owner = nullptr;
    // The window's document, whose active slide the assistant is told.
    const CaseDocument* document = nullptr;
};
// The start-up step: builds the service (the window keeps it), starts the
// server when asked; a failed start is logged and start-up goes on.
McpService* wire(const Uses& uses);
// The shutdown step; failures are logged.
void stop(McpService* service);

} // namespace assistant_wiring
