#pragma once

struct WindowParts;
class McpService;

// The local assistant bridge in the window: its service, always published
// and started only when QH_MCP is "1", its "MCP Server" panel under Window
// Tools, and its stop at shutdown.
namespace assistant_wiring {

// The panel's class, for the dock system to build; it reads the service
// from the window's parts.
void register_panel_class(WindowParts* parts);
// The start-up step: builds and publishes the service, starts the server
// when asked; a failed start is logged and start-up goes on.
void wire(WindowParts* parts);
// The shutdown step; failures are logged.
void stop(McpService* service);

} // namespace assistant_wiring
