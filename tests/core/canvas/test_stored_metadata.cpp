#include "core/canvas/stored_metadata.h"
#include "core/canvas/stored_views.h"
#include "core/engines/canvas/handle_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

using namespace stored_metadata;

// Every section keeps its stored name, and what is put in comes back out.
TEST(StoredMetadata, SectionNamesRoundTrip)
{
    const struct
    {
        MetadataSection section;
        const char* stored;
    } cases[] = {
        {MetadataSection::Identity, "identity"},
        {MetadataSection::Hierarchy, "hierarchy"},
        {MetadataSection::Interaction, "interaction"},
        {MetadataSection::Visuals, "visuals"},
        {MetadataSection::Transform, "transform"},
        {MetadataSection::Geometry, "geometry"},
        {MetadataSection::Source, "source"},
        {MetadataSection::Geo, "geo"},
        {MetadataSection::Link, "link"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(metadata_sections::key(c.section), QLatin1String(c.stored));
        const QVariantMap section{{QStringLiteral("k"), 1}};
        QVariantMap document;
        metadata_sections::put(document, c.section, section);
        EXPECT_EQ(document.keys(), QStringList{QLatin1String(c.stored)});
        EXPECT_EQ(metadata_sections::read(document, c.section), section) << c.stored;
        EXPECT_EQ(metadata_sections::read(QVariant(document), c.section), section) << c.stored;
    }
    EXPECT_TRUE(
        metadata_sections::read(QVariantMap{{QStringLiteral("visuals"), 3}}, MetadataSection::Visuals).isEmpty());
}

// Arrow ends: every stored text comes back as itself; an unknown one is
// drawn as a plain head and never rewritten.
TEST(StoredMetadata, ArrowHeadsRoundTrip)
{
    const struct
    {
        const char* stored;
        ArrowHead head;
    } cases[] = {
        {"none", ArrowHead::None}, {"triangle", ArrowHead::Triangle}, {"open", ArrowHead::Open},
        {"barb", ArrowHead::Barb}, {"circle", ArrowHead::Circle},     {"diamond", ArrowHead::Diamond},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(arrow_head_from_stored(QLatin1String(c.stored)), c.head) << c.stored;
        EXPECT_EQ(arrow_head_to_stored(c.head), QLatin1String(c.stored));
    }
    EXPECT_EQ(arrow_head_from_stored(QString()), ArrowHead::None);
    EXPECT_EQ(arrow_head_from_stored(QStringLiteral("Triangle")), ArrowHead::Other) << "names are exact";
    EXPECT_EQ(arrow_head_from_stored(QStringLiteral("swoosh")), ArrowHead::Other);
}

// Pen styles are Qt's numbers; anything else reads as none.
TEST(StoredMetadata, PenStylesRoundTrip)
{
    for (int stored = Qt::NoPen; stored <= Qt::CustomDashLine; ++stored) {
        const auto style = pen_style_from_stored(stored);
        ASSERT_TRUE(style.has_value()) << stored;
        EXPECT_EQ(pen_style_to_stored(*style), stored);
        EXPECT_EQ(pen_style_from_stored(QString::number(stored)), style) << "a number stored as text";
    }
    for (const QVariant& bad : {QVariant(-1), QVariant(7), QVariant(QStringLiteral("dash")), QVariant()})
        EXPECT_FALSE(pen_style_from_stored(bad).has_value()) << bad.toString().toStdString();
}

// Handle names: each of the ten comes back as itself.
TEST(StoredMetadata, HandleNamesRoundTrip)
{
    const char* names[] = {"top-left", "top-right", "bottom-left", "bottom-right", "top",
                           "bottom",   "left",      "right",       "p1",           "p2"};
    for (const char* name : names) {
        const auto handle = handle_layout::handle_from_name(QLatin1String(name));
        ASSERT_TRUE(handle.has_value()) << name;
        EXPECT_EQ(handle_layout::handle_name(*handle), QLatin1String(name));
    }
    EXPECT_FALSE(handle_layout::handle_from_name(QStringLiteral("top_left")).has_value()) << "crop names differ";
}

// The typed view reads what the patches write, texts unchanged.
TEST(StoredMetadata, VisualsAndTransformViewsReadWhatThePatchesWrite)
{
    QVariantMap visuals = pen_patch(QColor(255, 0, 0, 128), 3.5);
    visuals.insert(brush_patch(std::nullopt));
    visuals.insert(stroke_patch(3.5, Qt::DashDotLine));
    visuals.insert(QStringLiteral("start_head"), QStringLiteral("barb"));
    visuals.insert(QStringLiteral("end_head"), QStringLiteral("circle"));
    visuals.insert(QStringLiteral("opacity"), 0.25);
    EXPECT_EQ(visuals.value(QStringLiteral("pen_color")), QStringLiteral("#80ff0000"));
    EXPECT_EQ(visuals.value(QStringLiteral("brush_color")), QStringLiteral("#00000000"));
    EXPECT_EQ(visuals.value(QStringLiteral("pen_style")), 4);

    QVariantMap document;
    metadata_sections::put(document, MetadataSection::Visuals, visuals);
    const Visuals v = read_visuals(document);
    EXPECT_EQ(v.pen_color, QColor(255, 0, 0, 128));
    EXPECT_EQ(color_text(*v.pen_color), visuals.value(QStringLiteral("pen_color")).toString());
    EXPECT_EQ(v.brush_color->alpha(), 0);
    EXPECT_EQ(v.pen_width, 3.5);
    EXPECT_EQ(v.pen_style, Qt::DashDotLine);
    EXPECT_EQ(v.start_head, ArrowHead::Barb);
    EXPECT_EQ(v.end_head, ArrowHead::Circle);
    EXPECT_EQ(v.opacity, 0.25);

    // The fill check agrees with the full read, a transparent fill included.
    for (const QVariant& fill : {QVariant(QStringLiteral("#00000000")), QVariant(QStringLiteral("#ff00ff00")),
                                 QVariant(QString()), QVariant()}) {
        QVariantMap only{{QStringLiteral("brush_color"), fill}};
        if (!fill.isValid())
            only.clear();
        const QVariantMap doc{{QStringLiteral("visuals"), only}};
        EXPECT_EQ(has_brush_color(doc), read_visuals(doc).brush_color.has_value()) << fill.toString().toStdString();
    }
    EXPECT_TRUE(has_brush_color(document));

    // A width that is there but unusable is reported as there.
    const Visuals zero = read_visuals(QVariantMap{{QStringLiteral("visuals"), QVariantMap{{"pen_width", 0}}}});
    EXPECT_TRUE(zero.has_pen_width);
    EXPECT_FALSE(zero.pen_width.has_value());
    EXPECT_FALSE(zero.start_head.has_value());

    QVariantMap transform = line_patch(QLineF(1, 2, 3, 4));
    transform.insert(QStringLiteral("rect_x"), 5);
    transform.insert(QStringLiteral("rect_y"), 6);
    transform.insert(QStringLiteral("width"), 7);
    transform.insert(QStringLiteral("height"), 8);
    metadata_sections::put(document, MetadataSection::Transform, transform);
    EXPECT_EQ(read_line(document), QLineF(1, 2, 3, 4));
    EXPECT_EQ(read_rect(document), QRectF(5, 6, 7, 8));
    transform.remove(QStringLiteral("width"));
    transform.insert(QStringLiteral("line_y2"), QVariant());
    metadata_sections::put(document, MetadataSection::Transform, transform);
    EXPECT_FALSE(read_rect(document).has_value()) << "no width, no stored rectangle";
    EXPECT_FALSE(read_line(document).has_value()) << "a null end point is no line";
}

// The views are kept per document: a document changed after it was read,
// whether the held copy or the caller's, reads as it is now, and two
// documents alike in every way but one never share a view.
TEST(StoredMetadata, AReadDocumentChangedAfterwardsReadsAsItIsNow)
{
    const auto visuals_of = [](const char* pen, double width) {
        QVariantMap document;
        metadata_sections::put(document, MetadataSection::Visuals,
                               QVariantMap{{QStringLiteral("pen_color"), QLatin1String(pen)},
                                           {QStringLiteral("pen_width"), width}});
        metadata_sections::put(document, MetadataSection::Transform,
                               QVariantMap{{QStringLiteral("rect_x"), 0},
                                           {QStringLiteral("rect_y"), 0},
                                           {QStringLiteral("width"), 60},
                                           {QStringLiteral("height"), 40},
                                           {QStringLiteral("scene_x"), 5}});
        return document;
    };
    QVariantMap document = visuals_of("#ff112233", 2);
    ASSERT_EQ(read_visuals(document).pen_color, QColor(QStringLiteral("#ff112233")));
    ASSERT_EQ(read_rect(document), QRectF(0, 0, 60, 40));
    ASSERT_EQ(read_place(document).scene_x.value, 5);

    // The caller's own document changed in place after the read.
    metadata_sections::put(document, MetadataSection::Visuals,
                           QVariantMap{{QStringLiteral("pen_color"), QStringLiteral("#ff445566")}});
    QVariantMap transform = read_transform(document);
    transform.insert(QStringLiteral("width"), 90);
    transform.insert(QStringLiteral("scene_x"), 7);
    metadata_sections::put(document, MetadataSection::Transform, transform);
    EXPECT_EQ(read_visuals(document).pen_color, QColor(QStringLiteral("#ff445566")));
    EXPECT_FALSE(read_visuals(document).has_pen_width);
    EXPECT_EQ(read_rect(document), QRectF(0, 0, 90, 40));
    EXPECT_EQ(read_rect_or_empty(document), QRectF(0, 0, 90, 40));
    EXPECT_EQ(read_place(document).scene_x.value, 7);

    // More documents than are kept, each read twice, each as itself.
    std::vector<QVariantMap> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(visuals_of(i % 2 ? "#ff000000" : "#ffffffff", 1 + i));
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(read_visuals(many[size_t(i)]).pen_width, 1 + i) << i;
    EXPECT_FALSE(read_interaction(QVariantMap()).is_visible);
    EXPECT_EQ(read_rect(QVariantMap()), std::nullopt);
}

// The stored place reads each number once: there or not (null is not
// there), and a value that is no finite number reads as 0.
TEST(StoredMetadata, ThePlaceReadsEachNumberAsThereOrNot)
{
    const QVariantMap transform{{QStringLiteral("x"), 12.5},
                                {QStringLiteral("y"), QStringLiteral("7")},
                                {QStringLiteral("rotation"), QVariant()},
                                {QStringLiteral("scale"), QStringLiteral("big")},
                                {QStringLiteral("width"), std::numeric_limits<double>::infinity()},
                                {QStringLiteral("unknown"), 3}};
    const transform_service::StoredPlace place = transform_service::StoredPlace::from(transform);
    EXPECT_TRUE(place.x.present);
    EXPECT_EQ(place.x.value, 12.5);
    EXPECT_TRUE(place.y.present);
    EXPECT_EQ(place.y.value, 7);
    EXPECT_FALSE(place.rotation.present) << "null";
    EXPECT_TRUE(place.scale.present);
    EXPECT_EQ(place.scale.value, 0) << "not a number";
    EXPECT_FALSE(place.scale.positive());
    EXPECT_TRUE(place.width.present);
    EXPECT_EQ(place.width.value, 0) << "not finite";
    EXPECT_FALSE(place.scene_x.present);
    EXPECT_FALSE(place.height.present);
}

// Views decoded on another thread and adopted here: what the thread stops
// holding to make room comes back to the caller whole (to be freed off the
// window's thread), and every document still reads as stored, adopted,
// evicted or not.
TEST(StoredMetadata, AdoptingHandsBackTheViewsItStopsHolding)
{
    std::vector<QVariantMap> documents;
    for (int i = 0; i < 12; ++i)
        documents.push_back({{QStringLiteral("visuals"), QVariantMap{{QStringLiteral("opacity"), 0.05 * (i + 1)}}}});
    std::vector<DocumentViews> decoded(documents.size());
    std::thread worker([&] {
        for (size_t i = 0; i < documents.size(); ++i)
            decoded[i] = decode_all(documents[i]);
    });
    worker.join();

    std::vector<DocumentViews> evicted(documents.size());
    for (size_t i = 0; i < documents.size(); ++i) {
        adopt(std::move(decoded[i]), evicted[i]);
        EXPECT_DOUBLE_EQ(read_visuals(documents[i]).opacity.value_or(-1), 0.05 * double(i + 1)) << i;
    }
    size_t handed_back = 0;
    for (size_t i = 0; i < evicted.size(); ++i) {
        // Views held before (other documents of this thread) may come back too.
        const auto same = std::find_if(documents.begin(), documents.end(),
                                       [&](const QVariantMap& d) { return d.isSharedWith(evicted[i].document); });
        if (same == documents.end())
            continue;
        ++handed_back;
        EXPECT_LT(size_t(same - documents.begin()), i) << "only a document adopted earlier is handed back";
        ASSERT_TRUE(evicted[i].visuals.has_value()) << "handed back decoded, not emptied";
        EXPECT_DOUBLE_EQ(evicted[i].visuals->opacity.value_or(-1), 0.05 * double(same - documents.begin() + 1));
    }
    EXPECT_GE(handed_back, 4u) << "a thread holds a few documents' views, not twelve";
    evicted.clear();
    for (size_t i = 0; i < documents.size(); ++i)
        EXPECT_DOUBLE_EQ(read_visuals(documents[i]).opacity.value_or(-1), 0.05 * double(i + 1)) << i;
}
