/*
 * Checks the span arithmetic that decides which parts of a video play, and the bridge between
 * timed annotations and timeline layers. normalize, subtract_range and surviving_spans build up to
 * materialize_cut, which turns a cut into the list of spans left to play, and next_span_index
 * walks that list. The bridge runs in two directions: children become layers with one clip each,
 * and the first clip of a layer is later handed back through a callback.
 */
#include "core/engines/video_editor/annotation_bridge.h"
#include "core/engines/video_editor/playback_spans.h"

#include <QVariantList>

#include <gtest/gtest.h>

using namespace qh::video_editor;
using namespace qh::video_editor::spans;

namespace {

QVariantList pair(const QVariant& a, const QVariant& b) { return {a, b}; }

} // namespace

TEST(PlaybackSpans, NormaliseSwapsMergesAndSkips)
{
    // Traced through: 5..1 is turned into 1..5, 2..8 overlaps it and 8..10 touches it, so they
    // merge into 1..10. The zero-length pair, the one with text, the single-element list and the
    // bare number are dropped without an error.
    const QVariantList items{pair(5, 1),      pair(2, 8), pair(8, 10), pair(20, 20), pair(QStringLiteral("x"), 3),
                             QVariantList{7}, QVariant(4)};
    EXPECT_EQ(normalize(items), (SpanList{{1, 10}}));
    // Typed spans are sorted, and negative times are kept here; clamping to the video belongs to
    // surviving_spans.
    EXPECT_EQ(normalize(SpanList{{-10, -5}, {30, 40}, {0, 2}}), (SpanList{{-10, -5}, {0, 2}, {30, 40}}));
}

TEST(PlaybackSpans, Subtract)
{
    struct Case
    {
        const char* what;
        SpanList spans;
        qint64 a, b;
        SpanList want;
    };
    // A cut given backwards acts like the forward one. Cutting 50..250 out of 0..100 and 200..300
    // trims both spans to 0..50 and 250..300, and a cut that fills the space between two spans
    // exactly changes neither.
    const Case cases[] = {
        {"inside splits", {{0, 100}}, 30, 40, {{0, 30}, {40, 100}}},
        {"reversed cut", {{0, 100}}, 40, 30, {{0, 30}, {40, 100}}},
        {"covering drops", {{0, 100}}, 0, 100, {}},
        {"zero length changes nothing", {{0, 100}}, 50, 50, {{0, 100}}},
        {"touching edge keeps", {{0, 100}, {200, 300}}, 100, 200, {{0, 100}, {200, 300}}},
        {"across two", {{0, 100}, {200, 300}}, 50, 250, {{0, 50}, {250, 300}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subtract_range(c.spans, c.a, c.b), c.want) << c.what;
}

TEST(PlaybackSpans, SurvivorsCutsAndNext)
{
    // An empty list means that nothing has been cut yet, so the whole duration survives. With no
    // duration the result is empty even if spans are given.
    EXPECT_EQ(surviving_spans(600, {}), (SpanList{{0, 600}}));
    EXPECT_EQ(surviving_spans(600, {{-50, 100}, {590, 700}}), (SpanList{{0, 100}, {590, 600}}));
    EXPECT_EQ(surviving_spans(0, {}), SpanList{});
    EXPECT_EQ(surviving_spans(-5, {{0, 10}}), SpanList{});
    // The first cut starts from the full 0..600, and the next one takes the earlier result as its
    // input.
    EXPECT_EQ(materialize_cut(600, {}, 100, 200), (SpanList{{0, 100}, {200, 600}}));
    EXPECT_EQ(materialize_cut(600, {{0, 100}, {200, 600}}, 300, 400), (SpanList{{0, 100}, {200, 300}, {400, 600}}));

    const SpanList three{{0, 1}, {2, 3}, {4, 5}};
    struct Case
    {
        int current;
        std::optional<int> want;
    };
    // -1 stands for the position before the first span, so it leads to 0. Other negative values
    // and the last index have no next span.
    for (const Case& c : {Case{2, std::nullopt}, Case{-5, std::nullopt}, Case{-1, 0}, Case{0, 1}, Case{1, 2}})
        EXPECT_EQ(next_span_index(three, c.current), c.want) << c.current;
}

TEST(AnnotationBridge, LayersFromTimeableChildrenOnly)
{
    // Two of the five children give no layer: "vid2", whose flag is false, and the one with an
    // empty id. The spaces around " ar1 " are trimmed before the id is used.
    const QList<TimedChild> children{
        {2000, 9000, true, QStringLiteral("hl1"), QStringLiteral("highlight_box"), QString()},
        {0, 500, true, QStringLiteral(" ar1 "), QStringLiteral("arrow"), QStringLiteral("Witness arrow")},
        {0, 500, false, QStringLiteral("vid2"), QStringLiteral("video"), QStringLiteral("Video")},
        {0, 500, true, QString(), QStringLiteral("text"), QString()},
        {9, 1, true, QStringLiteral("s1"), QString(), QStringLiteral("   ")},
    };
    const QList<LayerPtr> layers = annotation_layers_from_children(children);
    ASSERT_EQ(layers.size(), 3);
    EXPECT_EQ(layers.at(0)->id, QStringLiteral("ann:hl1"));
    EXPECT_EQ(layers.at(0)->kind, KIND_ANNOTATION);
    // Without a name the subtype is used, with each part capitalised and the underscore kept.
    EXPECT_EQ(layers.at(0)->name, QStringLiteral("Highlight_Box"));
    EXPECT_EQ(layers.at(0)->icon, QStringLiteral("highlight_frame"));
    EXPECT_EQ(layers.at(0)->source_ref, QStringLiteral("hl1"));
    ASSERT_EQ(layers.at(0)->clips.size(), 1);
    EXPECT_EQ(layers.at(0)->clips.first().in_ms, 2000);
    EXPECT_EQ(layers.at(0)->clips.first().ref, QStringLiteral("hl1"));
    EXPECT_FALSE(layers.at(0)->clips.first().clip_id.has_value());
    EXPECT_EQ(layers.at(1)->id, QStringLiteral("ann:ar1"));
    EXPECT_EQ(layers.at(1)->name, QStringLiteral("Witness arrow"));
    EXPECT_EQ(layers.at(1)->icon, QStringLiteral("arrow"));
    EXPECT_EQ(layers.at(2)->name, QStringLiteral("Annotation")) << "blank name and no subtype";
    EXPECT_EQ(layers.at(2)->clips.first().in_ms, 1) << "a reversed window is ordered";

    struct Icon
    {
        const char* subtype;
        const char* icon;
    };
    // Matching ignores case, and "TEXT_HIGHLIGHT" has to reach the highlight icon although it also
    // contains "text".
    for (const Icon& i :
         {Icon{"Line", "arrow"}, Icon{"ellipse", "circle"}, Icon{"callout", "text_layer"}, Icon{"pdf_image", "image"},
          Icon{"freehand", "circle"}, Icon{"TEXT_HIGHLIGHT", "highlight_frame"}})
        EXPECT_EQ(icon_for_subtype(QString::fromLatin1(i.subtype)), QString::fromLatin1(i.icon)) << i.subtype;
}

TEST(AnnotationBridge, AppliesFirstBandOfResolvedLayers)
{
    auto two = Layer::make(QStringLiteral("ann:a"), KIND_ANNOTATION, {}, QStringLiteral("a"));
    // Only the first band is applied, so 300..400 never reaches the callback.
    two->clips = {Clip::make(100, 200), Clip::make(300, 400)};
    auto gone = Layer::make(QStringLiteral("ann:gone"), KIND_ANNOTATION, {}, QStringLiteral("gone"));
    gone->clips = {Clip::make(1, 2)};
    auto empty = Layer::make(QStringLiteral("ann:b"), KIND_ANNOTATION, {}, QStringLiteral("b"));
    // Refers to the same source as the first layer, so applying it would show up as a second entry
    // for "a". Its kind keeps it out.
    auto video = Layer::make(QStringLiteral("s:video"), KIND_VIDEO, {}, QStringLiteral("a"));
    video->clips = {Clip::make(0, 10)};

    QList<std::tuple<QString, qint64, qint64>> applied;
    const int n = apply_annotation_windows({two, gone, empty, video}, [&](const QString& id, qint64 in, qint64 out) {
        // Returning false says that the id could not be resolved, and such a layer is not counted
        // in n.
        if (id == QLatin1String("gone"))
            return false;
        applied.append({id, in, out});
        return true;
    });
    EXPECT_EQ(n, 1);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.first(), std::make_tuple(QStringLiteral("a"), qint64(100), qint64(200)));
}
