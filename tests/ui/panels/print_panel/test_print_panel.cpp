/*
 * Drives a whole PrintPanel with made-up page keys and a resolver that counts its calls. A job
 * enters through rebuild_preview; the tests then change pages, paper, copies, layers or zoom
 * through the panel's controls and compare the preview scene, the labels and the request built
 * from them. A recurring question is how much work a change causes: some changes lay the sheets
 * out again, others only alter the counts or the request, and neither may resolve a source twice
 * within one job.
 */
#include "core/engines/printing/layers.h"
#include "core/engines/printing/source_keys.h"
#include "core/print_manager/print_preview_scene.h"
#include "core/services/printing/print_targets.h"
#include "ui/panels/print_panel/paper_picker.h"
#include "ui/panels/print_panel/print_nav_bar.h"
#include "ui/panels/print_panel/print_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace printing = qh::printing;

namespace {

// Numbers start at 1, so page_keys(3) gives page:p1, page:p2 and page:p3; zero gives an empty
// list.
QStringList page_keys(int n)
{
    QStringList keys;
    for (int i = 1; i <= n; ++i)
        keys << QStringLiteral("page:p%1").arg(i);
    return keys;
}

// A resolver that draws every key as one Letter page and counts its calls.
struct CountingResolver
{
    // 612 by 792 is Letter in points, 72 to the inch.
    std::shared_ptr<PrintAreaScene> scene = std::make_shared<PrintAreaScene>(QRectF(0, 0, 612, 792));
    // Shared, because make() is const and its lambda must append to the same list the test reads.
    std::shared_ptr<QStringList> asked = std::make_shared<QStringList>();

    SharedSourceResolver make() const
    {
        auto s = scene;
        auto a = asked;
        // The lambda holds its own references to the scene and the list, so the raw pointer it
        // returns stays valid as long as the resolver lives, even after the CountingResolver is
        // gone.
        return std::make_shared<const SourceSceneResolver>([s, a](const QString& key) {
            a->append(key);
            return s.get();
        });
    }
};

// A shown panel with its resolver. Members are built in the order declared, and `shared` is made
// from `resolver`, so it has to come after it.
struct Panel
{
    PrintPanel panel;
    CountingResolver resolver;
    SharedSourceResolver shared = resolver.make();

    Panel()
    {
        // Wide enough to stay above the 560 pixel breakpoint; showing the panel is what lets the
        // isVisible checks and mouse clicks work.
        panel.resize(900, 700);
        panel.show();
    }
    void load(int pages) { panel.rebuild_preview({}, page_keys(pages), shared); }
    int sheets() const { return int(panel.scene()->sheets().size()); }
    // setText does not emit editingFinished, so the signal is sent by hand to stand for the user
    // leaving the field.
    void type_range(const QString& text)
    {
        panel.range_field()->setText(text);
        emit panel.range_field()->editingFinished();
    }
};

} // namespace

TEST(PrintPanel, WithoutAJobNothingCanBePrinted)
{
    PrintPanel panel;
    EXPECT_FALSE(panel.print_button()->isEnabled());
    // The tooltip tells a panel without a job from one whose pages are all excluded, which has a
    // text of its own.
    EXPECT_EQ(panel.print_button()->toolTip(), QStringLiteral("There is nothing to print."));
    EXPECT_EQ(panel.sheet_count_label()->text(), QStringLiteral("0 sheet(s)"));
    EXPECT_EQ(panel.folder_label()->text(), QStringLiteral("Not set"));
    EXPECT_EQ(panel.destination_picker()->itemText(0), QStringLiteral("Print to PDF"));
    EXPECT_EQ(panel.destination_id(), QStringLiteral("__pdf__"));
    EXPECT_EQ(panel.paper_picker()->currentText(), QStringLiteral("Letter"));
    EXPECT_EQ(panel.paper_picker()->count(), 14);
    // Notes start off; every other layer prints.
    for (const printing::Layer layer : printing::HIDEABLE_LAYERS)
        EXPECT_EQ(panel.layer_check(layer)->isChecked(), layer != printing::Layer::Notes) << int(layer);
}

// What is typed into the pages field, and what the sheets, the rewritten field and the print
// button must show afterwards.
struct RangeCase
{
    const char* name;
    int pages;
    const char* typed;
    int sheets;
    const char* field;
    bool can_print;
};

// The typed text is turned into a set of pages, and the field is then rewritten from that set.
// "3-1" therefore reads back as "1-3", and "1-3, 8, 12" gives 3 + 1 + 1 = 5 sheets. One bad part,
// as in "1-5, 8x", discards the whole text and keeps the earlier selection. "20" in a job of 12 is
// well formed but matches no page, so nothing is left to print.
TEST(PrintPanel, ThePagesFieldAndTheSheetsAreOneSelection)
{
    const RangeCase cases[] = {
        {"everything", 5, "", 5, "1-5", true},
        {"a reversed range", 5, "3-1", 3, "1-3", true},
        {"a list", 12, "1-3, 8, 12", 5, "1-3, 8, 12", true},
        {"a malformed text changes nothing", 5, "1-5, 8x", 5, "1-5", true},
        {"only pages past the end", 12, "20", 0, "None", false},
    };
    for (const RangeCase& c : cases) {
        Panel p;
        p.load(c.pages);
        p.type_range(QString::fromUtf8(c.typed));
        EXPECT_EQ(p.sheets(), c.sheets) << c.name;
        EXPECT_EQ(p.panel.range_field()->text(), QString::fromUtf8(c.field)) << c.name;
        EXPECT_EQ(p.panel.print_button()->isEnabled(), c.can_print) << c.name;
        if (!c.can_print) {
            EXPECT_EQ(p.panel.print_button()->toolTip(), QStringLiteral("Every page is unchecked.")) << c.name;
        }
        // Clearing the field puts every page back.
        p.type_range(QString());
        // Checked after every case, so an empty field restores the pages from a partial selection
        // and from an empty one.
        EXPECT_EQ(p.sheets(), c.pages) << c.name;
        EXPECT_TRUE(p.panel.excluded_keys().isEmpty()) << c.name;
    }
}

TEST(PrintPanel, UntickingAPageInThePreviewRepacksTheJob)
{
    Panel p;
    p.load(5);
    // The click below needs real viewport geometry, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
    const std::optional<QRectF> cell = p.panel.scene()->cell_of(QStringLiteral("page:p3"));
    // An empty optional must end the test here, before the cell is dereferenced.
    ASSERT_TRUE(cell);
    // Page 3 is scrolled into view, or the press could fall outside the viewport.
    p.panel.go_to_sheet(3);
    // The box keeps 18 pixels on screen at any zoom: aim 9 pixels into it.
    const QPoint corner = p.panel.view()->mapFromScene(cell->topLeft() + QPointF(6, 6));
    // The 6 by 6 inside `corner` was added in scene units and scales with the zoom, while this 9
    // by 9 is in screen pixels and does not.
    QTest::mouseClick(p.panel.view()->viewport(), Qt::LeftButton, {}, corner + QPoint(9, 9));
    EXPECT_EQ(p.panel.excluded_keys(), QSet<QString>{"page:p3"});
    EXPECT_EQ(p.sheets(), 4);
    EXPECT_EQ(p.panel.range_field()->text(), QStringLiteral("1-2, 4-5"));
    EXPECT_EQ(p.panel.sheet_count_label()->text(), QStringLiteral("4 sheet(s)"));
    EXPECT_TRUE(p.panel.exclusion_label()->isVisible());
    EXPECT_EQ(p.panel.exclusion_label()->text(), QStringLiteral("1 page(s) will not print"));
    ASSERT_TRUE(p.panel.include_all_button()->isVisible());

    QTest::mouseClick(p.panel.include_all_button(), Qt::LeftButton);
    EXPECT_EQ(p.sheets(), 5);
    EXPECT_FALSE(p.panel.exclusion_label()->isVisible());
    EXPECT_FALSE(p.panel.include_all_button()->isVisible());
    // A press away from the boxes excludes nothing.
    QTest::mouseClick(p.panel.view()->viewport(), Qt::LeftButton, {}, p.panel.view()->mapFromScene(cell->center()));
    EXPECT_TRUE(p.panel.excluded_keys().isEmpty());
}

TEST(PrintPanel, EachSourceIsResolvedOncePerJob)
{
    Panel p;
    p.load(4);
    // One call for each of the four keys.
    EXPECT_EQ(p.resolver.asked->size(), 4);
    p.panel.set_page_included(QStringLiteral("page:p2"), false);
    p.panel.include_all_pages();
    p.panel.paper_picker()->setCurrentText(QStringLiteral("A4"));
    EXPECT_EQ(p.resolver.asked->size(), 4) << "exclusions and paper relay the job without resolving again";
    // Another resolver is another job.
    const CountingResolver other;
    p.panel.rebuild_preview({}, page_keys(4), other.make());
    // The keys are the same four; only the resolver differs, and that alone makes the panel
    // resolve them all anew.
    EXPECT_EQ(other.asked->size(), 4);
}

TEST(PrintPanel, CopiesAndDuplexCountPaperWithoutRelayingTheJob)
{
    Panel p;
    p.load(5);
    PrintPreviewScene* scene = p.panel.scene();
    // Compares item pointers, so a layout that rebuilt equal-looking items would still be noticed.
    const QList<QGraphicsItem*> before = scene->items();
    p.panel.copies_box()->setValue(2);
    p.panel.duplex_picker()->setCurrentIndex(p.panel.duplex_picker()->findData(QStringLiteral("long")));
    // Five pages on both sides take 3 sheets, the last with a blank back, and two copies take 6.
    // Running the copies together would give 10 sides on 5 sheets, so each copy starts on a sheet
    // of its own.
    EXPECT_EQ(p.panel.sheet_count_label()->text(), QStringLiteral("6 sheet(s)"));
    p.panel.grayscale_check()->setChecked(true);
    EXPECT_EQ(p.panel.sheet_count_label()->text(), QStringLiteral("6 sheet(s)"));
    EXPECT_EQ(scene->items(), before);
    // The request is built from the same controls, so it must carry what was just set.
    const printing::PrintRequest request = p.panel.build_request({});
    EXPECT_EQ(request.copies, 2);
    EXPECT_EQ(request.duplex, printing::Duplex::LongEdge);
    EXPECT_TRUE(request.grayscale);
    EXPECT_EQ(request.per_sheet, 1);
}

TEST(PrintPanel, ALayerSwitchChangesTheJobButNotThePreview)
{
    Panel p;
    p.load(2);
    const QList<QGraphicsItem*> before = p.panel.scene()->items();
    // Layers other than Notes start checked, so one click switches Annotations off.
    p.panel.layer_check(printing::Layer::Annotations)->click();
    EXPECT_EQ(p.panel.scene()->items(), before) << "no relayout for a layer";
    EXPECT_FALSE(printing::prints(p.panel.current_layout().layers, printing::Layer::Annotations));
    EXPECT_TRUE(printing::prints(p.panel.current_layout().layers, printing::Layer::Bates));

    // The preset replaces the hand-made choice as a whole: the boxes must follow it, with Text off
    // and Stickers on.
    QTest::mouseClick(p.panel.clean_copy_button(), Qt::LeftButton);
    EXPECT_EQ(p.panel.layers(), printing::clean_copy_layers());
    EXPECT_FALSE(p.panel.layer_check(printing::Layer::Text)->isChecked());
    EXPECT_TRUE(p.panel.layer_check(printing::Layer::Stickers)->isChecked());
}

TEST(PrintPanel, PaperAndOrientationRelayTheSheets)
{
    Panel p;
    p.load(2);
    p.panel.paper_picker()->setCurrentText(QStringLiteral("A4"));
    // Guards the indexing of sheets()[0] below.
    ASSERT_EQ(p.sheets(), 2);
    // 210 mm is 595.28 points when rounded to two decimals. EXPECT_DOUBLE_EQ allows almost no
    // slack, so the size in use must be that rounded figure.
    EXPECT_DOUBLE_EQ(p.panel.scene()->sheets()[0].page.width(), 595.28);
    // Entry 1 is Landscape, as the request below confirms; the long side, 841.89, becomes the
    // width.
    p.panel.orientation_picker()->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(p.panel.scene()->sheets()[0].page.width(), 841.89);
    EXPECT_EQ(p.panel.build_request({}).layout.orientation, printing::Orientation::Landscape);
    EXPECT_EQ(p.panel.build_request({}).layout.paper, QStringLiteral("A4"));
}

TEST(PrintPanel, TheOptionsGoUnderThePreviewBelowTheBreakpoint)
{
    PrintPanel panel;
    panel.show();
    panel.resize(559, 600);
    // A shown window may take its new size only later, so the layout is checked once the width has
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.width() == 559; }));
    EXPECT_TRUE(panel.is_stacked());
    // 560 is the first width with the options beside the preview; 559 still stacks them.
    panel.resize(560, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.width() == 560; }));
    EXPECT_FALSE(panel.is_stacked());
}

TEST(PrintPanel, TheViewFitsTheFirstTwoSheetsAndTheBarFollowsIt)
{
    Panel p;
    p.load(20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.panel));
    p.panel.fit_pages();
    // mapToScene gives a polygon, whose bounding rectangle is the part of the scene on screen.
    const QRectF shown = p.panel.view()->mapToScene(p.panel.view()->viewport()->rect()).boundingRect();
    // Two Letter sheets and the gap of 28 between them are 1612 high. One unit is taken off each
    // side to allow for rounding.
    EXPECT_TRUE(shown.contains(QRectF(0, 0, 612, 792 * 2 + 28).adjusted(1, 1, -1, -1)));
    // Three sheets with their gaps would take 2460, so the fit must stop short of showing that
    // much.
    EXPECT_LT(shown.height(), 3 * (792 + 28)) << "page one is not shrunk to a stamp";
    EXPECT_DOUBLE_EQ(p.panel.nav_bar()->zoom(), p.panel.zoom());
    EXPECT_EQ(p.panel.nav_bar()->total(), 20);

    // At a fixed zoom the scroll position alone decides which sheet the bar names.
    p.panel.set_zoom(1.0);
    p.panel.go_to_sheet(7);
    EXPECT_EQ(p.panel.nav_bar()->current(), 7);
    const QRectF after = p.panel.view()->mapToScene(p.panel.view()->viewport()->rect()).boundingRect();
    // Sheet 7 is index 6. The half point moves the probe off the exact edge, where rounding could
    // put it outside.
    EXPECT_TRUE(after.contains(p.panel.scene()->sheets()[6].page.topLeft() + QPointF(0.5, 0.5)));
    // Scrolling by hand moves the bar's sheet.
    p.panel.view()->verticalScrollBar()->setValue(p.panel.view()->verticalScrollBar()->maximum());
    EXPECT_EQ(p.panel.nav_bar()->current(), 20);
}

TEST(PrintPanel, ClearingTheJobForgetsItWhole)
{
    Panel p;
    p.load(3);
    // An exclusion is made first, so that there is something for clear_job to forget.
    p.panel.set_page_included(QStringLiteral("page:p1"), false);
    p.panel.set_destination(QStringLiteral("/somewhere/out"));
    EXPECT_EQ(p.panel.folder_label()->text(), QStringLiteral("/somewhere/out"));
    p.panel.clear_job();
    EXPECT_TRUE(p.panel.scene()->sheets().isEmpty());
    EXPECT_TRUE(p.panel.scene()->items().isEmpty());
    EXPECT_TRUE(p.panel.excluded_keys().isEmpty());
    EXPECT_EQ(p.panel.sheet_count_label()->text(), QStringLiteral("0 sheet(s)"));
    // Back to the text for no job, not the one for a job whose pages are all unchecked.
    EXPECT_EQ(p.panel.print_button()->toolTip(), QStringLiteral("There is nothing to print."));
    EXPECT_EQ(p.panel.nav_bar()->total(), 0);
    // Empty, where a job with every page excluded would show "None".
    EXPECT_EQ(p.panel.range_field()->text(), QString());
}
