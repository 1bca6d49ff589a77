#include "app/app_style.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace {

// Qt's own extension arrows (the menu bar's overflow button), read as the
// PNG files they are. A PNG read without its format named has Qt offer the
// file to every image plug-in first, which loads all twelve of them while
// the window is built; named, the built-in reader takes it.
QIcon extension_arrows(bool horizontal, bool right_to_left)
{
    static const char* const HORIZONTAL[] = {"h-8", "h-16", "h-32"};
    static const char* const HORIZONTAL_RTL[] = {"h-rtl-8", "h-rtl-16", "h-rtl-32"};
    static const char* const VERTICAL[] = {"v-5", "v-10", "v-20"};
    const char* const* names = horizontal ? (right_to_left ? HORIZONTAL_RTL : HORIZONTAL) : VERTICAL;
    QIcon icon;
    for (int i = 0; i < 3; ++i) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-%1.png")
                                .arg(QLatin1String(names[i])),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    // Fusion draws these from fixed pictures, whatever the option and widget.
    case SP_TitleBarNormalButton:
    case SP_TitleBarMinButton:
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton: {
        auto found = m_kept_icons.constFind(icon);
        if (found == m_kept_icons.constEnd())
            found = m_kept_icons.insert(icon, QProxyStyle::standardIcon(icon, option, widget));
        return *found;
    }
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton: {
        const bool rtl = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        const int key = icon == SP_ToolBarVerticalExtensionButton ? int(icon) : int(icon) + (rtl ? 0x10000 : 0);
        auto found = m_kept_icons.constFind(key);
        if (found == m_kept_icons.constEnd()) {
            QIcon arrows = extension_arrows(icon == SP_ToolBarHorizontalExtensionButton, rtl);
            if (arrows.isNull())
                arrows = QProxyStyle::standardIcon(icon, option, widget);
            found = m_kept_icons.insert(key, arrows);
        }
        return *found;
    }
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
