/*
 * Keeps the brush settings and emits settings_changed when a setter really changes one. Values
 * come from direct setter calls or from a watched ModeManager, whose subtype signal ends in
 * set_paintbrush_type and so passes the same change test. The signal carries no values; listeners
 * read the getters.
 */
#include "core/image_tools/paintbrush_controls.h"

#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"

#include <QStringList>

#include <cmath>

// The list is allocated once and never deleted, so the reference stays valid even during static
// destruction at exit.
const QStringList& PaintbrushControls::brush_types()
{
    static const auto* types = new QStringList{QStringLiteral("hard_round"), QStringLiteral("soft_round"),
                                               QStringLiteral("flat"), QStringLiteral("calligraphy")};
    return *types;
}

PaintbrushControls::PaintbrushControls(QObject* parent) : QObject(parent) {}

// The fallback applies only on reading; the stored type stays empty.
QString PaintbrushControls::effective_type() const
{
    return m_paintbrush_type.isEmpty() ? QStringLiteral("hard_round") : m_paintbrush_type;
}

void PaintbrushControls::set_size(double size)
{
    // A size that is no number would make every later stroke empty.
    if (!std::isfinite(size) || size == m_size)
        return;
    // Stored before the signal, so a slot that calls size() sees the new value. Setting 20.0 over
    // the default 20.0 never gets here.
    m_size = size;
    emit settings_changed();
}

void PaintbrushControls::set_hardness(double hardness)
{
    if (!std::isfinite(hardness) || hardness == m_hardness)
        return;
    m_hardness = hardness;
    emit settings_changed();
}

void PaintbrushControls::set_opacity(double opacity)
{
    if (!std::isfinite(opacity) || opacity == m_opacity)
        return;
    m_opacity = opacity;
    emit settings_changed();
}

void PaintbrushControls::set_color(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit settings_changed();
}

void PaintbrushControls::set_paintbrush_type(const QString& type)
{
    if (type == m_paintbrush_type)
        return;
    m_paintbrush_type = type;
    emit settings_changed();
}

void PaintbrushControls::set_pressure_sensitive(bool on)
{
    if (on == m_is_pressure_sensitive)
        return;
    m_is_pressure_sensitive = on;
    emit settings_changed();
}

void PaintbrushControls::watch_modes(ModeManager* modes)
{
    // Dropping the old connection first keeps a manager that is passed twice from calling the slot
    // twice per change. Passing null just ends the watching.
    if (m_modes)
        disconnect(m_modes, nullptr, this, nullptr);
    m_modes = modes;
    if (modes)
        connect(modes, &ModeManager::subtype_changed, this, &PaintbrushControls::on_subtype_changed);
}

void PaintbrushControls::on_subtype_changed(const QString& subtype)
{
    // Subtypes announced in other modes must not replace the brush type.
    if (!m_modes || m_modes->current_mode() != ApplicationMode::Paintbrush)
        return;
    // These name no brush, so the last chosen type stays.
    if (subtype.isEmpty() || subtype == QLatin1String("default"))
        return;
    set_paintbrush_type(subtype);
}
