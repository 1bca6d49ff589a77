/*
 * Checks the legend that lists a timeline's flag groups with a colour swatch for each. A legend
 * keeps only the id of its source timeline; its rows come from that timeline and the case's group
 * service when asked for. Most tests paint the legend into an image and probe single pixels, since
 * the swatches exist only as paint. Others check the stored section, the repaint on the timeline's
 * signal and the rebuild after a reopen.
 */
#include "flag_test_fixture.h"
#include "wait.h"

#include "core/flag_timeline/flag_legend_item.h"
#include "core/managers/hydrator.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>

namespace {

// Shifts the legend into the test image, so that the 8 units its bounding rectangle reaches beyond
// the box on each side are not cut off at the edge.
constexpr QPoint ORIGIN(20, 20);

// Adds builders for legends and filtered timelines, and a painter that calls paint_item()
// directly, so that pixels can be read without a view.
class FlagLegends : public FlagFixture
{
protected:
    FlagLegendItem* legend(const std::optional<QString>& source, std::optional<QRectF> rect = std::nullopt)
    {
        auto* made = make_canvas_item<FlagLegendItem>(rect, source, options(FlagLegendItem::ELEMENT_NAME), nullptr);
        scene.addItem(made);
        return made;
    }

    // A timeline with the state of `like` but its own group filter, as a paste brings one.
    FlagTimelineItem* filtered_copy(FlagTimelineItem* like, const QStringList& shown)
    {
        // The filter has to be in the container before the item is built, since the constructor is
        // what receives it. The properties are copied by value, so the insert leaves the original
        // timeline without a filter.
        CanvasItemOptions o = options(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME));
        o.container = std::make_shared<CanvasObjectContainer>(QString::fromLatin1(FlagTimelineItem::ELEMENT_NAME));
        o.container->properties = like->container_as_is()->properties;
        o.container->properties.insert(QStringLiteral("timeline_visible_groups"), shown);
        auto* made = make_canvas_item<FlagTimelineItem>(*group_service, std::move(o));
        scene.addItem(made);
        return made;
    }

    static QImage painted(FlagLegendItem* l)
    {
        QImage image(300, 260, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(ORIGIN);
        QStyleOptionGraphicsItem option;
        l->paint_item(&painter, &option, nullptr);
        painter.end();
        return image;
    }
    // Takes a point in legend coordinates and adds the shift used for painting. toPoint() rounds,
    // so (10.2, 32.2) reads the pixel that starts at (10, 32).
    static QColor at(const QImage& image, QPointF p) { return image.pixelColor((p + QPointF(ORIGIN)).toPoint()); }

    QVariantMap legend_section(const QString& id) const { return section(id, QStringLiteral("flag_legend")); }

    FlagGroupService& groups() { return *group_service; }
};

} // namespace

TEST_F(FlagLegends, ANewLegendWritesItsSectionAtOnce)
{
    FlagTimelineItem* line = timeline();
    FlagLegendItem* l = legend(line->object_id());
    EXPECT_EQ(l->bounding_rect(), QRectF(0, 0, 200, 140));
    // The box of 200 x 140 grown by 8 on each side, which makes it 216 x 156.
    EXPECT_EQ(l->boundingRect(), QRectF(-8, -8, 216, 156));
    const QVariantMap stored = legend_section(l->object_id());
    // The whole map is compared, so the section holds these four keys and no others.
    EXPECT_EQ(stored,
              (QVariantMap{{"legend_title", "Legend"},
                           {"legend_bg", "#FFFFFF"},
                           {"legend_swatch_shape", "square"},
                           {"legend_source_timeline_id", line->object_id()}}));
    const QVariantMap transform = section(l->object_id(), QStringLiteral("transform"));
    EXPECT_EQ(transform.value("width").toDouble(), 200.0);
    EXPECT_EQ(transform.value("height").toDouble(), 140.0);
    EXPECT_TRUE(legend_section(legend(std::nullopt)->object_id()).value("legend_source_timeline_id").isNull());
}

TEST_F(FlagLegends, EmptyValuesFallBackAndUnknownShapesAreRefused)
{
    FlagLegendItem* l = legend(std::nullopt);
    l->set_title(QStringLiteral("Parties"));
    l->set_bg_color(QStringLiteral("#EEEEEE"));
    l->set_swatch_shape(LegendSwatchShape::Diamond);
    EXPECT_EQ(legend_section(l->object_id()).value("legend_swatch_shape"), QStringLiteral("diamond"));
    // Other values were set first, so the defaults below come from passing empty ones and not from
    // an untouched legend.
    l->set_title({});
    l->set_bg_color({});
    EXPECT_EQ(l->title(), QStringLiteral("Legend"));
    EXPECT_EQ(legend_section(l->object_id()).value("legend_bg"), QStringLiteral("#FFFFFF"));
    // An unknown name gives no shape instead of a default, which leaves the choice of a fallback
    // to the caller.
    EXPECT_FALSE(legend_swatch_shape_from_string(u"triangle"));
    EXPECT_EQ(legend_swatch_shape_from_string(u"circle"), LegendSwatchShape::Circle);
}

TEST_F(FlagLegends, RowsListTheShownGroupsInTheCasesOrder)
{
    const QString a = groups().add(QStringLiteral("Plaintiff"), QStringLiteral("#FF0000")).id;
    const QString b = groups().add(QStringLiteral("Defendant"), QStringLiteral("#00FF00")).id;
    const QString c = groups().add(QStringLiteral("Court"), QStringLiteral("#0000FF")).id;
    FlagTimelineItem* line = timeline();
    FlagLegendItem* l = legend(line->object_id());
    ASSERT_EQ(l->groups().size(), 3u);

    // Rows start 28 below the top, 22 apart; the swatch is 4 into its row.
    QImage image = painted(l);
    // Probes the middle of the swatch: x is 10 + 7, and y is the row's top at 28, plus 4 to the
    // swatch and 7 to its centre.
    EXPECT_EQ(at(image, {17, 28 + 4 + 7}), QColor(255, 0, 0));
    EXPECT_EQ(at(image, {17, 50 + 4 + 7}), QColor(0, 255, 0));
    EXPECT_EQ(at(image, {17, 83}), QColor(0, 0, 255)) << "the third row is centred 83 below the top";
    EXPECT_EQ(at(image, {100, 10}), QColor(255, 255, 255));

    // Leaves out the middle group, so the test shows both that it is gone and that the row after
    // it moves up.
    FlagTimelineItem* filtered = filtered_copy(line, {a, c});
    FlagLegendItem* partial = legend(filtered->object_id());
    const std::vector<FlagGroup> shown = partial->groups();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, a);
    EXPECT_EQ(shown[1].id, c) << "a hidden group has no row";
    image = painted(partial);
    // The third group now has its swatch at 50 + 4 + 7 = 61, where the unfiltered legend shows the
    // second.
    EXPECT_EQ(at(image, {17, 61}), QColor(0, 0, 255));

    groups().reorder(c, 0);
    // The legend was neither rebuilt nor told anything, so the order must be read from the service
    // on each call.
    EXPECT_EQ(l->groups().front().id, c);
    groups().recolor(c, QStringLiteral("#FFFF00"));
    // After the reorder this group has the first row, so its new colour is looked for at 39 and no
    // longer at 83.
    EXPECT_EQ(at(painted(l), {17, 39}), QColor(255, 255, 0)) << "a recoloured group recolours its swatch";
    (void)b;
}

TEST_F(FlagLegends, TheTimelinesGroupSignalRepaintsTheLegend)
{
    groups().add(QStringLiteral("Plaintiff"), QStringLiteral("#FF0000"));
    FlagTimelineItem* line = timeline();
    FlagLegendItem* l = legend(line->object_id());
    painted(l); // the first paint finds the timeline
    // Adding the items leaves a change report waiting in the scene. It is delivered before the spy
    // exists, so that what the spy sees follows from the signal below.
    QCoreApplication::processEvents();
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    emit line->groups_changed();
    // The scene reports changes through the event loop, not during update(), so the test has to
    // wait.
    WAIT_TRUE(changed.count() > 0);
    bool covers_legend = false;
    // A report may come in several parts and also name other areas; one rectangle in scene
    // coordinates that touches the legend is enough.
    for (const QList<QVariant>& args : changed)
        for (const QRectF& r : args.at(0).value<QList<QRectF>>())
            covers_legend = covers_legend || r.intersects(l->sceneBoundingRect());
    EXPECT_TRUE(covers_legend);
}

TEST_F(FlagLegends, WithoutItsTimelineALegendHasATitleAndNoRows)
{
    groups().add(QStringLiteral("Plaintiff"), QStringLiteral("#FF0000"));
    FlagLegendItem* orphan = legend(QStringLiteral("flagtimeline_000000000000"));
    EXPECT_TRUE(orphan->groups().empty());
    const QImage image = painted(orphan);
    // This is where the first swatch would be, and the background there shows that no row was
    // painted even though the case has a group.
    EXPECT_EQ(at(image, {17, 39}), QColor(255, 255, 255));

    FlagTimelineItem* line = timeline();
    FlagLegendItem* l = legend(line->object_id());
    // Proves that the legend has found its timeline before the delete, so the next call tests
    // forgetting one it knew rather than never finding it.
    ASSERT_EQ(l->groups().size(), 1u);
    delete line;
    EXPECT_TRUE(l->groups().empty()) << "a deleted timeline is forgotten";
}

TEST_F(FlagLegends, SwatchShapes)
{
    groups().add(QStringLiteral("Plaintiff"), QStringLiteral("#FF0000"));
    FlagTimelineItem* line = timeline();
    FlagLegendItem* l = legend(line->object_id());
    // The swatch is the square (10, 32, 14, 14); pixels are probed by their top-left.
    EXPECT_EQ(at(painted(l), {11.2, 33.2}), QColor(255, 0, 0)) << "a square fills its corners";
    // The corner pixel ends at (11, 33), about 8.5 from the centre (17, 39). A circle of radius 7
    // does not reach it, and neither does a diamond, so the background shows there.
    const QPointF corner(10.2, 32.2);
    for (const LegendSwatchShape shape : {LegendSwatchShape::Circle, LegendSwatchShape::Diamond}) {
        l->set_swatch_shape(shape);
        const QImage image = painted(l);
        EXPECT_EQ(at(image, corner), QColor(255, 255, 255)) << to_string(shape).toStdString();
        EXPECT_EQ(at(image, {17, 39}), QColor(255, 0, 0));
    }
}

TEST_F(FlagLegends, ARestoredLegendTakesItsStoredSize)
{
    FlagTimelineItem* line = timeline();
    FlagLegendItem* l = legend(line->object_id());
    // Differs from the 200 x 140 default in both directions, so a rebuilt legend that ignored its
    // stored size would be noticed.
    l->set_rect(QRectF(0, 0, 320, 90));
    l->set_title(QStringLiteral("Who"));
    l->set_swatch_shape(LegendSwatchShape::Circle);
    const QString id = l->object_id();
    const QString line_id = line->object_id();
    reopen();
    const QVariantMap stored = row(id);
    const QVariantMap metadata = IDRegistry::metadata_from_json(stored.value("metadata_json")).toMap();
    CanvasObjectItem* item = hydrator.create_item(QStringLiteral("FlagLegend"), metadata, stored, nullptr, id,
                                                  matrix.get());
    ASSERT_NE(item, nullptr);
    scene.addItem(item);
    item->settle_after_build(metadata);
    auto* back = qobject_cast<FlagLegendItem*>(item);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->bounding_rect(), QRectF(0, 0, 320, 90));
    EXPECT_EQ(back->title(), QStringLiteral("Who"));
    EXPECT_EQ(back->swatch_shape(), LegendSwatchShape::Circle);
    // The test does not rebuild the timeline, so the id must come from the legend's own row and
    // not from a timeline that was found.
    EXPECT_EQ(back->source_timeline_id(), line_id);
}
