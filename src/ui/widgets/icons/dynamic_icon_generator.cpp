#include "ui/widgets/icons/dynamic_icon_generator.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_paths.h"
#include "ui/widgets/icons/deferred_icon.h"
#include "ui/widgets/icons/icon_tint.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QPolygonF>
#include <QStringList>
#include <QSvgRenderer>

namespace {
// One logger per file; a function, since a variable named log would clash with ::log.
Logger& log()
{
    static Logger& logger = get_logger(QStringLiteral("ui.widgets.icons.dynamic_icon_generator"));
    return logger;
}
} // namespace

namespace {

// The emoji face where it is installed, else Arial. Looked up in the family
// list once: resolving a face that is not installed has fontconfig sort every
// font on the machine, and that sort was a twentieth of a start's font work.
// Segoe UI Emoji, else Arial, where installed, else the application's
// family: a family that is not installed has the font database sort every
// font to find its stand-in (a whole fontconfig sort at start-up).
const QString& overlay_family()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& wanted : {QStringLiteral("Segoe UI Emoji"), QStringLiteral("Arial")})
            if (installed.contains(wanted, Qt::CaseInsensitive))
                return wanted;
        return QGuiApplication::font().family();
    }();
    return family;
}

const QString MODE_CENTER_FILL = QStringLiteral("CENTER_FILL");
const QString MODE_ICON_ONLY = QStringLiteral("ICON_ONLY");
const QRect SWATCH(12, 12, 40, 40);

std::function<QColor()>& color_provider()
{
    static auto* provider = new std::function<QColor()>();
    return *provider;
}

QColor to_color(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.canConvert<QColor>() && value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(value.toString());
}

QString key_part(const QString& text, bool present)
{
    return present ? QStringLiteral("+") + text : QStringLiteral("-");
}

void paint_construction_stripes(QPainter& painter, const QRect& square)
{
    painter.save();
    painter.setClipRect(square);
    painter.fillRect(square, QColor(255, 215, 0, 76));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 76));
    const int top = square.top();
    const int bottom = square.top() + square.height();
    const int height = square.height();
    for (int x = square.left() - height; x < square.left() + square.width() + height; x += 12) {
        const QPolygonF stripe{QPointF(x, top), QPointF(x + 6, top), QPointF(x + 6 + height, bottom),
                               QPointF(x + height, bottom)};
        painter.drawPolygon(stripe);
    }
    painter.restore();
}

} // namespace

QString DynamicIconGenerator::program_icons_dir()
{
    return app_paths::resource_path({QStringLiteral("ui"), QStringLiteral("icons")});
}

void DynamicIconGenerator::set_current_color_provider(std::function<QColor()> provider)
{
    color_provider() = std::move(provider);
}

QColor DynamicIconGenerator::current_color()
{
    if (color_provider()) {
        const QColor color = color_provider()();
        if (color.isValid())
            return color;
    }
    return QColor(QStringLiteral("#0078D7"));
}

DynamicIconGenerator::DynamicIconGenerator(const QString& icons_dir, QObject* parent)
    : QObject(parent), m_icons_dir(icons_dir)
{
}

int DynamicIconGenerator::overlay_point_size(const QString& text)
{
    const QList<uint> code_points = text.toUcs4();
    return (code_points.size() == 1 && code_points.first() > 255) ? 28 : 24;
}

QString DynamicIconGenerator::glyph_path(const QString& name) const
{
    return QDir(m_icons_dir).filePath(name + QStringLiteral(".svg"));
}

bool DynamicIconGenerator::glyph_readable(const QString& name)
{
    if (m_readable_glyphs.contains(name))
        return true;
    if (!QSvgRenderer(glyph_path(name)).isValid())
        return false;
    m_readable_glyphs.insert(name);
    return true;
}

QPixmap DynamicIconGenerator::render_glyph(const QString& name, int size, const QColor& color) const
{
    QSvgRenderer renderer(glyph_path(name));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return tint_pixmap(pixmap, color);
}

QIcon DynamicIconGenerator::get_tool_icon(const QString& name, const QVariant& color, const QString& overlay_text,
                                          const QString& mode, const QString& detail, const QVariant& detail_color,
                                          const QString& badge)
{
    QColor effective = to_color(color);
    if (!effective.isValid())
        effective = current_color();
    const bool icon_only = mode == MODE_ICON_ONLY;
    if (icon_only)
        effective = theme_icon_color();
    const QColor detail_effective = to_color(detail_color);

    const QStringList key_parts{
        name,
        QString::number(effective.rgba()),
        key_part(overlay_text, !overlay_text.isNull()),
        mode,
        key_part(detail, !detail.isEmpty()),
        key_part(QString::number(detail_effective.rgba()), detail_effective.isValid()),
        key_part(badge, !badge.isEmpty()),
    };
    const QString key = key_parts.join(QChar(0x1f));
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return cached.value();

    // A missing or unreadable artwork glyph gives a null icon, retried on
    // the next request; every other icon is painted when first drawn.
    if (icon_only && !glyph_readable(name)) {
        log().debug(QStringLiteral("artwork glyph not found or unreadable: %1").arg(redact_path(glyph_path(name))));
        return {};
    }
    QPointer<DynamicIconGenerator> self(this);
    std::function<QIcon()> make;
    if (icon_only)
        make = [self, name, detail, detail_effective] {
            return self ? self->artwork_icon(name, detail, detail_effective) : QIcon();
        };
    else
        make = [self, name, effective, overlay_text, mode, badge] {
            return self ? self->layered_icon(name, effective, overlay_text, mode, badge) : QIcon();
        };
    // Painted the first time it is drawn or measured: tool menus ask for
    // every icon at start, most on pages not shown.
    const QIcon icon = deferred_icon(std::move(make));
    m_cache.insert(key, icon);
    return icon;
}

QIcon DynamicIconGenerator::layered_icon(const QString& name, const QColor& color, const QString& overlay_text,
                                         const QString& mode, const QString& badge) const
{
    const bool placeholder = !overlay_text.isEmpty();
    const bool center_fill = mode == MODE_CENTER_FILL;

    // Every placeholder starts from the same striped square, the first thing
    // drawn on the empty icon: drawn once, its antialiased stripes were a
    // third of a placeholder tile's cost.
    const bool striped = center_fill && placeholder;
    QPixmap pixmap;
    const QString stripes_key = QStringLiteral("qh_construction_stripes_%1").arg(ICON_SIZE);
    if (!striped || !QPixmapCache::find(stripes_key, &pixmap)) {
        pixmap = QPixmap(ICON_SIZE, ICON_SIZE);
        pixmap.fill(Qt::transparent);
        if (striped) {
            QPainter stripes(&pixmap);
            stripes.setRenderHint(QPainter::Antialiasing);
            paint_construction_stripes(stripes, SWATCH);
            stripes.end();
            QPixmapCache::insert(stripes_key, pixmap);
        }
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    if (center_fill && !placeholder)
        painter.fillRect(SWATCH, color);

    if (!placeholder) {
        QSvgRenderer renderer(glyph_path(name));
        if (renderer.isValid())
            renderer.render(&painter, QRectF(0, 0, ICON_SIZE, ICON_SIZE));
        else
            log().debug(QStringLiteral("glyph not found or unreadable: %1").arg(redact_path(glyph_path(name))));
    }

    if (!overlay_text.isEmpty()) {
        QFont font(overlay_family());
        font.setBold(true);
        font.setPointSize(overlay_point_size(overlay_text));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, ICON_SIZE, ICON_SIZE), Qt::AlignCenter, overlay_text);
    }

    if (center_fill && !badge.isEmpty()) {
        const QRect box = SWATCH.adjusted(BADGE_INSET, BADGE_INSET, -BADGE_INSET, -BADGE_INSET);
        QColor opaque = color;
        opaque.setAlpha(255);
        const QPixmap glyph = render_glyph(badge, box.width(), contrast_color(opaque));
        if (!glyph.isNull())
            painter.drawPixmap(box.topLeft(), glyph);
    }
    painter.end();
    return QIcon(pixmap);
}

QIcon DynamicIconGenerator::artwork_icon(const QString& name, const QString& detail, const QColor& detail_color) const
{
    const QPixmap base = render_glyph(name, ICON_SIZE, theme_icon_color());
    if (base.isNull()) {
        log().debug(QStringLiteral("artwork glyph not found or unreadable: %1").arg(redact_path(glyph_path(name))));
        return {};
    }
    if (detail.isEmpty())
        return QIcon(base);
    const QPixmap layer = render_glyph(detail, ICON_SIZE,
                                       detail_color.isValid() ? detail_color : theme_icon_detail_color());
    if (layer.isNull())
        return QIcon(base);
    // A sparse detail stays legible over a faint filled silhouette.
    QPixmap composed(base.size());
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.setOpacity(DETAIL_BASE_OPACITY);
    painter.drawPixmap(0, 0, base);
    painter.setOpacity(1.0);
    painter.drawPixmap(0, 0, layer);
    painter.end();
    return QIcon(composed);
}

QIcon get_tool_icon(const QString& name, const QVariant& color, const QString& overlay_text, const QString& mode,
                    const QString& detail, const QVariant& detail_color, const QString& badge)
{
    // A read-only cache of painted glyphs: every widget asks the same folder.
    static auto* shared = new DynamicIconGenerator(DynamicIconGenerator::program_icons_dir());
    return shared->get_tool_icon(name, color, overlay_text, mode, detail, detail_color, badge);
}
