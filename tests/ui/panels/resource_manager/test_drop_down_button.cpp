/*
 * Checks a two-part button: its sizes, which part emits clicked and which opens the menu, and
 * whether the arrow contrasts with its background. The tests share one look, so the expected sizes
 * and text follow from its values. The menu test needs a shown window and a callback queued before
 * the arrow is clicked.
 */
#include "ui/panels/resource_manager/drop_down_button.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

DropDownButton::Look search_row_look()
{
    DropDownButton::Look look;
    look.main_text = QStringLiteral("Filter");
    look.main_width = 50;
    look.dropdown_width = 18;
    look.height = 28;
    look.left_radius = 0;
    look.right_radius = 4;
    return look;
}

} // namespace

TEST(DropDownButton, PartsKeepTheirSizes)
{
    DropDownButton button(search_row_look());
    // The whole is one pixel wider than its two parts together: 69 by 28.
    EXPECT_EQ(button.size(), QSize(50 + 18 + 1, 28));
    EXPECT_EQ(button.main_part()->size(), QSize(50, 28));
    EXPECT_EQ(button.arrow_part()->size(), QSize(18, 28));
    EXPECT_EQ(button.main_part()->text(), "Filter");
}

TEST(DropDownButton, TheMainPartClicksAndTheArrowRunsTheMenuUnderIt)
{
    DropDownButton button(search_row_look());
    int called = 0;
    button.add_menu_action(QStringLiteral("List View"), [&called] { ++called; });
    button.add_menu_separator();
    button.add_menu_action(QStringLiteral("Tile View"));
    // A separator is a QAction too, so two entries and one separator make three.
    ASSERT_EQ(button.menu()->actions().size(), 3);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QSignalSpy clicks(&button, &DropDownButton::clicked);
    QTest::mouseClick(button.main_part(), Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_FALSE(button.menu()->isVisible()) << "the main part opens nothing";

    bool open_while_shown = false;
    QPoint shown_at;
    // Queued before the click: the checks after it read these values at once, so this has to run
    // while the click is still being handled and the menu is up.
    QTimer::singleShot(0, &button, [&] {
        QTRY_VERIFY(button.menu()->isVisible());
        open_while_shown = button.menu_open();
        shown_at = button.menu()->pos();
        button.menu()->actions().first()->trigger();
        // trigger() runs the action but does not close the popup.
        button.menu()->close();
    });
    QTest::mouseClick(button.arrow_part(), Qt::LeftButton);
    EXPECT_TRUE(open_while_shown) << "the arrow shows its open look while the menu is up";
    EXPECT_FALSE(button.menu_open()) << "and its normal look once it closed";
    EXPECT_EQ(shown_at, button.main_part()->mapToGlobal(button.main_part()->rect().bottomLeft()));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(clicks.size(), 1) << "the arrow part is not the main part";
}

// The arrow picture is drawn white for dark buttons: on the search row's
// white button it must still be seen.
TEST(DropDownButton, TheArrowShowsOnALightButton)
{
    for (const char* background : {"white", "#263238"}) {
        SCOPED_TRACE(background);
        DropDownButton::Look look = search_row_look();
        look.background_color = QString::fromLatin1(background);
        DropDownButton button(look);
        const QImage icon = button.arrow_part()->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(icon.isNull()) << "the arrow has its picture";
        const QColor under(look.background_color);
        int contrasting = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                // Lightness runs from 0 to 255: on white (255) a pixel counts below 175, on
                // #263238 (about 47) above 127. Mostly transparent edge pixels are left out, as
                // their colour hardly shows.
                if (c.alpha() > 128 && std::abs(c.lightness() - under.lightness()) > 80)
                    ++contrasting;
            }
        EXPECT_GT(contrasting, 5) << "the arrow stands out from its button";
    }
}
