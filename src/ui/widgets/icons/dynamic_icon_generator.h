#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class QPixmap;

// The icon factory: composes tool icons at run time from monochrome SVG
// glyphs ("<name>.svg" in the icons folder), a colour and optional layers,
// and caches every distinct request, since tool menus rebuild all their
// icons whenever a colour changes. An icon is painted the first time it is
// drawn or measured, in the colours of its request. GUI thread only.
class DynamicIconGenerator : public QObject
{
    Q_OBJECT
public:
    static constexpr int ICON_SIZE = 64;

    // The program's "ui/icons" folder.
    static QString program_icons_dir();

    // The colour used when a request names none: the user's current colour.
    // The owner of that colour installs the provider; "#0078D7" without one.
    static void set_current_color_provider(std::function<QColor()> provider);
    static QColor current_color();

    explicit DynamicIconGenerator(const QString& icons_dir, QObject* parent = nullptr);

    // `color` and `detail_color` take a QColor or a colour name; a null
    // value means none. Modes: "CENTER_FILL" (swatch, optional badge),
    // "ICON_ONLY" (the tinted glyph in the theme colour, colour ignored),
    // anything else the glyph alone.
    QIcon get_tool_icon(const QString& name, const QVariant& color = {}, const QString& overlay_text = {},
                        const QString& mode = QStringLiteral("CENTER_FILL"), const QString& detail = {},
                        const QVariant& detail_color = {}, const QString& badge = {});

    QString icons_dir() const { return m_icons_dir; }
    int cache_size() const { return static_cast<int>(m_cache.size()); }

    // A single character above U+00FF counts as an emoji and is drawn larger.
    static int overlay_point_size(const QString& text);

private:
    QString glyph_path(const QString& name) const;
    // Parsed once per name while it stays readable; a missing one is asked again.
    bool glyph_readable(const QString& name);
    QPixmap render_glyph(const QString& name, int size, const QColor& color) const;
    QIcon layered_icon(const QString& name, const QColor& color, const QString& overlay_text, const QString& mode,
                       const QString& badge) const;
    QIcon artwork_icon(const QString& name, const QString& detail, const QColor& detail_color) const;

    QString m_icons_dir;
    QHash<QString, QIcon> m_cache;
    QSet<QString> m_readable_glyphs;
};

// An icon from the program's folder, through one cache the widgets share.
QIcon get_tool_icon(const QString& name, const QVariant& color = {}, const QString& overlay_text = {},
                    const QString& mode = QStringLiteral("CENTER_FILL"), const QString& detail = {},
                    const QVariant& detail_color = {}, const QString& badge = {});
