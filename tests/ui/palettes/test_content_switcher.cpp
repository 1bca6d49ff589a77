// The contextual palette's content switcher: what it offers, shows and
// names, the width it keeps, and the application window's panels keeping
// their heights while its page changes.
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/panel_split_guard.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// A page of a fixed natural size.
RibbonPage* sized_page(int w, int h)
{
    // The page has no parent yet; each caller hands it to a switcher or sets the host as its
    // parent. The filler's fixed size with zero margins makes w and h the floor of the page's own
    // hints, so tests compare with the page's hint or use an inequality, in case the page adds
    // room of its own.
    auto* page = new RibbonPage;
    auto* fill = new QWidget(page);
    fill->setFixedSize(w, h);
    auto* row = RibbonPage::build_row_layout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(fill);
    return page;
}

} // namespace

// Covers three rules on one list: unknown keys are dropped, a repeat counts once, and the given
// order is kept. {"canvas", "pdf", "pdf", "nope"} ends as two tabs, and a list with nothing known
// in it falls back to canvas alone.
TEST(ContentSwitcher, OffersOnlyKnownKeysAndNeverFewerThanCanvas)
{
    const struct
    {
        QStringList given;
        QStringList offered;
    } cases[] = {
        {{}, {"canvas"}},
        {{"bogus", "video2"}, {"canvas"}},
        {{"canvas", "pdf", "pdf", "nope"}, {"canvas", "pdf"}},
        {{"flag", "canvas"}, {"flag", "canvas"}},
    };
    for (const auto& c : cases) {
        // A new switcher for each case, so the page in front is still the initial one when the
        // offer is made.
        PaletteContentSwitcher switcher;
        switcher.set_available_tabs(c.given);
        EXPECT_EQ(switcher.available_tabs(), c.offered) << c.given.join(',').toStdString();
        EXPECT_EQ(switcher.tab_strip()->count(), c.offered.size()) << "the strip follows the offer";
        // In the last case flag is the first tab and canvas the second, so this also shows that
        // the page does not follow the first tab of a new offer.
        EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("canvas")) << "offering never changes the page";
    }
}

// One switcher is walked through a chain of states, so each step relies on the ones before it:
// shape_line is picked, then a locked request, an unknown key and a shrunken offer all have to
// leave it showing.
TEST(ContentSwitcher, LockedSwitchingIgnoresRequestsAndTheStripStaysQuiet)
{
    PaletteContentSwitcher switcher;
    // The spy is attached before the first call, so the zero count further down covers every
    // programmatic change, including the rebuilds of the strip.
    QSignalSpy picked(&switcher, &PaletteContentSwitcher::user_tab_selected);
    switcher.set_available_tabs({"canvas", "shape_line"});
    switcher.set_active_tab("shape_line");
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("shape_line"));
    EXPECT_EQ(switcher.tab_strip()->currentIndex(), 1);
    switcher.set_tab_switching_enabled(false);
    switcher.set_active_tab("canvas");
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("shape_line")) << "locked: the page stays";
    EXPECT_EQ(switcher.tab_strip()->currentIndex(), 1);
    // Unlocked first, so that the next request is refused for its unknown key and not because of
    // the lock.
    switcher.set_tab_switching_enabled(true);
    switcher.set_active_tab("no_such_key");
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("shape_line"));
    switcher.set_available_tabs({"canvas"});
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("shape_line")) << "no longer offered, still shown";
    EXPECT_EQ(picked.count(), 0) << "the controller's own picks are not the user's";
    // Two tabs again, with text at index 1. QTabBar reports a change only when the index really
    // moves, so the pick below also needs the strip to be on another tab at this point.
    switcher.set_available_tabs({"canvas", "text"});
    switcher.tab_strip()->setCurrentIndex(1);
    ASSERT_EQ(picked.count(), 1) << "a pick on the strip is the user's";
    // The first argument of the first emission: the signal carries the key, not the tab's index.
    EXPECT_EQ(picked.at(0).at(0).toString(), QStringLiteral("text"));
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("text"));
}

TEST(ContentSwitcher, ReplacingTheShownPageShowsTheNewOneAndDeletesTheOld)
{
    PaletteContentSwitcher switcher;
    switcher.set_active_tab("image");
    // QPointer turns null when its object is destroyed, which lets the end of the test see the
    // deletion without touching a dead page.
    QPointer<RibbonPage> old_image = switcher.page("image");
    QPointer<RibbonPage> old_text = switcher.page("text");
    auto* image = new RibbonPage;
    auto* text = new RibbonPage;
    // The replaced page is the one on show, so the switcher has to bring the new one to the front;
    // the text page below is replaced while hidden.
    switcher.replace_page("image", image);
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("image"));
    EXPECT_EQ(switcher.page("image"), image);
    switcher.replace_page("text", text);
    EXPECT_EQ(switcher.current_tab_key(), QStringLiteral("image")) << "another key's page leaves the shown one";
    switcher.replace_page("no_such_key", new RibbonPage(nullptr, &switcher));
    EXPECT_EQ(switcher.page("no_such_key"), nullptr);
    QTest::qWait(0);
    // Deferred deletes wait for an event loop that may handle them, and a test body runs outside
    // one, so they are sent explicitly before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!old_image && !old_text) << "replaced pages are deleted";
}

TEST(ContentSwitcher, TheWatermarkNamesThePageUnlessOverridden)
{
    PaletteContentSwitcher switcher;
    // Looked up by object name, and the same label is read throughout: the switcher changes its
    // text and does not make a new label.
    auto* mark = switcher.findChild<QLabel*>(QStringLiteral("PaletteRegionWatermark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("Canvas"));
    switcher.set_active_tab("flag");
    EXPECT_EQ(mark->text(), QStringLiteral("flag")) << "a key without a label shows the key";
    switcher.set_watermark_override(QStringLiteral("Transcript Editor"));
    switcher.set_active_tab("shape_line");
    EXPECT_EQ(mark->text(), QStringLiteral("Transcript Editor")) << "the override wins over any page";
    switcher.set_watermark_override(QString());
    // The page changed to shape_line while the override was up, so clearing it has to show the
    // current page's name and not the one from before the override.
    EXPECT_EQ(mark->text(), QStringLiteral("Shape")) << "an empty override clears it";
}

// The name is faint and drawn over the page: it must not sit under a
// control. Buttons at the top-left push it right of them; a row with no
// room left hides it; boxes that only hold controls do not count.
TEST(ContentSwitcher, TheWatermarkKeepsClearOfThePagesControls)
{
    // The widths are chosen against a 580 pixel switcher with 4 pixel gaps. Buttons of 60 and 110
    // take 174 pixels and leave plenty of room to their right; three of 190 take 578, so no name
    // fits beside them.
    const struct
    {
        const char* name;
        QList<int> button_widths; // buttons in a row from the page's top-left
        bool shown;
    } cases[] = {
        {"nothing at the top-left", {}, true},
        {"two buttons from the corner", {60, 110}, true},
        {"a row filling the width", {190, 190, 190}, false},
    };
    for (const auto& c : cases) {
        PaletteContentSwitcher switcher;
        auto* page = new RibbonPage;
        // It spans the row and covers the corner even with no buttons in it, so the first case
        // fails if plain containers are treated as obstacles.
        auto* holder = new QWidget(page); // a bare box around the row
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        QList<QPushButton*> buttons;
        for (int width : c.button_widths) {
            auto* button = new QPushButton(QStringLiteral("Bates"), holder);
            button->setFixedSize(width, 24);
            row->addWidget(button);
            buttons.append(button);
        }
        // The stretch takes the spare width, keeping the buttons packed at the left where the name
        // would otherwise sit.
        row->addStretch();
        auto* rows = RibbonPage::build_row_layout(page);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(holder);
        switcher.replace_page("pdf", page);
        switcher.set_available_tabs({"canvas", "pdf"});
        switcher.set_active_tab("pdf");
        switcher.resize(580, 60);
        switcher.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&switcher));
        QLabel* mark = switcher.watermark();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->text(), QStringLiteral("PDF")) << c.name;
        // A hidden name is clear of everything. Otherwise each button's rectangle is mapped into
        // the switcher's coordinates, since its own position is relative to the holder and could
        // not be compared with the name's geometry.
        const auto clear = [&] {
            if (!mark->isVisible())
                return true;
            return std::none_of(buttons.cbegin(), buttons.cend(), [&](QPushButton* b) {
                return QRect(b->mapTo(&switcher, QPoint(0, 0)), b->size()).intersects(mark->geometry());
            });
        };
        // Polled, as the name may be placed some event turns after the window shows. Both
        // conditions sit in one predicate so they must hold at the same moment: a name hidden for
        // good would be clear, yet fail the first two cases.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clear() && mark->isVisible() == c.shown; }, 2000))
            << c.name << ": the name at " << mark->x() << "," << mark->y() << " shown " << mark->isVisible();
        // With room at the corner it stays there; a button shown there later moves it.
        if (c.shown && buttons.isEmpty()) {
            EXPECT_LT(mark->x(), 20) << c.name;
            auto* late = new QPushButton(QStringLiteral("Exhibit Sticker"), holder);
            late->setFixedSize(120, 24);
            // Index 0 puts it ahead of the stretch, in the corner the name occupies.
            row->insertWidget(0, late);
            // The lambda captures the list by reference, so the new button has to be in it before
            // the wait or the overlap would go unnoticed.
            buttons.append(late);
            EXPECT_TRUE(QTest::qWaitFor([&] { return clear() && mark->isVisible(); }, 2000)) << c.name;
        }
    }
}

// The faint name is the theme's words made faint: dark on the light theme,
// light on the dark one, and it follows a switch.
TEST(ContentSwitcher, TheWatermarkIsFaintInTheThemesWordColour)
{
    // The style sheet belongs to the whole application, so it is kept here and put back at the end
    // for the tests that run after this one.
    const QString before = qApp->styleSheet();
    PaletteContentSwitcher switcher;
    switcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&switcher));
    // rgb() drops the alpha, so this measures the word colour itself however faint it is drawn.
    // #1d1f22 gives a grey of 30 and #e6e6e6 gives 230, well to either side of the limits 100 and
    // 160.
    const auto grey = [&] { return qGray(switcher.watermark()->palette().color(QPalette::WindowText).rgb()); };
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #f4f5f7; color: #1d1f22; }"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grey() < 100; }, 2000)) << "light theme: grey " << grey();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #1f2226; color: #e6e6e6; }"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grey() > 160; }, 2000)) << "dark theme: grey " << grey();
    // Read after two theme switches, so taking over a new colour must not reset the alpha; 38 of
    // 255 is about 15 percent.
    EXPECT_EQ(switcher.watermark()->palette().color(QPalette::WindowText).alpha(), 38) << "it stays faint";
    qApp->setStyleSheet(before);
}

// The pages are 300, 900 and 500 wide, so the minimum width tells which page set it. The first
// offer must give the canvas page's width, and the second at least 500.
TEST(ContentSwitcher, KeepsTheWidestOfferedPageButPdfNeverWidensIt)
{
    PaletteContentSwitcher switcher;
    switcher.replace_page("canvas", sized_page(300, 40));
    switcher.replace_page("pdf", sized_page(900, 40));
    switcher.replace_page("shape_line", sized_page(500, 40));
    switcher.set_available_tabs({"canvas", "pdf"});
    EXPECT_EQ(switcher.minimumSizeHint().width(), switcher.page("canvas")->minimumSizeHint().width())
        << "the offered PDF page is wider but reserves nothing";
    // The preferred width has to leave PDF out as well, not just the minimum.
    EXPECT_LT(switcher.sizeHint().width(), 900);
    switcher.set_available_tabs({"canvas", "shape_line"});
    switcher.set_active_tab("canvas");
    EXPECT_GE(switcher.minimumSizeHint().width(), 500) << "the shape page's width is kept while canvas shows";
}

// Whichever page shows, the palette asks for the tallest built page's height
// (PDF and video, shown only in focus, aside), so a selection change never
// gives the canvas room or takes it.
TEST(ContentSwitcher, EveryPageAsksForTheTallestBuiltPagesHeight)
{
    PaletteContentSwitcher switcher;
    switcher.replace_page("canvas", sized_page(300, 30));
    // With only the canvas page given a size, the answer is its own height; this is the baseline
    // the taller pages then raise.
    EXPECT_EQ(switcher.heightForWidth(600), switcher.page("canvas")->sizeHint().height());
    switcher.replace_page("shape_line", sized_page(300, 90));
    switcher.replace_page("text", sized_page(300, 50));
    // Far taller than the others, so the 90 pixel page stays the expected tallest only if PDF is
    // left out while another page shows.
    switcher.replace_page("pdf", sized_page(300, 400));
    const int tallest = switcher.page("shape_line")->sizeHint().height();
    // Without this difference the loop below would pass even if each page asked for just its own
    // height.
    ASSERT_GT(tallest, switcher.page("canvas")->sizeHint().height());
    // Canvas comes first and last, to check the height both before a taller page has shown and
    // after returning from one. For canvas the offer holds the key twice, which collapses to one
    // tab.
    for (const char* key : {"canvas", "shape_line", "text", "canvas"}) {
        switcher.set_available_tabs({"canvas", key});
        switcher.set_active_tab(key);
        EXPECT_EQ(switcher.current_tab_key(), key);
        EXPECT_EQ(switcher.heightForWidth(600), tallest) << key;
    }
    switcher.set_available_tabs({"pdf"});
    switcher.set_active_tab("pdf");
    EXPECT_GE(switcher.heightForWidth(600), 400) << "the PDF page shows whole";
}

// A page not built yet counts with the height it declares, so the palette
// asks for the same height before its kind's first selection as after;
// PDF's is not reserved, and a new font asks every declaration again.
TEST(ContentSwitcher, APageNotBuiltYetCountsWithItsDeclaredHeight)
{
    PaletteContentSwitcher switcher;
    switcher.replace_page("canvas", sized_page(300, 30));
    const int canvas = switcher.heightForWidth(600);
    // Counts calls of the height declaration, to show that its answer is kept between layout
    // queries.
    int asked = 0;
    const auto three_lines = [&](QWidget* host) {
        ++asked;
        return QFontMetrics(host->font()).height() * 3;
    };
    // The maker uses the same formula as the declaration, three text lines of the host's font, so
    // the height may stay the same when the page is built.
    switcher.defer_page(
        "shape_line",
        [](QWidget* host) -> RibbonPage* {
            RibbonPage* page = sized_page(300, QFontMetrics(host->font()).height() * 3);
            page->setParent(host);
            return page;
        },
        three_lines);
    switcher.defer_page(
        "pdf", [](QWidget*) { return sized_page(300, 400); }, [](QWidget*) { return 400; });
    const int declared = QFontMetrics(switcher.font()).height() * 3;
    ASSERT_GT(declared, canvas);
    EXPECT_EQ(switcher.heightForWidth(600), declared) << "reserved before the page is built; PDF's aside";
    EXPECT_FALSE(switcher.is_page_built("shape_line"));
    switcher.heightForWidth(600);
    EXPECT_EQ(asked, 1) << "asked once while the style and font stay";

    QFont larger = switcher.font();
    // The line height, doubled, becomes the pixel size: a 16 pixel line gives a 32 pixel font.
    // That makes the new declaration clearly larger than the old one, which the assertion below
    // confirms.
    larger.setPixelSize(QFontMetrics(larger).height() * 2);
    switcher.setFont(larger);
    const int declared_larger = QFontMetrics(larger).height() * 3;
    ASSERT_GT(declared_larger, declared);
    EXPECT_EQ(switcher.heightForWidth(600), declared_larger) << "a new font asks the declaration again";

    switcher.set_available_tabs({"canvas", "shape_line"});
    switcher.set_active_tab("shape_line");
    ASSERT_TRUE(switcher.is_page_built("shape_line"));
    EXPECT_EQ(switcher.heightForWidth(600), declared_larger) << "built, it asks for what it declared";
    switcher.set_active_tab("canvas");
    // Back on canvas, the built page still counts though it is hidden.
    EXPECT_EQ(switcher.heightForWidth(600), declared_larger);
}

// A deferred page is built once, under the page host, by whichever need
// comes first; until then nothing is built and the offer's width is its own.
TEST(ContentSwitcher, ADeferredPageIsBuiltOnceWhenFirstNeeded)
{
    // Each case is one way to need the page. The action runs on a switcher where the page is still
    // pending, and must be enough to build it.
    const struct
    {
        const char* need;
        std::function<void(PaletteContentSwitcher&)> act;
    } cases[] = {
        {"offered",
         [](PaletteContentSwitcher& s) {
             s.set_available_tabs({"canvas", "shape_line"});
         }},
        {"shown", [](PaletteContentSwitcher& s) { s.set_active_tab("shape_line"); }},
        {"filled", [](PaletteContentSwitcher& s) { s.populate_page("shape_line", {}); }},
        {"asked for", [](PaletteContentSwitcher& s) { s.page("shape_line"); }},
    };
    for (const auto& c : cases) {
        PaletteContentSwitcher switcher;
        int built = 0;
        QWidget* parent = nullptr;
        switcher.defer_page("shape_line", [&](QWidget* host) {
            ++built;
            RibbonPage* page = sized_page(500, 40);
            page->setParent(host);
            parent = host;
            return page;
        });
        // Offering other kinds and showing canvas is not a need for the pending page; the three
        // checks below hold that.
        switcher.set_available_tabs({"canvas", "pdf"});
        switcher.set_active_tab("canvas");
        EXPECT_EQ(built, 0) << c.need;
        EXPECT_FALSE(switcher.is_page_built("shape_line")) << c.need;
        EXPECT_LT(switcher.minimumSizeHint().width(), 500) << c.need;
        // Run twice and followed by a direct request, so a maker that was kept after its first use
        // would push the count past one.
        c.act(switcher);
        c.act(switcher);
        switcher.page("shape_line");
        EXPECT_EQ(built, 1) << c.need;
        EXPECT_EQ(parent, switcher.page_host()) << c.need;
        EXPECT_TRUE(switcher.is_page_built("shape_line")) << c.need;
        EXPECT_GE(switcher.page("shape_line")->minimumSizeHint().width(), 500) << c.need;
    }
    // An explicit page wins over a pending one.
    PaletteContentSwitcher switcher;
    int built = 0;
    switcher.defer_page("text", [&](QWidget*) {
        ++built;
        return sized_page(10, 10);
    });
    // Given after the deferral, so it has to discard the pending maker; showing the page below
    // would otherwise be the moment that runs it.
    RibbonPage* given = sized_page(20, 20);
    switcher.replace_page("text", given);
    switcher.set_active_tab("text");
    EXPECT_EQ(switcher.page("text"), given);
    EXPECT_EQ(built, 0);
}

// A bottom panel of the window keeps its height when the palette above the
// canvas changes page; the guard leaves palettes, side docks, hidden and
// floating panels alone.
TEST(ContentSwitcher, APageChangeLeavesTheWindowsPanelsAtTheirHeights)
{
    // The palette is docked inside the region, which is the window's central widget, while the
    // Timeline panel is docked in the window itself. A taller palette therefore raises the height
    // the centre needs, and the outer layout could take it from the bottom panel.
    QMainWindow window;
    window.resize(1000, 800);
    auto* region = new CanvasRegion;
    region->set_canvas_widget(new QLabel(QStringLiteral("canvas")));
    window.setCentralWidget(region);
    auto* palette = new ContextualControlsPalette;
    region->addDockWidget(Qt::TopDockWidgetArea, palette);
    palette->content->replace_page("canvas", sized_page(300, 30));
    palette->content->replace_page("shape_line", sized_page(300, 160));
    auto* bottom = new QDockWidget(QStringLiteral("Timeline"), &window);
    bottom->setWidget(new QLabel(QStringLiteral("timeline")));
    window.addDockWidget(Qt::BottomDockWidgetArea, bottom);
    auto* side = new QDockWidget(QStringLiteral("Side"), &window);
    side->setWidget(new QLabel(QStringLiteral("side")));
    window.addDockWidget(Qt::LeftDockWidgetArea, side);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Done once the window is exposed, so there is a real layout to resize; 220 is then the height
    // that must survive the page change.
    window.resizeDocks({bottom}, {220}, Qt::Vertical);
    QTRY_COMPARE(bottom->height(), 220);

    EXPECT_EQ(panel_split_guard::guarded_panels(&window), QList<QDockWidget*>{bottom});
    palette->content->set_available_tabs({"canvas", "shape_line"});
    palette->content->set_active_tab("shape_line");
    // Waits until the palette has really grown from its 30 pixel page to the 160 pixel one.
    // Without this the panel's height could be compared before the change had any effect.
    QTRY_VERIFY(palette->height() > 160);
    QTest::qWait(0);
    QTRY_COMPARE(bottom->height(), 220);

    // Restoring skips a panel hidden since the snapshot.
    const auto taken = panel_split_guard::snapshot(palette->content);
    ASSERT_TRUE(taken.has_value());
    bottom->hide();
    panel_split_guard::restore_later(taken);
    // The restore is put off to a later event turn, so one is run before checking that it did not
    // bring the panel back.
    QTest::qWait(0);
    EXPECT_FALSE(bottom->isVisible());

    QWidget loose;
    EXPECT_FALSE(panel_split_guard::snapshot(&loose).has_value()) << "not in a main window: nothing to guard";
}
