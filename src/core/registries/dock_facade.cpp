/*
 * Casts the context's dock_manager object to the DockFacade interface, null otherwise.
 */
#include "core/registries/dock_facade.h"

#include "core/runtime/app_context.h"

DockFacade* dock_facade() { return qobject_cast<DockFacade*>(context().dock_manager.data()); }
