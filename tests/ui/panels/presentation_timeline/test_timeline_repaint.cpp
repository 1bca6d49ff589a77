/*
 * Moves the slide selection in a shown timeline and checks which widgets receive paint events and
 * what ends up on screen. The fixture fills a panel with eight slides. The parametrised test
 * selects one slide, lets outstanding paints finish, then installs an application-wide recorder
 * and selects another. It compares screen grabs from before the switch, after it and after a
 * forced repaint, so both too much and too little painting fail. A last test applies the same
 * recorder to a single tile's title.
 */
#include "core/presentation/presentation_manager.h"
#include "core/presentation/slide_rows.h"
#include "core/storage/database_manager.h"
#include "core/storage/slide_store.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/panels/presentation_timeline/ui_presentation_timeline.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/widgets/theme/centre_look.h"
#include "case_on_disk.h"
#include "wait.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QHash>
#include <QSet>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every widget painted while it is installed on the application.
class Painted : public QObject
{
public:
    Painted() { qApp->installEventFilter(this); }
    ~Painted() override { qApp->removeEventFilter(this); }
    QSet<const QObject*> widgets;
    // What was painted of each widget, in that widget's own coordinates, united over its paint
    // events. The keys serve as addresses to look up and are not dereferenced here.
    QHash<const QObject*, QRegion> regions;
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            widgets.insert(watched);
            regions[watched] += static_cast<QPaintEvent*>(event)->region();
            ++count;
        }
        // Returning false passes the event on, so recording leaves the painting itself unchanged.
        return false;
    }
};

// Reads the pixels from the screen. QWidget::grab() would render the widget afresh and hide an
// area that the switch failed to repaint. The fixed format lets two grabs be compared with ==.
QImage on_screen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

struct SwitchCase
{
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    int from;
    int to;
    // Pixels the strip is scrolled by before the switch.
    int scrolled;
    // The tile under the mouse, or -1.
    int hovered;
    bool light;
};

class TimelineRepaint : public ::testing::TestWithParam<SwitchCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.is_valid());
        manager.set_database(&disk.db());
        // The look is shared by the whole process, so it is saved here and put back in TearDown
        // for the tests that follow.
        was_light = centre_look::light();
        centre_look::set_light(GetParam().light);
        panel = std::make_unique<UIPresentationTimeline>();
        panel->set_presentation_manager(&manager);
        panel->resize(900, 300);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Eight tiles of 160 pixels need at least 1280, more than the panel's 900, so the strip
        // overflows and gets the scroll bar the test waits for.
        for (int i = 0; i < 8; ++i) {
            auto slide = std::make_shared<SlideModel>();
            manager.add_slide(slide);
            panel->add_slide_to_timeline(slide, true);
            ids.append(slide->id);
        }
    }
    void TearDown() override
    {
        panel.reset();
        centre_look::set_light(was_light);
    }

    // Members are destroyed in reverse order, so the manager, which was given a pointer to this
    // database, goes before it.
    CaseOnDisk disk;
    PresentationManager manager;
    std::unique_ptr<UIPresentationTimeline> panel;
    QStringList ids;
    bool was_light = false;
};

} // namespace

// A slide switch repaints the two tiles' frames and titles only: neither
// thumbnail, nothing under the tiles, and the picture on screen is the one
// the timeline shows when drawn whole.
TEST_P(TimelineRepaint, SwitchRepaintsOnlyTheTwoFrames)
{
    const SwitchCase c = GetParam();
    TimelineRow* row = panel->rows.first();
    // The strip laid out whole: numbered, its tiles made, its scroll bar in.
    WAIT_TRUE(!row->renumber_timer.isActive() && row->tile_at(c.from) && row->tile_at(c.to) &&
              row->tile_at(c.to)->isVisible() && row->view->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(panel->select_slide_by_id(ids.at(c.from)));
    // Tile 1 covers roughly 160 to 320 before spacing, so a scroll of 250 cuts through it; the two
    // asserts confirm that.
    if (c.scrolled > 0) {
        row->view->horizontalScrollBar()->setValue(c.scrolled);
        const QRect place = row->view->visualRect(row->model->index(c.from, 0));
        ASSERT_LT(place.left(), 0) << "the tile left is partly out of view";
        ASSERT_GT(place.right(), 0);
    }
    PresentationSlideWidget* from = row->tile_at(c.from);
    PresentationSlideWidget* to = row->tile_at(c.to);
    ASSERT_TRUE(from && to);
    if (c.hovered >= 0) {
        PresentationSlideWidget* under = row->tile_at(c.hovered);
        ASSERT_TRUE(under);
        // Sets the hover state without moving the real pointer. No enter event follows, so the
        // repaint below is what draws it.
        under->setAttribute(Qt::WA_UnderMouse, true);
    }
    // Flushes outstanding paints, so that the recorder installed later sees those of the switch
    // alone.
    panel->repaint();
    QApplication::processEvents();

    // An unselected tile stands on the strip's own ground: its corner is
    // the colour of the strip between two tiles.
    const QPoint corner = from->mapTo(panel.get(), QPoint(to->width() - 1, 0));
    const QRect after = row->view->visualRect(row->model->index(c.to, 0));
    const QPoint beside = row->view->viewport()->mapTo(panel.get(), QPoint(after.right() + 3, after.center().y()));
    const QImage before = on_screen(panel.get());
    ASSERT_TRUE(row->view->viewport()->rect().contains(row->view->viewport()->mapFrom(panel.get(), beside)));
    const QPoint to_corner = to->mapTo(panel.get(), QPoint(to->width() - 1, 0));
    // A hovered tile draws a border of its own even when unselected, so its corner need not match
    // the strip.
    if (c.hovered != c.to) {
        EXPECT_EQ(before.pixelColor(to_corner).name(), before.pixelColor(beside).name()) << c.name;
    }

    Painted painted;
    ASSERT_TRUE(panel->select_slide_by_id(ids.at(c.to)));
    WAIT_TRUE(painted.widgets.contains(to) && painted.widgets.contains(from));
    // Lets any further paints arrive before the checks that certain widgets were not painted.
    QApplication::processEvents();

    EXPECT_TRUE(to->is_selected());
    EXPECT_FALSE(from->is_selected());
    // Of a thumbnail only the rows under the title bar, which overlaps it.
    for (const PresentationSlideWidget* tile : {from, to}) {
        // The title bar's rectangle moved into the thumbnail's coordinates, to match the recorded
        // region. A thumbnail that was not painted yields an empty region and passes.
        const QRect bar(tile->thumbnail_label->mapFrom(tile, tile->title_bar->pos()), tile->title_bar->size());
        EXPECT_TRUE(painted.regions.value(tile->thumbnail_label).subtracted(bar).isEmpty())
            << c.name << ": the thumbnail of " << tile->slide_id.toStdString() << " repainted";
        // The words paint their own ground: nothing under them is painted.
        EXPECT_FALSE(painted.widgets.contains(tile->thumbnail_label)) << c.name << ": the thumbnail's rows";
        EXPECT_FALSE(painted.widgets.contains(tile->title_bar)) << c.name << ": the bar under the words";
        EXPECT_FALSE(painted.widgets.contains(tile->title_label)) << c.name << ": the title's frame";
    }
    EXPECT_FALSE(painted.widgets.contains(row->view->viewport())) << c.name << ": painted under the tiles";
    EXPECT_FALSE(painted.widgets.contains(row)) << c.name;
    for (int i = 0; i < row->count(); ++i)
        if (i != c.from && i != c.to) {
            EXPECT_FALSE(painted.widgets.contains(row->tile_at(i))) << c.name << ": tile " << i;
        }
    EXPECT_TRUE(painted.widgets.contains(to->title_label->label)) << c.name << ": its title turns brighter";

    const QImage shown = on_screen(panel.get());
    // One pixel below the top edge at mid-width, which lies on the tile's border.
    const QPoint to_top = to->mapTo(panel.get(), QPoint(to->width() / 2, 1));
    EXPECT_NE(shown.pixelColor(to_top), before.pixelColor(to_top)) << c.name << ": the new frame is on screen";
    if (c.hovered != c.from) {
        EXPECT_EQ(shown.pixelColor(corner).name(), shown.pixelColor(beside).name()) << c.name;
    }
    panel->repaint();
    const QImage whole = on_screen(panel.get());
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown == whole) << c.name << ": the timeline on screen differs from one drawn whole";
}

// Values run from, to, scrolled, hovered, light. LeftUnderTheMouse hovers tile 1, the one being
// left, so it skips the closing corner check; NewUnderTheMouse hovers tile 2 and skips the opening
// one.
INSTANTIATE_TEST_SUITE_P(Cases, TimelineRepaint,
                         ::testing::Values(SwitchCase{"Neighbours", 1, 2, 0, -1, false},
                                           SwitchCase{"FarApart", 0, 3, 0, -1, false},
                                           SwitchCase{"LeftPartlyOutOfView", 1, 3, 250, -1, false},
                                           SwitchCase{"LeftUnderTheMouse", 1, 2, 0, 1, false},
                                           SwitchCase{"NewUnderTheMouse", 1, 2, 0, 2, false},
                                           SwitchCase{"LightNeighbours", 1, 2, 0, -1, true},
                                           SwitchCase{"LightUnderTheMouse", 2, 3, 0, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Giving a tile the title it shows already draws nothing again.
TEST(TimelineTileTitle, SameTitleAgainPaintsNothing)
{
    PresentationSlideWidget tile("slide_1", "Opening");
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    QApplication::processEvents();
    {
        Painted painted;
        tile.set_title("Opening");
        tile.set_selected(false);
        QApplication::processEvents();
        // Counts paints across the whole application, not just the tile's.
        EXPECT_EQ(painted.count, 0);
    }
    // A fresh recorder starts empty, so the paint awaited below must follow the new title. It also
    // shows that the zero above was not a recorder that sees nothing.
    Painted painted;
    tile.set_title("Closing");
    WAIT_TRUE(painted.widgets.contains(tile.title_label->label));
    EXPECT_EQ(tile.title_label->text(), "Closing");
}
