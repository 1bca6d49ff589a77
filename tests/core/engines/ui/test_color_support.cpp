/*
 * Checks which of two colour channels can be edited, given the selected item and the armed tool.
 * The first flag of Support is the fill, and the second is the other channel. get_color_support is
 * tried with an item alone, with a mode and subtype alone, and with both, where a channel is on if
 * either part supplies it. The small builders below produce the item facts for each kind.
 */
#include "core/engines/ui/color_support.h"

#include <QList>

#include <gtest/gtest.h>

using color_support::ItemFacts;
using color_support::Support;

namespace {

// None of the three flags is set here, so the second channel of a page comes from its kind or
// class name.
ItemFacts media() { return {QStringLiteral("MEDIA"), false, false, QStringLiteral("SelectablePDFItem"), false}; }
ItemFacts annotation(const char* cls)
{
    return {QStringLiteral("ANNOTATION"), true, false, QString::fromLatin1(cls), false};
}
ItemFacts shape(const char* cls) { return {QStringLiteral("SHAPE"), false, true, QString::fromLatin1(cls), false}; }

} // namespace

TEST(ColorSupport, ItemsByKind)
{
    struct Case
    {
        const char* label;
        ItemFacts item;
        Support expected;
    };
    const QList<Case> table{
        {"nothing", ItemFacts{}, {false, false}},
        {"pdf page", media(), {false, true}},
        {"highlight", annotation("SelectableHighlightItem"), {true, true}},
        {"straight line", shape("SelectableLineItem"), {false, true}},
        {"arrow named Line", shape("SelectableArrowLineItem"), {true, true}},
        {"callout", shape("CalloutItem"), {true, true}},
        {"flag", {QStringLiteral("SHAPE"), false, false, QStringLiteral("FlagItem"), true}, {true, true}},
        {"unknown container", {QStringLiteral("UNKNOWN"), true, true, QStringLiteral("X"), true}, {false, false}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(color_support::get_color_support(c.item), c.expected);
    }
}

TEST(ColorSupport, ModesAndTheirSubtypes)
{
    struct Case
    {
        const char* mode;
        const char* subtype;
        Support expected;
    };
    for (const Case& c :
         {Case{"", "", {false, false}}, Case{"select", "", {false, false}}, Case{"highlight", "rect", {true, true}},
          Case{"text", "default", {true, true}}, Case{"paintbrush", "", {true, false}},
          Case{"line", "line", {false, true}}, Case{"line", "arrow", {true, true}}, Case{"shape", "rect", {true, true}},
          Case{"hand", "", {false, false}}, Case{"focus", "", {false, false}},
          Case{"resource_manager", "", {false, false}}}) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.subtype);
        // An empty item supplies no channel, so the result comes from mode and subtype alone. The
        // subtype matters for "line": "line" gives no fill, "arrow" does.
        EXPECT_EQ(color_support::get_color_support({}, QString::fromLatin1(c.mode), QString::fromLatin1(c.subtype)),
                  c.expected);
    }
}

// Either part supplies a channel: a straight line takes a fill only through
// an armed arrow tool.
TEST(ColorSupport, ItemAndModeCombine)
{
    const ItemFacts line = shape("SelectableLineItem");
    EXPECT_EQ(color_support::get_color_support(line, QStringLiteral("select")), (Support{false, true}));
    EXPECT_EQ(color_support::get_color_support(line, QStringLiteral("line"), QStringLiteral("arrow")),
              (Support{true, true}));
    EXPECT_EQ(color_support::get_color_support(line, QStringLiteral("line"), QStringLiteral("line")),
              (Support{false, true}));
    // Neither part is enough alone: the page gives {false, true}, the paintbrush {true, false},
    // and joined they give both.
    EXPECT_EQ(color_support::get_color_support(media(), QStringLiteral("paintbrush")), (Support{true, true}));
}
