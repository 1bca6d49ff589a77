#include "ui/docks/panel_tab_bar.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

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
