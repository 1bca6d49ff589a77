/*
 * Checks the layer model of the video editor: clips held by layers, layers held by a stack, and
 * the splitting of a clip list. Clip::make and Layer::from_dict reject bad values by throwing
 * LayerModelError, whereas edits to a layer or stack report through their return value whether
 * they took effect. Each stack test ends its edits by checking that the stored order numbers still
 * match the list positions. split_clip works in place on the list it is given.
 */
#include "core/engines/video_editor/layer_model.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace qh::video_editor;

namespace {

LayerPtr layer(const QString& id, int order = 0, const QString& kind = KIND_ANNOTATION)
{
    auto l = Layer::make(id, kind);
    l->order = order;
    return l;
}

// Gives each layer its list position as order, so sorting on construction leaves the ids in the
// sequence given.
LayerStack stack_of(const QStringList& ids)
{
    QList<LayerPtr> layers;
    for (int i = 0; i < ids.size(); ++i)
        layers.append(layer(ids.at(i), i));
    return LayerStack(layers);
}

// The invariant of the stack: a layer's order equals its index, without gaps or repeats, after
// construction and after each edit.
void expect_orders_follow_list(const LayerStack& s)
{
    int i = 0;
    for (const LayerPtr& l : s)
        EXPECT_EQ(l->order, i++) << l->id.toStdString();
}

} // namespace

TEST(Clip, NormalisesTimesAndRefusesBadRates)
{
    struct Case
    {
        QVariant in, out;
        qint64 want_in, want_out;
    };
    // Times are truncated to whole milliseconds (10.9 becomes 10), raised to at least 0 and put in
    // order. With -5 and -9 both ends become 0, which gives an empty clip and not an error.
    const Case cases[] = {{500, 200, 200, 500}, {-30, 40, 0, 40}, {10.9, 20.2, 10, 20}, {-5, -9, 0, 0}};
    for (const Case& c : cases) {
        const Clip clip = Clip::make(c.in, c.out);
        EXPECT_EQ(clip.in_ms, c.want_in) << c.in.toString().toStdString();
        EXPECT_EQ(clip.out_ms, c.want_out);
        EXPECT_EQ(clip.rate, 1.0);
    }
    // An invalid QVariant passed as the rate is refused too. The default of 1.0 applies when the
    // argument is left out, not when it is empty.
    for (const QVariant& rate : {QVariant(0.0), QVariant(-1.0), QVariant(QStringLiteral("fast")), QVariant()}) {
        EXPECT_THROW(Clip::make(QVariant(0), QVariant(10), rate), LayerModelError) << rate.toString().toStdString();
    }
    try {
        Clip::make(0, 10, 0.0);
    } catch (const LayerModelError& e) {
        EXPECT_STREQ(e.what(), "clip rate must be > 0, got 0");
    }
    EXPECT_THROW(Clip::make(QVariant(QStringLiteral("soon")), QVariant(10)), LayerModelError);
}

TEST(Layer, RecordsRoundTripAndUnknownKindsAreRefused)
{
    auto l = Layer::make(QStringLiteral("ann:o1"), KIND_ANNOTATION, QStringLiteral("Arrow"), QStringLiteral("o1"));
    l->add_clip(Clip::make(100, 900, 1.0, QStringLiteral("clip_a"), QStringLiteral("x"), QStringLiteral("o1")));
    l->locked = true;
    const auto back = Layer::from_dict(l->to_dict());
    // The layers are held by pointer, so the records are compared in place of the pointers
    // themselves.
    EXPECT_EQ(back->to_dict(), l->to_dict());
    EXPECT_EQ(back->clips, l->clips);

    // A record with just an id and a kind is enough; a missing clip list reads as empty.
    QVariantMap bare{{QStringLiteral("id"), QStringLiteral("x")}, {QStringLiteral("kind"), KIND_VIDEO}};
    EXPECT_TRUE(Layer::from_dict(bare)->clips.isEmpty());
    bare[QStringLiteral("kind")] = QStringLiteral("HOLOGRAM");
    try {
        Layer::from_dict(bare);
        ADD_FAILURE() << "an unknown kind was accepted";
    } catch (const LayerModelError& e) {
        EXPECT_STREQ(e.what(), "unknown layer kind: 'HOLOGRAM'");
    }
    EXPECT_TRUE(l->remove_clip(l->clips.first()));
    // The list is empty by now, so the clip cannot be found and the answer is false.
    EXPECT_FALSE(l->remove_clip(Clip::make(1, 2)));
}

TEST(LayerStack, ConstructionSortsByOrderAndRenumbers)
{
    LayerStack s({layer(QStringLiteral("a"), 5), layer(QStringLiteral("b"), 2), layer(QStringLiteral("c"), 9),
                  layer(QStringLiteral("d"), 2)});
    // "b" and "d" share order 2 and keep the sequence they were passed in, so the sort has to be
    // stable. Orders 2, 2, 5, 9 then become 0, 1, 2, 3.
    EXPECT_EQ(s.ids(), (QStringList{"b", "d", "a", "c"}));
    expect_orders_follow_list(s);
    EXPECT_TRUE(s.remove(QStringLiteral("d")));
    EXPECT_FALSE(s.remove(QStringLiteral("d")));
    expect_orders_follow_list(s);
    // The order a new layer brings is ignored: it goes to the end and 77 becomes 3.
    s.add(layer(QStringLiteral("e"), 77));
    EXPECT_EQ(s.ids().last(), QStringLiteral("e"));
    expect_orders_follow_list(s);
}

TEST(LayerStack, MoveClampsTheIndex)
{
    struct Case
    {
        const char* id;
        int index;
        QStringList want;
        bool ok;
    };
    // The index is the position after the move: "a" to 1 gives b, a, c. Values out of range go to
    // the nearest end. Moving "b" to where it already is still answers true; false is the answer
    // for an unknown id.
    const Case cases[] = {
        {"a", 99, {"b", "c", "a"}, true}, {"c", -4, {"c", "a", "b"}, true},  {"b", 1, {"a", "b", "c"}, true},
        {"a", 1, {"b", "a", "c"}, true},  {"zz", 0, {"a", "b", "c"}, false},
    };
    for (const Case& c : cases) {
        LayerStack s = stack_of({"a", "b", "c"});
        EXPECT_EQ(s.move(QString::fromLatin1(c.id), c.index), c.ok) << c.id << " to " << c.index;
        EXPECT_EQ(s.ids(), c.want) << c.id << " to " << c.index;
        expect_orders_follow_list(s);
    }
}

TEST(LayerStack, ReorderToAnArrangement)
{
    struct Case
    {
        const char* what;
        QStringList request;
        QStringList want;
        bool changed;
    };
    // Named layers come first and the rest follow in their present sequence. With d, a, d the
    // later "d" counts, so the result is a, d and then the unnamed b, c. Here false means that
    // nothing moved, unlike in move.
    const Case cases[] = {
        {"full reversal", {"d", "c", "b", "a"}, {"d", "c", "b", "a"}, true},
        {"omitted layer kept behind the named ones", {"c", "a"}, {"c", "a", "b", "d"}, true},
        {"unknown id ignored", {"b", "ghost", "a"}, {"b", "a", "c", "d"}, true},
        {"duplicate keeps its last position", {"d", "a", "d"}, {"a", "d", "b", "c"}, true},
        {"same order answers false", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}, false},
        {"empty request changes nothing", {}, {"a", "b", "c", "d"}, false},
    };
    for (const Case& c : cases) {
        LayerStack s = stack_of({"a", "b", "c", "d"});
        EXPECT_EQ(s.reorder(c.request), c.changed) << c.what;
        EXPECT_EQ(s.ids(), c.want) << c.what;
        expect_orders_follow_list(s);
    }
}

TEST(SplitClip, CutsOnlyStrictlyInsideAndHonoursTheMinimum)
{
    struct Case
    {
        qint64 at, min;
        bool splits;
    };
    // One band 1000..5000.
    const Case cases[] = {{1000, 0, false},   {5000, 0, false},  {500, 0, false},    {3000, 0, true},
                          {1099, 100, false}, {1100, 100, true}, {4901, 100, false}, {4900, 100, true}};
    for (const Case& c : cases) {
        QList<Clip> clips{Clip::make(1000, 5000, 1.0, QStringLiteral("clip_head"), QStringLiteral("L"))};
        const auto pieces = split_clip(clips, c.at, c.min);
        EXPECT_EQ(pieces.has_value(), c.splits) << c.at << " min " << c.min;
        // A refused cut must leave the list as it was, so callers need not restore anything.
        if (!pieces) {
            EXPECT_EQ(clips.size(), 1);
            EXPECT_EQ(clips.first().out_ms, 5000);
            continue;
        }
        ASSERT_EQ(clips.size(), 2);
        // The front piece keeps the id, so references to the clip stay valid. The back piece
        // inherits the label but gets an id of its own.
        EXPECT_EQ(clips.at(0).clip_id, QStringLiteral("clip_head"));
        EXPECT_EQ(clips.at(0).out_ms, c.at);
        EXPECT_EQ(clips.at(1).in_ms, c.at);
        EXPECT_EQ(clips.at(1).out_ms, 5000);
        EXPECT_EQ(clips.at(1).label, QStringLiteral("L"));
        EXPECT_NE(clips.at(1).clip_id, clips.at(0).clip_id);
        EXPECT_EQ(pieces->second, clips.at(1));
    }
}

TEST(SplitClip, RepeatedSplitsNeverShareAnId)
{
    QList<Clip> clips{Clip::make(0, 10000, 1.0, QStringLiteral("clip_own"))};
    ASSERT_TRUE(split_clip(clips, 8000));
    // This cuts the front piece 0..8000, so the new clip has to go between the two existing ones
    // and not at the end of the list.
    ASSERT_TRUE(split_clip(clips, 3000));
    ASSERT_EQ(clips.size(), 3);
    QSet<QString> ids;
    for (const Clip& c : clips)
        ids.insert(*c.clip_id);
    // A set drops repeats, so three entries prove three different ids.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(clips.first().clip_id, QStringLiteral("clip_own"));
    EXPECT_EQ(clips.at(1).in_ms, 3000);
    EXPECT_EQ(clips.at(2).in_ms, 8000);
    EXPECT_TRUE(new_clip_id().contains(QRegularExpression(QStringLiteral("^clip_[0-9a-f]{12}$"))));
}
