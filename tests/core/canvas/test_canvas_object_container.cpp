/*
 * Checks the plain data record behind a canvas object, with no scene or registry involved. The
 * element name given at construction settles the entity type and the kind predicates, while a
 * property can refine the answer afterwards. A container filled with unusual values is then sent
 * through its map form and back.
 */
#include "core/canvas/canvas_object_container.h"

#include <gtest/gtest.h>

TEST(CanvasObjectContainer, KindsFollowTheElementName)
{
    // "PDF" is MEDIA while "PDF Page" is a SHAPE, so the name has to match whole; matching on a
    // prefix would fail here.
    const struct
    {
        const char* name;
        const char* entity;
    } cases[] = {
        {"Text Box", "ANNOTATION"},
        {"Highlight Box", "ANNOTATION"},
        {"Rounded Rectangle", "ANNOTATION"},
        {"Arrow", "ANNOTATION"},
        {"Polygon", "ANNOTATION"},
        {"Pen", "ANNOTATION"},
        {"Line", "SHAPE"},
        {"Arc", "SHAPE"},
        {"Callout", "SHAPE"},
        {"Bates", "SHAPE"},
        {"Object", "SHAPE"},
        {"PDF", "MEDIA"},
        {"Video", "MEDIA"},
        {"Image", "MEDIA"},
        {"PDF Page", "SHAPE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanvasObjectContainer(c.name, QStringLiteral("x")).entity_type(), QLatin1String(c.entity)) << c.name;

    const CanvasObjectContainer highlight("Highlight Box", "h");
    EXPECT_TRUE(highlight.is_annotation() && highlight.is_highlight() && !highlight.is_shape());
    EXPECT_TRUE(CanvasObjectContainer("Shape", "s").is_shape());
    CanvasObjectContainer image("Image", "i");
    EXPECT_FALSE(image.is_video());
    // The property is looked at when is_video() is called, so one container changes its answer
    // without a change of name.
    image.properties.insert("is_video", true);
    EXPECT_TRUE(image.is_video());
    EXPECT_TRUE(CanvasObjectContainer("Highlight Box").object_id().startsWith("highlight box_"));
}

TEST(CanvasObjectContainer, MapFormRoundTripsAndRenamesReportChanges)
{
    CanvasObjectContainer c("Pen", "pen_1");
    c.position = {10, 20};
    c.rect_offset = {1, 2};
    c.scale = 1.5;
    c.size = {30, 40};
    c.is_visible = false;
    c.points = {QVariantMap{{"anchor", QVariantList{1.0, 2.0}}, {"is_smooth", true}}};
    c.is_closed = true;
    c.properties.insert("crop_rect", "0,0,5,5");

    const CanvasObjectContainer back = CanvasObjectContainer::from_dict(c.to_dict());
    // The field checks after this one do not lean on operator==, which could skip a field and
    // still call the two equal.
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.position, c.position);
    EXPECT_EQ(back.rect_offset, c.rect_offset);
    EXPECT_EQ(back.scale, c.scale);
    EXPECT_EQ(back.size, c.size);
    EXPECT_EQ(back.is_visible, false);
    EXPECT_EQ(back.points, c.points);
    EXPECT_TRUE(back.is_closed);
    EXPECT_EQ(back.properties, c.properties);
    EXPECT_EQ(back.entity_type(), "ANNOTATION");
    EXPECT_NE(CanvasObjectContainer::from_dict({{"element_name", "Pen"}}).object_id(), QString());
    // An empty map still gives a usable container, with -1 standing for no page.
    EXPECT_EQ(CanvasObjectContainer::from_dict({}).page_number(), -1);

    EXPECT_FALSE(c.set_element_name("Pen"));
    EXPECT_TRUE(c.set_element_name("Marker"));
}
