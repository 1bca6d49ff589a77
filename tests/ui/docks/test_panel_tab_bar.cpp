// The tab strip of a panel group on a strip too narrow for its tabs: the
// title in front stays whole and every tab keeps a place on the strip.
#include "ui/docks/panel_tab_bar.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

struct Squeeze
{
    const char* what;
    int width;
    QStringList titles;
    int front;
};

class PanelTabBarSqueeze : public ::testing::TestWithParam<Squeeze>
{
};

TEST_P(PanelTabBarSqueeze, TheTitleInFrontShowsWholeAndEveryTabStaysOnTheStrip)
{
    const Squeeze& c = GetParam();
    PanelTabBar strip;
    for (const QString& title : c.titles)
        strip.add_tab(title, title);
    strip.set_current(c.titles[c.front]);
    strip.resize(std::max(c.width, strip.minimumSizeHint().width()), PanelTabBar::HEIGHT);
    QFont bold = strip.font();
    bold.setBold(true);
    const QString front = c.titles[c.front];
    const QRect front_rect = strip.tab_rect(front).intersected(strip.rect());
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(front), front_rect.width()) << c.what;
    int right = 0;
    for (const QString& title : c.titles) {
        const QRect r = strip.tab_rect(title);
        EXPECT_GT(r.width(), 0) << c.what << ": " << title.toStdString();
        EXPECT_GE(r.left(), right) << c.what << ": tabs do not overlap";
        right = r.right() + 1;
        EXPECT_EQ(strip.tab_at(r.center()), title) << c.what;
    }
    EXPECT_LE(right, strip.width()) << c.what << ": the last tab ends on the strip";
}

INSTANTIATE_TEST_SUITE_P(
    Strips, PanelTabBarSqueeze,
    ::testing::Values(Squeeze{"the last of four in front, a narrow bottom",
                              420,
                              {"Presentation Timeline", "Video Editor", "Flag Timeline", "Transcript Editor"},
                              3},
                      Squeeze{"the first of four in front",
                              420,
                              {"Presentation Timeline", "Video Editor", "Flag Timeline", "Transcript Editor"},
                              0},
                      Squeeze{"one tab on a column narrower than its title", 60, {"Selection Properties"}, 0},
                      Squeeze{"two in a side column", 200, {"Canvas Stage Selection", "Transcript Editor"}, 1},
                      Squeeze{
                          "room for all", 1200, {"Presentation Timeline", "Video Editor", "Transcript Editor"}, 2}));

} // namespace
