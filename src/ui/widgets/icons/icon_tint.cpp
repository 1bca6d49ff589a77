/*
 * Recolours white glyphs and chooses the colours they take under the current theme. The colour
 * functions first reduce any theme name to light or dark through one helper, so foreground and
 * detail colours agree on the same theme. Glyph icons are rendered from SVG onto a transparent
 * pixmap and then passed through the tinting step, which keeps only their alpha.
 */
#include "ui/widgets/icons/icon_tint.h"

#include "core/runtime/app_context.h"
#include "core/runtime/app_paths.h"
#include "core/settings/theme_manager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {

QString effective_theme(const QString& theme)
{
    const QString name = theme.isEmpty() ? current_icon_theme() : theme;
    // Without a sheet the platform's palette paints the faces: glyphs are
    // dark on a light one (Fusion's is light), light on a dark one.
    if (name == QLatin1String("default"))
        return QGuiApplication::palette().color(QPalette::Window).lightness() > 128 ? QStringLiteral("light")
                                                                                    : QStringLiteral("dark");
    return name == QLatin1String("light") ? name : QStringLiteral("dark");
}

} // namespace

QPixmap tint_pixmap(const QPixmap& pixmap, const QColor& color)
{
    if (pixmap.isNull())
        return pixmap;
    QPixmap tinted(pixmap.size());
    // Set before the painter opens, so source and copy share one scale and the copy lands pixel
    // for pixel.
    tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, pixmap);
    // From here on the fill is kept only where the glyph already has alpha, so it must follow the
    // draw; a translucent colour thins the glyph further.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    painter.end();
    return tinted;
}

QString current_icon_theme()
{
    const ThemeManager* manager = context().theme_manager.data();
    if (!manager || manager->current_theme().isEmpty())
        return QStringLiteral("dark");
    return manager->current_theme();
}

QColor theme_icon_color(const QString& theme)
{
    return effective_theme(theme) == QLatin1String("light") ? QColor(30, 30, 30) : QColor(230, 230, 230);
}

QColor theme_icon_detail_color(const QString& theme)
{
    return effective_theme(theme) == QLatin1String("light") ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

QColor contrast_color(const QColor& color)
{
    // Pure red gives about 76 and gets white; pure green gives about 150 and gets black.
    const double brightness = 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
    return brightness < 128.0 ? QColor(Qt::white) : QColor(Qt::black);
}

QIcon glyph_icon(const QString& name, const QColor& color, int px)
{
    QSvgRenderer renderer(
        app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons"), name + QStringLiteral(".svg")}));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(px, px);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope closes the painter before the pixmap is read for tinting.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    return QIcon(tint_pixmap(pixmap, color));
}
