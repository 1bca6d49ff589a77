#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style: Fusion, keeping the title-bar glyphs it makes.
// Fusion decodes those from XPM on every request, and a dock widget asks
// for its float and close glyphs again whenever its features or title bar
// change: some ninety decodes before the first screen shows. The toolbar
// extension arrows are kept too, read from Qt's PNGs with their format named.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_kept_icons;
};
