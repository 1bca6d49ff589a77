/*
 * Reads what the selected item or the armed tool can colour and passes that, with the current
 * colours, to the panel, the swatch pairs and the inspector. A mode change runs sync_with_item on
 * the last selected item; other callers may run it directly. Surfaces are plain interface
 * pointers, so each is stored with a weak pointer to its QObject, and that one is tested before
 * the interface is called.
 */
#include "core/managers/color_picker_manager.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/modes/mode_manager.h"
#include "core/selection/selection_manager.h"

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.managers.color_picker_manager"));
    return instance;
}

} // namespace

ColorPickerManager::ColorPickerManager(ModeManager* mode_manager, SelectionManager* selection_manager, QObject* parent)
    : QObject(parent), modes(mode_manager), selection(selection_manager)
{
    if (modes)
        connect(modes, &ModeManager::mode_changed, this,
                [this] { sync_with_item(selection ? selection->get_last_selected() : nullptr); });
}

// A null item, or one without a container, gives default facts.
color_support::ItemFacts ColorPickerManager::item_facts(const CanvasObjectItem* item)
{
    color_support::ItemFacts facts;
    if (!item || !item->has_container())
        return facts;
    facts.entity_type = item->entity_type();
    facts.is_annotation = item->is_annotation();
    facts.is_shape = item->is_shape();
    facts.class_name = QString::fromLatin1(item->metaObject()->className());
    facts.is_flag = item->property("is_flag").toBool();
    return facts;
}

color_support::Support ColorPickerManager::get_color_support(const CanvasObjectItem* item,
                                                             std::optional<ApplicationMode> mode,
                                                             const QString& subtype)
{
    // The engine keeps to plain values: the mode crosses as its text.
    return color_support::get_color_support(item_facts(item), mode ? AppMode::to_string(*mode) : QString(), subtype);
}

// A custom colour wins over the item's own pen or brush. With neither a custom colour nor a drawn
// pen or brush the value stays unset, which tells the pickers and the panel to keep the colour
// they show.
ColorPickerManager::ItemColors ColorPickerManager::get_item_colors(const CanvasObjectItem* item)
{
    ItemColors colors;
    if (!item)
        return colors;
    if (const auto pen = item->custom_pen_color())
        colors.line = *pen;
    else if (item->pen().style() != Qt::NoPen)
        colors.line = item->pen().color();
    if (const auto brush = item->custom_brush_color())
        colors.fill = *brush;
    else if (item->brush().style() != Qt::NoBrush)
        colors.fill = item->brush().color();
    return colors;
}

void ColorPickerManager::set_panel(ColorPanelSurface* surface)
{
    panel = surface;
    panel_object = surface ? surface->surface_object() : nullptr;
}

void ColorPickerManager::set_inspector(ColorInspectorSurface* surface)
{
    inspector = surface;
    inspector_object = surface ? surface->surface_object() : nullptr;
}

void ColorPickerManager::register_context_picker(ColorPairSurface* pair)
{
    // Without a carrying object there would be no way to tell when the pair is gone, so such a
    // pair is not taken.
    if (!pair || !pair->surface_object())
        return;
    // A match counts only while its object lives: a new pair may sit at the address of a deleted
    // one and must still be added.
    for (const Held& held : std::as_const(pickers))
        if (held.pair == pair && held.object)
            return;
    pickers.append({pair->surface_object(), pair});
}

void ColorPickerManager::push_color_to_context_pickers(const QColor& color, const QString& channel)
{
    // Deleted pairs go first, as the loop below calls through the plain pointer without a test.
    pickers.removeIf([](const Held& held) { return !held.object; });
    for (const Held& held : std::as_const(pickers)) {
        // Any channel other than "fill" sets the line colour.
        if (channel == QLatin1String("fill"))
            held.pair->set_fill_color(color);
        else
            held.pair->set_line_color(color);
    }
}

void ColorPickerManager::update_pickers(const color_support::Support& support, const ItemColors& colors)
{
    // A deleted pair is dropped; the others still follow.
    pickers.removeIf([](const Held& held) { return !held.object; });
    for (const Held& held : std::as_const(pickers)) {
        held.pair->set_no_fill_mode(!support.fill);
        held.pair->set_no_line_mode(!support.line);
        if (colors.line)
            held.pair->set_line_color(*colors.line);
        if (colors.fill)
            held.pair->set_fill_color(*colors.fill);
    }
}

// A null item means an empty selection; the armed mode and subtype then decide what can be
// coloured. Order of work: support, colours, swatch pairs, inspector, panel.
void ColorPickerManager::sync_with_item(CanvasObjectItem* item)
{
    // The plain pointer is used only while the object behind it is alive.
    ColorPanelSurface* live_panel = panel_object ? panel : nullptr;
    const std::optional<ApplicationMode> mode = modes ? std::optional(modes->current_mode()) : std::nullopt;
    const QString subtype = modes ? modes->current_subtype().value_or(QString()) : QString();
    const color_support::Support support = get_color_support(item, mode, subtype);
    const bool colourable = support.any();
    logger().debug(
        QStringLiteral("sync %1 in %2/%3: fill %4 line %5")
            .arg(item ? item->object_id() : QStringLiteral("-"), mode ? AppMode::to_string(*mode) : QString(), subtype)
            .arg(support.fill)
            .arg(support.line));

    // With no item and no colourable tool, only the panel is switched off.
    if (!item && !colourable) {
        if (live_panel)
            live_panel->set_enabled_state(false);
        return;
    }

    ItemColors colors;
    // A selected item shows its own colours, even when they are unset; the provider's current
    // colours stand in only for an empty selection.
    if (item) {
        colors = get_item_colors(item);
    } else if (current_colors) {
        colors = current_colors();
    }

    // An item that takes no colour leaves the swatch pairs as they were.
    if (colourable)
        update_pickers(support, colors);

    // The inspector describes a selected item only. A colourable tool over an empty selection
    // updates the pairs and the panel but clears this row.
    if (ColorInspectorSurface* live = inspector_object ? inspector : nullptr) {
        if (item && colourable)
            live->set_colors(colors.line, colors.fill, support.fill, support.line);
        else
            live->set_colors(std::nullopt, std::nullopt, false, false);
    }

    if (live_panel) {
        // Support and colours are handed over before the panel is asked to select its mode. A
        // panel that is being disabled gets neither and keeps its last colours.
        live_panel->set_enabled_state(colourable);
        if (colourable) {
            live_panel->set_no_fill_mode(!support.fill);
            live_panel->set_no_line_mode(!support.line);
            if (colors.line)
                live_panel->set_line_color(*colors.line);
            if (colors.fill)
                live_panel->set_fill_color(*colors.fill);
            live_panel->auto_select_best_mode();
        }
    }
}
