// Point and marquee hits over a real scene: a page item of a real PDF with
// annotations on it, shapes, a path, the stage background and handle-like
// items without ids.
#include "image_tools_fixture.h"

#include "core/annotations/hit_test_service.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/stage/stage_background_item.h"

#include <QGraphicsRectItem>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Returns the path it was given, so that the call can stand directly in the argument list of
// set_pdf_info.
QString write_pdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots to the inch one painter unit is one point, so the rectangle below starts an inch
    // in from the page's left and top edges and measures two inches by one.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer and so destroyed before it: painting ends and the PDF is complete
    // by the time the caller opens the path.
    QPainter painter(&writer);
    painter.fillRect(QRectF(72, 72, 144, 72), Qt::black);
    return path;
}

} // namespace

class HitTest : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        // Large enough that the empty-stage probes at (1500, 1500) do land on an item, which
        // proves the background is passed over and not merely missed.
        background = new StageBackgroundItem(QRectF(0, 0, 2000, 2000), true);
        background->setZValue(-1000);
        scene.addItem(background);

        page = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(page);
        page->set_pdf_info(write_pdf(disk.root_file("exhibit.pdf")), 0);
        page->setPos(100, 100);

        // A highlight over the page's area, drawn below it: highlights pin
        // their z at 1000, so the page is raised above that.
        highlight = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 100, 20), options("Highlight Box"));
        scene.addItem(highlight);
        // Covers (200, 200) to (300, 220) in the scene. The point (250, 210) used by the tests is
        // its centre and lies on the page as well.
        highlight->setPos(200, 200);
        page->setZValue(2000);
    }
    void TearDown() override
    {
        // Undoes what a test may have published, also when one of its assertions ended it early,
        // before the base fixture is torn down.
        context().main_scene = nullptr;
        ImageToolsFixture::TearDown();
    }

    StageBackgroundItem* background = nullptr;
    SelectablePDFItem* page = nullptr;
    SelectableHighlightItem* highlight = nullptr;
};

TEST_F(HitTest, PriorityTypesReachAnAnnotationUnderThePage)
{
    ASSERT_EQ(highlight->entity_type(), "ANNOTATION");
    const QPointF on_highlight(250, 210);
    EXPECT_EQ(HitTestService::get_id_at(&scene, on_highlight, {"ANNOTATION", "SHAPE"}), highlight->object_id());
    // The flag stands for a built-in priority that prefers annotations: it gives the same answer
    // as the list above.
    EXPECT_EQ(HitTestService::get_item_at(&scene, on_highlight, true), highlight->object_id());
    EXPECT_EQ(HitTestService::get_id_at(&scene, on_highlight), page->object_id()) << "no priority: the topmost";
    EXPECT_EQ(HitTestService::get_item_at(&scene, on_highlight), page->object_id());
    // A priority that matches nothing falls back to the topmost item.
    EXPECT_EQ(HitTestService::get_id_at(&scene, on_highlight, {"MEDIA_NONE"}), page->object_id());

    // Empty stage: only the background is there, and it never answers.
    EXPECT_TRUE(HitTestService::get_id_at(&scene, QPointF(1500, 1500)).isNull());
    // A priority that finds nothing falls back to the topmost item, and that fallback must leave
    // out the background too.
    EXPECT_TRUE(HitTestService::get_id_at(&scene, QPointF(1500, 1500), {"ANNOTATION"}).isNull());
    // No scene: null and empty.
    EXPECT_TRUE(HitTestService::get_id_at(nullptr, on_highlight).isNull());
    EXPECT_TRUE(HitTestService::select_in_rect(nullptr, QRectF(0, 0, 5000, 5000)).isEmpty());
}

TEST_F(HitTest, StackedItemsAnswerInZOrderAndUnhittableOnesAreSkipped)
{
    // Both boxes take up the same area, so z order, visibility and opacity alone decide which one
    // answers.
    BoxItem* low = box("Box", "box_low", QRectF(0, 0, 100, 100));
    BoxItem* high = box("Box", "box_high", QRectF(0, 0, 100, 100));
    low->setPos(1000, 1000);
    high->setPos(1000, 1000);
    low->setZValue(1);
    high->setZValue(2);
    // An item without an id on top (a handle, an overlay) is passed over.
    auto* overlay = new QGraphicsRectItem(QRectF(1000, 1000, 100, 100));
    // Above both boxes, so every lookup below has to get past it first.
    overlay->setZValue(50);
    scene.addItem(overlay);
    const QPointF p(1050, 1050);

    struct Case
    {
        const char* name;
        bool visible;
        double opacity;
        const char* expected;
    };
    // The last two rows pin the opacity limit from both sides: 0.05 is too faint to be hit, while
    // 0.1 itself still counts.
    const Case cases[] = {
        {"shown", true, 1.0, "box_high"},
        {"hidden", false, 1.0, "box_low"},
        {"nearly transparent", true, 0.05, "box_low"},
        {"at the threshold", true, 0.1, "box_high"},
    };
    for (const Case& c : cases) {
        // Visibility and opacity are both set on each pass, so no case inherits the state of the
        // one before it.
        high->setVisible(c.visible);
        high->setOpacity(c.opacity);
        EXPECT_EQ(HitTestService::get_id_at(&scene, p), c.expected) << c.name;
        EXPECT_EQ(HitTestService::get_id_at(&scene, p, {"SHAPE"}), c.expected) << c.name;
        // The marquee reaches from 990 to 1110 both ways and covers the boxes' shared centre
        // (1050, 1050). It must take box_high in just those cases where the point lookup answers
        // with it.
        EXPECT_EQ(HitTestService::select_in_rect(&scene, QRectF(990, 990, 120, 120)).contains("box_high"),
                  QString(c.expected) == "box_high")
            << c.name;
    }
}

TEST_F(HitTest, APathIsHitOnItsStrokeNotItsBox)
{
    auto* path = make_canvas_item<SelectablePathItem>(
        QList<PathPoint>{PathPoint(QPointF(0, 0)), PathPoint(QPointF(300, 300))}, options("Path"));
    scene.addItem(path);
    // The diagonal now runs from (1000, 100) to (1300, 400). The first probe is (150, 150) in the
    // path's own coordinates, right on the line. The second is (280, 20), inside the bounding box
    // but about 184 units from the line.
    path->setPos(1000, 100);
    path->setZValue(100);
    const QString id = path->object_id();
    EXPECT_EQ(HitTestService::get_id_at(&scene, QPointF(1150, 250)), id) << "on the diagonal";
    EXPECT_TRUE(HitTestService::get_id_at(&scene, QPointF(1280, 120)).isNull())
        << "inside the box, far from the stroke: the background below does not answer";
    // Asking for types by priority must not loosen the test from the stroke to the bounding box.
    EXPECT_TRUE(HitTestService::get_id_at(&scene, QPointF(1280, 120), {"ANNOTATION", "SHAPE"}).isNull());
}

TEST_F(HitTest, MarqueeTakesObjectsWhoseCentreItCovers)
{
    BoxItem* a = box("Box", "box_a", QRectF(0, 0, 100, 100));
    a->setPos(1200, 1200); // centre (1250, 1250)
    BoxItem* hidden = box("Box", "box_hidden", QRectF(0, 0, 100, 100));
    hidden->setPos(1200, 1200);
    hidden->setVisible(false);

    // Reaches from 1190 to 1230, so it overlaps a corner of the box by 30 units but stops short of
    // 1250.
    EXPECT_TRUE(HitTestService::select_in_rect(&scene, QRectF(1190, 1190, 40, 40)).isEmpty())
        << "touches the box without covering its centre";
    // Reaches from 1240 to 1340: the centre is inside although the box's left and top parts, from
    // 1200 on, are not. The hidden box has the same centre, so only its visibility keeps it out.
    const QStringList taken = HitTestService::select_in_rect(&scene, QRectF(1240, 1240, 100, 100));
    EXPECT_EQ(taken, QStringList{"box_a"}) << "hidden items and the background are never taken";

    // A marquee drawn backwards works the same; every id comes once.
    QStringList wide = HitTestService::select_in_rect(&scene, QRectF(2000, 2000, -2000, -2000));
    // Both lists are sorted because the order of the result is not part of what is checked.
    // Comparing lists and not sets lets a repeated id fail the test. The background's centre
    // (1000, 1000) is covered too, so its absence is not a matter of geometry.
    wide.sort();
    QStringList expected{"box_a", page->object_id(), highlight->object_id()};
    expected.sort();
    EXPECT_EQ(wide, expected);
}

TEST_F(HitTest, SceneLessCallsUseThePublishedScene)
{
    EXPECT_TRUE(HitTestService::get_id_at(QPointF(250, 210)).isNull()) << "no scene published";
    EXPECT_TRUE(HitTestService::select_in_rect(QRectF(0, 0, 5000, 5000)).isEmpty());
    context().main_scene = &scene;
    EXPECT_EQ(HitTestService::current_scene(), &scene);
    EXPECT_EQ(HitTestService::get_id_at(QPointF(250, 210)), page->object_id());
    EXPECT_EQ(HitTestService::get_item_at(QPointF(250, 210), true), highlight->object_id());
    // The marquee covers the highlight's centre (250, 210). It overlaps the page as well, but not
    // the page's centre.
    EXPECT_EQ(HitTestService::select_in_rect(QRectF(240, 200, 20, 20)), QStringList{highlight->object_id()});
}
