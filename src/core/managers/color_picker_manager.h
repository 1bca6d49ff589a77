#pragma once

#include "core/engines/ui/color_support.h"
#include "core/managers/color_surfaces.h"
#include "core/modes/app_mode.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class CanvasObjectItem;
class ModeManager;
class SelectionManager;

// Keeps every colour surface in step with the selected item and the armed
// tool: the Color Picker panel, the registered swatch pairs and the
// inspector's colour row. It applies no colour to items.
class ColorPickerManager : public QObject
{
    Q_OBJECT
public:
    struct ItemColors
    {
        std::optional<QColor> line;
        std::optional<QColor> fill;
    };
    // The main window's current line and fill colours, for an empty selection.
    using CurrentColors = std::function<ItemColors()>;

    ColorPickerManager(ModeManager* modes, SelectionManager* selection, QObject* parent = nullptr);

    static color_support::ItemFacts item_facts(const CanvasObjectItem* item);
    static color_support::Support get_color_support(const CanvasObjectItem* item,
                                                    std::optional<ApplicationMode> mode = std::nullopt,
                                                    const QString& subtype = {});
    static ItemColors get_item_colors(const CanvasObjectItem* item);

    void set_panel(ColorPanelSurface* panel);
    void set_inspector(ColorInspectorSurface* inspector);
    void set_current_colors(CurrentColors provider) { current_colors = std::move(provider); }

    void register_context_picker(ColorPairSurface* pair);
    int context_picker_count() const { return static_cast<int>(pickers.size()); }
    void push_color_to_context_pickers(const QColor& color, const QString& channel);
    void sync_with_item(CanvasObjectItem* item);

private:
    struct Held
    {
        QPointer<QObject> object;
        ColorPairSurface* pair = nullptr;
    };
    void update_pickers(const color_support::Support& support, const ItemColors& colors);

    QPointer<ModeManager> modes;
    QPointer<SelectionManager> selection;
    QPointer<QObject> panel_object;
    ColorPanelSurface* panel = nullptr;
    QPointer<QObject> inspector_object;
    ColorInspectorSurface* inspector = nullptr;
    QList<Held> pickers;
    CurrentColors current_colors;
};
