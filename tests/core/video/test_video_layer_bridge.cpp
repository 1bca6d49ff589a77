// The annotation bridge on a real video object: which children are timed,
// the layers they give, and stored windows going back onto them.

#include "core/canvas/canvas_object_item.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_layer_bridge.h"

#include <QGraphicsScene>

#include <gtest/gtest.h>

using namespace qh::video_editor;

namespace {

CanvasObjectItem* object(const QString& element_name, const QString& id, QGraphicsItem* parent, bool internal = false)
{
    CanvasItemOptions o;
    o.element_name = element_name;
    o.object_id = id;
    o.is_internal = internal;
    return new CanvasObjectItem(o, parent);
}

} // namespace

TEST(VideoLayerBridge, TimesAnnotationsOnTheVideoAndNotNestedVideos)
{
    QGraphicsScene scene;
    auto* video = new VideoControllerItem;
    scene.addItem(video);
    object(QStringLiteral("Arrow"), QStringLiteral("ar1"), video);
    object(QStringLiteral("Highlight Box"), QStringLiteral("hl1"), video);
    object(QStringLiteral("Handle"), QStringLiteral("internal1"), video, true);
    auto* nested = new VideoControllerItem(VideoControllerItem::video_options(), video);
    Q_UNUSED(nested);
    // A stage shape centred over the video counts; one beside it does not.
    CanvasObjectItem* over = object(QStringLiteral("Circle"), QStringLiteral("c1"), nullptr);
    scene.addItem(over);
    over->setPos(300, 150);
    CanvasObjectItem* beside = object(QStringLiteral("Circle"), QStringLiteral("c2"), nullptr);
    scene.addItem(beside);
    beside->setPos(2000, 2000);

    const QList<QGraphicsItem*> on_video = video_layer_bridge::annotations_over(*video);
    EXPECT_TRUE(on_video.contains(over));
    EXPECT_FALSE(on_video.contains(beside));
    video_layer_bridge::track_annotation_children(*video, 9000, on_video);
    ASSERT_EQ(video->timed_children().size(), 3) << "two children and the shape over it";
    for (const auto& t : video->timed_children()) {
        EXPECT_EQ(t.start_ms, 0);
        EXPECT_EQ(t.end_ms, 9000);
    }

    const QList<LayerPtr> layers = video_layer_bridge::annotation_layers_from_controller(*video);
    QStringList ids;
    for (const LayerPtr& l : layers)
        ids.append(l->id);
    EXPECT_EQ(ids, (QStringList{"ann:ar1", "ann:hl1", "ann:c1"}));

    // Stored windows go back: the first band of each layer, by object id.
    layers.at(0)->clips = {Clip::make(1000, 2000), Clip::make(5000, 6000)};
    auto gone = Layer::make(QStringLiteral("ann:gone"), KIND_ANNOTATION, {}, QStringLiteral("gone"));
    gone->clips = {Clip::make(0, 1)};
    EXPECT_EQ(video_layer_bridge::apply_annotation_windows(*video, {layers.at(0), gone}), 1);
    bool found = false;
    for (const auto& t : video->timed_children())
        if (t.start_ms == 1000 && t.end_ms == 2000)
            found = true;
    EXPECT_TRUE(found);

    // The shape moved off the video loses its window; the rest keep theirs.
    over->setPos(3000, 3000);
    video_layer_bridge::track_annotation_children(*video, 9000, video_layer_bridge::annotations_over(*video));
    EXPECT_EQ(video->timed_children().size(), 2);
}

// A shape the playhead has hidden (outside its window) is still over the
// video: it keeps its window and its layer.
TEST(VideoLayerBridge, AShapeHiddenByThePlayheadKeepsItsWindow)
{
    QGraphicsScene scene;
    auto* video = new VideoControllerItem;
    scene.addItem(video);
    CanvasObjectItem* over = object(QStringLiteral("Circle"), QStringLiteral("c1"), nullptr);
    scene.addItem(over);
    over->setPos(300, 150);
    video_layer_bridge::track_annotation_children(*video, 9000, video_layer_bridge::annotations_over(*video));
    const QList<LayerPtr> layers = video_layer_bridge::annotation_layers_from_controller(*video);
    ASSERT_EQ(layers.size(), 1);
    layers.front()->clips = {Clip::make(1000, 2000)};
    ASSERT_EQ(video_layer_bridge::apply_annotation_windows(*video, layers), 1);
    video->update_overlays_at(5000);
    ASSERT_FALSE(over->isVisible()) << "the playhead is past its window";

    EXPECT_TRUE(video_layer_bridge::annotations_over(*video).contains(over));
    video_layer_bridge::track_annotation_children(*video, 9000, video_layer_bridge::annotations_over(*video));
    ASSERT_EQ(video->timed_children().size(), 1);
    EXPECT_EQ(video->timed_children().front().start_ms, 1000);
    EXPECT_EQ(video->timed_children().front().end_ms, 2000);
    EXPECT_EQ(video_layer_bridge::annotation_layers_from_controller(*video).size(), 1);
}
