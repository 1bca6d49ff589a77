// The application's style draws what Fusion draws: the title-bar glyphs it
// keeps and every other standard icon it passes on, alone and on a real
// dock widget whose features change under an application style sheet.
#include "app/app_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage drawn(const QIcon& icon, int extent)
{
    return icon.pixmap(extent, extent).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The image plug-ins this process has loaded, from its own memory map.
QStringList loaded_image_plugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) {
            const QString path = QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
            if (!found.contains(path))
                found << path;
        }
    return found;
}

} // namespace

// First in this file, before any test has read a picture: a menu bar asks
// the style for its overflow arrow as it is made, and Qt's own arrow files,
// read without their format named, have every image plug-in loaded to be
// asked whether it reads PNG.
TEST(AppStyle, TheMenuBarsOverflowArrowLoadsNoImagePlugin)
{
#ifdef Q_OS_LINUX
    ASSERT_TRUE(loaded_image_plugins().isEmpty()) << "runs before anything read a picture";
    QApplication::setStyle(new AppStyle);
    QMainWindow window;
    auto* bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("File"));
    window.setMenuBar(bar);
    EXPECT_FALSE(window.style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).isNull());
    const QStringList loaded = loaded_image_plugins();
    EXPECT_TRUE(loaded.isEmpty()) << loaded.join(QStringLiteral(", ")).toStdString();
#else
    GTEST_SKIP() << "reads the process's memory map";
#endif
}

TEST(AppStyle, StandardIconsAreFusionsAndStayTheSameWhenAskedAgain)
{
    AppStyle style;
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_TitleBarNormalButton,
        QStyle::SP_TitleBarMinButton,
        QStyle::SP_TitleBarCloseButton,
        QStyle::SP_DockWidgetCloseButton,
        QStyle::SP_ToolBarHorizontalExtensionButton,
        QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_ArrowUp,
        QStyle::SP_MessageBoxWarning,
    };
    for (QStyle::StandardPixmap icon : icons)
        for (int extent : {10, 16, 32}) {
            const QImage expected = drawn(fusion->standardIcon(icon), extent);
            EXPECT_EQ(drawn(style.standardIcon(icon), extent), expected) << "icon " << icon << " at " << extent;
            EXPECT_EQ(drawn(style.standardIcon(icon), extent), expected) << "icon " << icon << " again";
            // A disabled menu bar draws its arrow greyed from the same picture.
            EXPECT_EQ(style.standardIcon(icon).pixmap(extent, extent, QIcon::Disabled).toImage(),
                      fusion->standardIcon(icon).pixmap(extent, extent, QIcon::Disabled).toImage())
                << "icon " << icon << " disabled at " << extent;
        }
}

// A dock widget's close and float buttons carry Fusion's glyphs, also after
// its features change (which makes the buttons ask again).
TEST(AppStyle, ADockWidgetsTitleButtonsShowFusionsGlyphs)
{
    QApplication::setStyle(new AppStyle);
    qApp->setStyleSheet(QStringLiteral("QDockWidget { font-size: 11px; }"));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QMainWindow window;
    auto* dock = new QDockWidget(QStringLiteral("Panel"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->setFeatures(QDockWidget::DockWidgetClosable);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable);
    const auto buttons = dock->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    const QImage close = drawn(fusion->standardIcon(QStyle::SP_TitleBarCloseButton), 16);
    const QImage restore = drawn(fusion->standardIcon(QStyle::SP_TitleBarNormalButton), 16);
    int matched = 0;
    for (QAbstractButton* button : buttons) {
        const QImage shown = drawn(button->icon(), 16);
        EXPECT_TRUE(shown == close || shown == restore) << button->objectName().toStdString();
        matched += shown == close ? 1 : 2;
    }
    EXPECT_EQ(matched, 3) << "one close and one float button";
    qApp->setStyleSheet({});
}
