/*
 * Checks how an entity and an element name become the type name used for dispatch, and which item
 * sizes are accepted. Both tests walk a table and print the failing row's input.
 */
#include "core/engines/canvas/object_classification.h"

#include <gtest/gtest.h>

#include <limits>

using namespace object_classification;

namespace {

struct TypeCase
{
    const char* entity;
    const char* element;
    const char* expected;
};

} // namespace

// Every element name that the item classes and tools create must land on the
// dispatch key that hydration and paste rebuild from.
TEST(ObjectClassification, StoredTypesMatchTheDispatchKeys)
{
    // Many names pass through, while looser ones are mapped: "Scanned exhibit" under MEDIA becomes
    // Image, and "Arrow Line" becomes Line although a plain "Arrow" stays Arrow. "Text Highlight"
    // shows that the highlight part wins over the text part, since "Text" alone gives Text Box.
    // Letter case is forgiven for the element "map", but not for the entity, so "media" gives
    // Unknown.
    const TypeCase cases[] = {
        {"MEDIA", "PDF", "PDF"},
        {"MEDIA", "Image", "Image"},
        {"MEDIA", "Video", "Video"},
        {"MEDIA", "Transcript", "Transcript"},
        {"MEDIA", "Scanned exhibit", "Image"},
        {"MEDIA", "Deposition Video", "Video"},
        {"ANNOTATION", "TextBox", "Text Box"},
        {"ANNOTATION", "Arrow Line", "Line"},
        {"MEDIA", "Map", "Map"},
        {"SHAPE", "Map", "Map"},
        {"ANNOTATION", "map", "Map"},
        {"SHAPE", "MapMarker", "MapMarker"},
        {"SHAPE", "FlagTimeline", "FlagTimeline"},
        {"SHAPE", "Bates", "Bates"},
        {"SHAPE", "ExhibitSticker", "ExhibitSticker"},
        {"SHAPE", "Callout", "Callout"},
        {"SHAPE", "Line", "Line"},
        {"SHAPE", "Highlight Box", "Highlight Box"},
        {"SHAPE", "Vector Selection", "Vector Selection"},
        {"SHAPE", "Object", "Object"},
        {"ANNOTATION", "Arrow", "Arrow"},
        {"ANNOTATION", "Highlight Box", "Highlight Box"},
        {"ANNOTATION", "Text Highlight", "Highlight Box"},
        {"ANNOTATION", "Text", "Text Box"},
        {"ANNOTATION", "Text Box", "Text Box"},
        {"ANNOTATION", "Pen Line", "Line"},
        {"ANNOTATION", "Path", "Path"},
        {"ANNOTATION", "Rounded Rectangle", "Rounded Rectangle"},
        {"ANNOTATION", "Right_triangle", "Right_triangle"},
        {"", "PDF", "Unknown"},
        {"media", "PDF", "Unknown"},
        {"WIDGET", "Line", "Unknown"},
        {"SHAPE", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_object_type(c.entity, c.element), QString::fromUtf8(c.expected))
            << c.entity << " / " << c.element;
}

TEST(ObjectClassification, SaneDimensionsAreJudgedByMagnitude)
{
    // NaN compares false with everything, so a plain "greater than the limit" check would let it
    // through; the table expects a refusal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double w, h;
        bool sane;
    } cases[] = {
        {100000, 100000, true}, {100000.001, 1, false},
        {1, 100000.5, false},   {-100000, 5, true},
        {-100001, 5, false},    {0, 0, true},
        {nan, 10, false},       {10, std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validate_sane_dimensions(c.w, c.h), c.sane) << c.w << " x " << c.h;
    // The optional third argument replaces the default limit of 100000. The limit itself is still
    // accepted and the sign is ignored, so -500 passes at 500.
    EXPECT_FALSE(validate_sane_dimensions(600, 400, 500));
    EXPECT_TRUE(validate_sane_dimensions(500, -500, 500));
}
