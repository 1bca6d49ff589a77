#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// What the colour picker manager drives on the colour surfaces, which live
// in the UI layers and implement these. Each surface names the QObject that
// carries it, so the manager can tell when it is gone.

// The Color Picker panel.
class ColorPanelSurface
{
public:
    virtual ~ColorPanelSurface() = default;
    virtual QObject* surface_object() = 0;
    virtual QString mode() const = 0;
    virtual void set_enabled_state(bool enabled) = 0;
    virtual void set_no_fill_mode(bool no_fill) = 0;
    virtual void set_no_line_mode(bool no_line) = 0;
    virtual void set_fill_color(const QVariant& color) = 0;
    virtual void set_line_color(const QVariant& color) = 0;
    virtual void auto_select_best_mode() = 0;
};

// A line and fill swatch pair (ribbon pages, focus bars, the inspector's flags).
class ColorPairSurface
{
public:
    virtual ~ColorPairSurface() = default;
    virtual QObject* surface_object() = 0;
    virtual void set_no_fill_mode(bool no_fill) = 0;
    virtual void set_no_line_mode(bool no_line) = 0;
    virtual void set_fill_color(const QVariant& color) = 0;
    virtual void set_line_color(const QVariant& color) = 0;
    virtual void set_edit_mode(const QString& channel) = 0;
    virtual void set_text_mode(bool text) = 0;
};

// The colour row of the Selection Properties inspector.
class ColorInspectorSurface
{
public:
    virtual ~ColorInspectorSurface() = default;
    virtual QObject* surface_object() = 0;
    virtual void set_colors(const std::optional<QColor>& line, const std::optional<QColor>& fill, bool supports_fill,
                            bool supports_line) = 0;
};
