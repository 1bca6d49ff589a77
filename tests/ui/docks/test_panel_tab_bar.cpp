// The tab strip of a panel group on a strip too narrow for its tabs: the
// title in front stays whole and every tab keeps a place on the strip.
#include "ui/docks/panel_tab_bar.h"

#include <QFontMetrics>
#include <QImage>
#include <QSet>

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

namespace {

// The colours painted down the bar's last two columns across the title's
// band: the tab's face alone unless a title runs off the edge there.
QSet<QRgb> colours_at_right_edge(PanelTabBar& bar)
{
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bar.render(&image);
    QSet<QRgb> out;
    const int top = PanelTabBar::HEIGHT - PanelTabBar::TAB_HEIGHT + 4;
    for (int y = top; y < PanelTabBar::HEIGHT - 4; ++y)
        for (int x : {image.width() - 2, image.width() - 1})
            out.insert(image.pixel(x, y));
    return out;
}

} // namespace

// A dock narrower than its tab's title (a long translation) shows the title
// elided inside the bar, never cut off at its edge.
TEST(PanelTabBar, ATitleWiderThanTheBarIsElidedNotCut)
{
    const struct
    {
        const char* title;
        int width;
        bool current;
    } cases[] = {{"Propiedades de la selección", 130, true},
                 {"Visor del registro de eventos", 110, true},
                 {"Selección del escenario del lienzo", 150, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        PanelTabBar bar;
        bar.add_tab(QStringLiteral("first"), c.current ? QString::fromUtf8(c.title) : QStringLiteral("A"));
        if (!c.current)
            bar.add_tab(QStringLiteral("second"), QString::fromUtf8(c.title));
        bar.set_current(QStringLiteral("first"));
        bar.resize(c.current ? c.width : PanelTabBar::TAB_MIN_WIDTH + c.width, PanelTabBar::HEIGHT);
        EXPECT_EQ(colours_at_right_edge(bar).size(), 1);
    }
}
