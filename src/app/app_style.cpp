#include "app/app_style.h"

AppStyle::AppStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    switch (icon) {
    // Fusion draws these from fixed pictures, whatever the option and widget.
    case SP_TitleBarNormalButton:
    case SP_TitleBarMinButton:
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton: {
        auto found = m_title_bar_glyphs.constFind(icon);
        if (found == m_title_bar_glyphs.constEnd())
            found = m_title_bar_glyphs.insert(icon, QProxyStyle::standardIcon(icon, option, widget));
        return *found;
    }
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
