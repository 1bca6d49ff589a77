#pragma once

#include "core/input/context_menu_service.h"

#include <QList>

class MatrixSlideObjects;
class QMenu;

// The canvas context menu: it asks each provider, in registration order, for
// its entries and shows them as one menu, sections apart. The widget part is
// a replaceable factory, so assembly and dispatch need no menu.
class CanvasContextMenu : public ContextMenuService
{
    Q_OBJECT

public:
    // Builds and shows the menu for the joined entries; returns the menu (or
    // whatever the replacement shows), null when nothing was shown.
    using MenuFactory = std::function<QObject*(const ClickContext& click, const QList<MenuEntry>& entries)>;

    using ContextMenuService::ContextMenuService;

    void register_provider(MenuProvider provider) { m_providers.append(std::move(provider)); }
    // A provider that throws is logged and skipped; the others still run.
    QList<MenuEntry> build_entries(const ClickContext& click) const;
    void show(const ClickContext& click) override;
    QObject* show(const ClickContext& click, const MenuFactory& factory);

    // The popup: entries run on the next turn, once the menu is gone.
    static QObject* default_menu_factory(const ClickContext& click, const QList<MenuEntry>& entries);
    // Counts an entry that carries a menu command, before its action runs.
    static void record_menu_choice(const MenuEntry& entry);

private:
    QList<MenuProvider> m_providers;
};

// Four "arrange" entries on the clicked object or the selection. A clicked
// object outside the selection becomes the only selection while the menu is
// built, so the entries act on it.
class ZOrderMenuProvider
{
public:
    explicit ZOrderMenuProvider(MatrixSlideObjects* matrix = nullptr) : m_matrix(matrix) {}
    QList<MenuEntry> operator()(const ClickContext& click) const;

private:
    MatrixSlideObjects* registry() const;
    MatrixSlideObjects* m_matrix;
};
