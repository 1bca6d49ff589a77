#include "core/registries/ui_registry.h"

#include "core/diagnostics/logger.h"
#include "core/registries/tool_color_store.h"

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("core.registries.ui_registry"));
    return instance;
}

} // namespace

UiRegistry::UiRegistry(QObject* parent) : QObject(parent), m_current_color(QString::fromLatin1(DEFAULT_COLOR)) {}

QColor UiRegistry::to_color(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.metaType().id() == QMetaType::QString)
        return QColor::fromString(value.toString());
    return {};
}

void UiRegistry::set_current_color(const QVariant& color)
{
    const QColor c = to_color(color);
    // An unreadable colour would tint every icon black: keep the current one.
    if (!c.isValid() || c == m_current_color)
        return;
    m_current_color = c;
    emit color_changed(c);
}

void UiRegistry::set_text_context(bool value)
{
    if (value == m_text_context)
        return;
    m_text_context = value;
    emit text_context_changed(value);
}

QColor UiRegistry::last_color_for(const QString& category) const
{
    return m_last_by_category.value(category, QColor(0, 0, 0));
}

void UiRegistry::record_color(const QString& category, const QVariant& color)
{
    const QColor c = to_color(color);
    if (c.isValid())
        m_last_by_category.insert(category, c);
}

QColor UiRegistry::tool_color(const QString& key) const
{
    if (!m_tool_colors)
        return {};
    const auto text = m_tool_colors->get_color(key);
    if (!text) {
        logger().warning(QStringLiteral("unknown tool colour channel %1").arg(key));
        return {};
    }
    // The same text as last time is not parsed again (the value itself is
    // read from the store on every call).
    if (*text != last_tool_text) {
        last_tool_text = *text;
        last_tool_colour = QColor::fromString(*text);
    }
    return last_tool_colour;
}

bool UiRegistry::set_tool_color(const QString& key, const QVariant& color)
{
    const QColor c = to_color(color);
    if (!c.isValid() || !m_tool_colors)
        return false;
    const QString hex = c.name(QColor::HexRgb);
    // Compared without alpha, which the store does not keep either.
    const QColor before = tool_color(key);
    if (before.isValid() && before.name(QColor::HexRgb) == hex)
        return false;
    if (!m_tool_colors->set_color(key, hex))
        return false;
    m_announced_tool_colors.insert(key, hex);
    emit tool_color_changed(key, QColor(c));
    return true;
}

void UiRegistry::announce_tool_colors(const QStringList& keys)
{
    for (const QString& key : keys) {
        const QColor colour = tool_color(key);
        if (!colour.isValid())
            continue;
        // Most cases keep the shipped colours: the listeners already show
        // what was last told, so only a colour that differs is told again.
        const QString hex = colour.name(QColor::HexRgb);
        const auto told = m_announced_tool_colors.constFind(key);
        if (told != m_announced_tool_colors.constEnd() && *told == hex)
            continue;
        m_announced_tool_colors.insert(key, hex);
        emit tool_color_changed(key, colour);
    }
}

void UiRegistry::add_recent_color(const QVariant& color)
{
    const QColor c = to_color(color);
    if (!c.isValid())
        return;
    const QString name = c.name(QColor::HexArgb);
    m_recent.removeIf([&](const QColor& other) { return other.name(QColor::HexArgb) == name; });
    m_recent.prepend(c);
    if (m_recent.size() > RECENT_COLORS_MAX)
        m_recent.resize(RECENT_COLORS_MAX);
    emit recent_colors_changed(m_recent);
}
