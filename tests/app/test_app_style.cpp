// The application's style draws what Fusion draws: the title-bar glyphs it
// keeps and every other standard icon it passes on, alone and on a real
// dock widget whose features change under an application style sheet.
#include "app/app_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

QImage drawn(const QIcon& icon, int extent)
{
    return icon.pixmap(extent, extent).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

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
        QStyle::SP_ArrowUp,
        QStyle::SP_MessageBoxWarning,
    };
    for (QStyle::StandardPixmap icon : icons)
        for (int extent : {10, 16, 32}) {
            const QImage expected = drawn(fusion->standardIcon(icon), extent);
            EXPECT_EQ(drawn(style.standardIcon(icon), extent), expected) << "icon " << icon << " at " << extent;
            EXPECT_EQ(drawn(style.standardIcon(icon), extent), expected) << "icon " << icon << " again";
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
