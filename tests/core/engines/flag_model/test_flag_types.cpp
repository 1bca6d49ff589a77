/*
 * Checks the path from a type name to what the user gets: the registry looks up a FlagType, and
 * that type builds the skeleton of a new flag. The tests cover the known names, the fallback for
 * an unknown one, and the palette, whose fixed order stays separate from what is registered.
 */
#include "core/engines/flag_model/flag_types.h"

#include <gtest/gtest.h>

TEST(FlagTypes, EachTypeGivesItsNameAndStyleToNewSkeletons)
{
    struct Case
    {
        const char* name;
        FlagStyle style;
        bool ranged;
    };
    const FlagTypeRegistry registry;
    // Graph and Chronology share FlagStyle::Card with Flag, so the style alone can't tell these
    // types apart; the skeleton's flag_type has to carry the name.
    for (const Case& c : {Case{"Flag", FlagStyle::Card, false}, Case{"Bar", FlagStyle::Bar, true},
                          Case{"Banner", FlagStyle::Banner, false}, Case{"Marker", FlagStyle::Marker, false},
                          Case{"Band", FlagStyle::Band, true}, Case{"Lane", FlagStyle::Lane, true},
                          Case{"Brace", FlagStyle::Brace, true}, Case{"Shape", FlagStyle::Shape, false},
                          Case{"Text", FlagStyle::Text, false}, Case{"Graph", FlagStyle::Card, false},
                          Case{"Chronology", FlagStyle::Card, false}}) {
        SCOPED_TRACE(c.name);
        const FlagType type = registry.get_flag_type(QLatin1String(c.name));
        EXPECT_EQ(type.name, QLatin1String(c.name));
        EXPECT_EQ(type.ranged, c.ranged);
        // The icon path uses the lower-case name, so "Band" expects icons/flag_types/band.png.
        EXPECT_EQ(type.icon, QStringLiteral("icons/flag_types/%1.png").arg(QLatin1String(c.name).toString().toLower()));
        const FlagSkeleton s = type.default_skeleton();
        EXPECT_EQ(s.flag_type, QLatin1String(c.name));
        EXPECT_EQ(s.style, c.style);
        EXPECT_EQ(s.header_bg, FLAG_DEFAULT_HEADER_BG) << "otherwise the new-flag default";
        EXPECT_EQ(s.bodies.size(), 1);
    }
}

TEST(FlagTypes, AnUnknownNamePlacesAPlainFlag)
{
    const FlagTypeRegistry registry;
    // "band" differs from the registered "Band" in its first letter only, so the lookup must be
    // case-sensitive.
    for (const char* name : {"", "Timeline", "band"}) {
        SCOPED_TRACE(name);
        const FlagSkeleton s = registry.get_flag_type(QLatin1String(name)).default_skeleton();
        EXPECT_EQ(s.flag_type, QStringLiteral("Flag"));
        EXPECT_EQ(s.style, FlagStyle::Card);
    }
}

TEST(FlagTypes, PaletteListsElevenInOrder)
{
    const QList<FlagPaletteEntry> entries = FlagTypeRegistry().palette_types();
    // Stops the test here on a wrong size, because the lines below index into the list.
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries.first(), (FlagPaletteEntry{"Flag", "Flag", "icons/flag_types/flag.png"}));
    EXPECT_EQ(entries.last().name, QStringLiteral("Chronology"));
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].name, FlagTypeRegistry::palette_order()[i]);
}

TEST(FlagTypes, RegisteringUnderATakenNameReplacesItAndKeepsTheOrder)
{
    FlagTypeRegistry registry;
    registry.register_flag_type(FlagType{"Bar", "Timeline bar", {}, FlagStyle::Lane, true});
    EXPECT_EQ(registry.get_flag_type("Bar").default_skeleton().style, FlagStyle::Lane);
    const QList<FlagPaletteEntry> entries = registry.palette_types();
    ASSERT_EQ(entries.size(), 11);
    // The replacement stays at index 1, where Bar was, with its new label and empty icon.
    EXPECT_EQ(entries[1], (FlagPaletteEntry{"Bar", "Timeline bar", {}}));
    registry.register_flag_type(FlagType{"Extra", "Extra", {}, FlagStyle::Card, false});
    EXPECT_EQ(registry.palette_types().size(), 11) << "only the palette's own names are offered";
}
