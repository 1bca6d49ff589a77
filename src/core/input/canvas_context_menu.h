#pragma once

#include "core/input/context_menu_service.h"

#include <QList>

class QMenu;

// The canvas context menu until the full menu service exists: it asks each
// provider, in registration order, for its entries and shows them as one
// popup, sections apart.
class CanvasContextMenu : public ContextMenuService
{
    Q_OBJECT

public:
    using ContextMenuService::ContextMenuService;

    void add_provider(MenuProvider provider) { providers.append(std::move(provider)); }
    QList<MenuEntry> entries_for(const ClickContext& click) const;
    void show(const ClickContext& click) override;

private:
    QList<MenuProvider> providers;
};
