#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class ToolColorStore;

// Small items of user-interface state that several surfaces share without
// knowing each other: the current colour, whether text highlighting is
// available for the selection, the last colour per object category, the
// tool colours (held by the per-case tool colour store, never copied here)
// and the row of recently sampled colours. Everything but the tool colours
// lives for the session only.
class UiRegistry : public QObject
{
    Q_OBJECT
public:
    static constexpr int RECENT_COLORS_MAX = 8;
    static constexpr const char* DEFAULT_COLOR = "#0078D7";

    // The shell builds one, hands it to the panels and publishes it for the
    // canvas items and tools; tests build their own.
    explicit UiRegistry(QObject* parent = nullptr);

    void set_tool_color_store(ToolColorStore* store) { m_tool_colors = store; }

    QColor current_color() const { return m_current_color; }
    // A QColor or colour text; emits only on a change.
    void set_current_color(const QVariant& color);

    bool is_text_context() const { return m_text_context; }
    void set_text_context(bool value);

    // Black when the category was never recorded.
    QColor last_color_for(const QString& category) const;
    // Invalid or absent colours are ignored; emits nothing.
    void record_color(const QString& category, const QVariant& color);

    // Read through the store on every call; an invalid colour for an unknown
    // key or without a store.
    QColor tool_color(const QString& key) const;
    // Stored as "#rrggbb" (no alpha); true only when the stored colour changed.
    bool set_tool_color(const QString& key, const QVariant& color);

    // Announces each channel's colour as the store now answers it (the
    // store's values change underneath when another case opens), but only
    // where it differs from the colour last announced or set for it.
    void announce_tool_colors(const QStringList& keys);

    QList<QColor> recent_colors() const { return m_recent; }
    void add_recent_color(const QVariant& color);

    // Relayed for text editor items.
    void notify_text_selection_changed() { emit text_selection_changed(); }

    // QColor or colour text to a colour; invalid for anything else.
    static QColor to_color(const QVariant& value);

signals:
    void color_changed(const QColor& color);
    void text_context_changed(bool value);
    void tool_color_changed(const QString& key, const QColor& color);
    void recent_colors_changed(const QList<QColor>& colors);
    void text_selection_changed();

private:
    ToolColorStore* m_tool_colors = nullptr;
    mutable QString last_tool_text;
    mutable QColor last_tool_colour;
    // Channel to the "#rrggbb" listeners were last told.
    QHash<QString, QString> m_announced_tool_colors;
    QColor m_current_color;
    bool m_text_context = false;
    QHash<QString, QColor> m_last_by_category;
    QList<QColor> m_recent;
};
