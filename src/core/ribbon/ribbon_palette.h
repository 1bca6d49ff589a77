#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CanvasObjectItem;

// What the ribbon controller needs of the palette that holds the pages: the
// content switcher above the canvas, or the window's stand-in host until it
// exists. The palette forwards its user's tab picks to
// `RibbonController::on_user_tab_selected`.
class RibbonPalette
{
public:
    virtual ~RibbonPalette() = default;
    virtual void set_available_tabs(const QStringList& keys) = 0;
    // Ignored while switching is locked.
    virtual void set_active_tab(const QString& key) = 0;
    virtual void set_tab_switching_enabled(bool enabled) = 0;
    // None clears it.
    virtual void set_watermark_override(const std::optional<QString>& text) = 0;
    virtual QString current_tab_key() const = 0;
    // `populate` on the key's page; a key without a page does nothing.
    virtual void populate_page(const QString& key, const QList<CanvasObjectItem*>& items) = 0;
};
