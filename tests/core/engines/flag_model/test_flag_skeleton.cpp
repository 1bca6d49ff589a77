/*
 * Describes how a flag's skeleton turns into lines to draw and into a stored record.
 * render_lines() walks the header, body rows, footer and date and decides by mode which of them
 * appear and which get a placeholder. to_dict() and from_dict() carry the same fields to and from
 * the case file, with fallbacks for missing or odd values. FlagPartId ties the two sides together
 * by naming a part, and for body rows it does so by position.
 */
#include "core/engines/flag_model/flag_skeleton.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Writes each line as its part id, with a star for a placeholder, so a whole rendering can be
// compared as one short list.
QStringList parts_of(const QList<FlagRenderLine>& lines)
{
    QStringList parts;
    for (const FlagRenderLine& line : lines)
        parts.append(line.part.to_string() + (line.placeholder ? QStringLiteral("*") : QString()));
    return parts;
}

// Through JSON text and back, as the case file holds it.
QVariantMap stored(const QVariantMap& record)
{
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(record)).toJson();
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

} // namespace

TEST(FlagSkeleton, RenderLinesPerModeAndContent)
{
    struct Case
    {
        const char* name;
        FlagSkeleton skeleton;
        QStringList edit; // "*" marks a placeholder
        QStringList view;
    };
    // The default skeleton brings one empty body row. Hiding it and adding a second leaves body:1
    // as the only visible row, and its number must not slip to 0, or an edit would reach the
    // hidden row.
    FlagSkeleton hidden_first = FlagSkeleton::default_skeleton();
    hidden_first.bodies[0].hidden = true;
    hidden_first.add_body(QStringLiteral("filled"));
    // A plainly constructed skeleton has no body rows, unlike default_skeleton(). Without the
    // date, Edit still offers the header placeholder, while View has nothing to draw.
    FlagSkeleton no_date;
    no_date.show_date = false;
    FlagSkeleton full = FlagSkeleton::default_skeleton();
    full.header_text = QStringLiteral("Meeting");
    full.bodies[0].text = QStringLiteral("notes");
    // The second row stays empty, so it shows up as body:1* in Edit and is left out of View. An
    // empty footer, by contrast, gets no placeholder even in Edit, as the default case shows.
    full.add_body();
    full.footer_text = QStringLiteral("Exhibit 4");
    const QList<Case> cases = {
        {"default", FlagSkeleton::default_skeleton(), {"header*", "body:0*", "date"}, {"date"}},
        {"nothing at all", no_date, {"header*"}, {}},
        {"hidden row keeps its index", hidden_first, {"header*", "body:1", "date"}, {"body:1", "date"}},
        {"filled parts",
         full,
         {"header", "body:0", "body:1*", "footer", "date"},
         {"header", "body:0", "footer", "date"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parts_of(c.skeleton.render_lines(FlagRenderMode::Edit)), c.edit);
        EXPECT_EQ(parts_of(c.skeleton.render_lines(FlagRenderMode::View)), c.view);
    }
}

TEST(FlagSkeleton, PlaceholderAndDateTexts)
{
    const QList<FlagRenderLine> lines = FlagSkeleton::default_skeleton().render_lines(FlagRenderMode::Edit);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, QStringLiteral("(enter flag header)"));
    EXPECT_EQ(lines[0].role, FlagLineRole::Header);
    EXPECT_EQ(lines[1].text, QStringLiteral("(enter body)"));
    // The skeleton hands out the token itself and not a time. It counts as real content, so the
    // line also appears in View.
    EXPECT_EQ(lines[2].text, QStringLiteral("{datetime}"));
    EXPECT_EQ(lines[2].role, FlagLineRole::Date);
    EXPECT_FALSE(lines[2].placeholder);
    // Any other spelling falls back to View, the mode without placeholders.
    EXPECT_EQ(flag_render_mode_from_string(u"EDIT"), FlagRenderMode::View) << "only exactly \"edit\" edits";
}

// A part id is a position and not a lasting name. Once row 0 is removed, body(0) means the former
// second row, so an id kept from before the removal now points to different text.
TEST(FlagSkeleton, RemovingARowRenumbersTheRowsAfterIt)
{
    FlagSkeleton s;
    s.add_body(QStringLiteral("first"));
    s.add_body(QStringLiteral("second"));
    // With two rows, 2 is the first index past the end.
    for (const int bad : {-1, 2}) {
        EXPECT_FALSE(s.remove_body(bad)) << bad;
        EXPECT_EQ(s.bodies.size(), 2);
    }
    ASSERT_TRUE(s.remove_body(0));
    const QList<FlagRenderLine> lines = s.render_lines(FlagRenderMode::View);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].part, FlagPartId::body(0));
    EXPECT_EQ(lines[0].text, QStringLiteral("second"));
}

// part_fmt() is not a plain getter: asking for the format of a row that has none creates an empty
// set, and from then on the record contains a fmt key. Code that only wants to look at a row
// therefore changes what is saved.
TEST(FlagSkeleton, ReadingARowFormatCreatesAStoredEmptyOverrideSet)
{
    FlagSkeleton s = FlagSkeleton::default_skeleton();
    EXPECT_FALSE(s.to_dict().value("bodies").toList()[0].toMap().contains("fmt"));
    FlagFormatOverrides* fmt = s.part_fmt(FlagPartId::body(0));
    ASSERT_NE(fmt, nullptr);
    const QVariantMap row = s.to_dict().value("bodies").toList()[0].toMap();
    ASSERT_TRUE(row.contains("fmt"));
    EXPECT_TRUE(row.value("fmt").toMap().isEmpty());

    // The pointer leads into the row itself, so writing through it changes the skeleton directly.
    // It is good only while that row stays in place.
    fmt->bold = true;
    s.part_fmt(FlagPartId::header())->align = FlagTextAlign::Right;
    EXPECT_EQ(s.bodies[0].fmt->bold, true) << "the returned set is the row's own";
    EXPECT_EQ(s.header_fmt.align, FlagTextAlign::Right);
    // Footer and date have no format of their own and row 5 does not exist. Callers must therefore
    // check for null before they write.
    EXPECT_EQ(s.part_fmt(FlagPartId::footer()), nullptr);
    EXPECT_EQ(s.part_fmt(FlagPartId::date()), nullptr);
    EXPECT_EQ(s.part_fmt(FlagPartId::body(5)), nullptr);
}

TEST(FlagSkeleton, StoredRecordHasExactlyItsKeysWithNulls)
{
    const QVariantMap record = FlagSkeleton::default_skeleton().to_dict();
    QStringList keys = record.keys();
    keys.sort();
    QStringList expected = {"flag_type",  "style",      "custom_w",    "custom_h",  "free_dx",
                            "free_dy",    "header_fmt", "header_text", "header_bg", "body_bg",
                            "line_color", "bodies",     "footer_text", "show_date", "group_id"};
    // The record's keys and this list are both sorted, so the comparison ignores order but fails
    // on a missing key as well as on an extra one.
    expected.sort();
    EXPECT_EQ(keys, expected);
    const QVariantMap json = stored(record);
    for (const char* key : {"custom_w", "custom_h", "free_dx", "free_dy", "body_bg", "line_color", "group_id"}) {
        SCOPED_TRACE(key);
        // value() returns a null variant for an absent key too, so the null check below proves
        // nothing unless the key is known to be there. Unset fields are written as null and not
        // left out.
        ASSERT_TRUE(json.contains(key));
        EXPECT_TRUE(json.value(key).isNull());
    }
    EXPECT_EQ(json.value("header_bg"), QStringLiteral("#CFE2F3"));
    EXPECT_EQ(json.value("style"), QStringLiteral("card"));
}

TEST(FlagSkeleton, RoundTripKeepsEveryField)
{
    FlagSkeleton s;
    s.flag_type = QStringLiteral("Band");
    s.group_id = QStringLiteral("grp_1");
    s.style = FlagStyle::Band;
    s.custom_w = 120;
    s.custom_h = 33.5;
    s.free_dx = -4;
    s.free_dy = 12.25;
    s.header_fmt.bold = false;
    s.header_fmt.size = 14;
    s.header_text = QStringLiteral("Shipment {date}");
    s.header_bg = QStringLiteral("#112233");
    s.body_bg = QStringLiteral("#AABBCC");
    s.line_color = QStringLiteral("#000000");
    s.add_body(QStringLiteral("one"));
    s.add_body(QStringLiteral("two"));
    // Row 0 stays plain while row 1 gets a colour, the hidden flag and an italic override, so the
    // comparison covers a row without a format as well as one with it, and would notice swapped
    // rows.
    s.bodies[1].bg = QStringLiteral("#FF0000");
    s.bodies[1].hidden = true;
    s.part_fmt(FlagPartId::body(1))->italic = true;
    s.footer_text = QStringLiteral("end");
    s.show_date = false;

    const QVariantMap json = stored(s.to_dict());
    const FlagSkeleton back = FlagSkeleton::from_dict(json);
    EXPECT_EQ(back, s);
    // Looks at the record before it becomes JSON, since the text 120 no longer tells an integer
    // from a real.
    EXPECT_EQ(s.to_dict().value("custom_w").typeId(), QMetaType::Double) << "sizes are written as reals";
}

// Reading fills gaps with the field defaults: no body rows and no header colour.
// default_skeleton() is what a new flag starts from, with one row and #CFE2F3. Mixing them up
// would add a row and a colour to stored flags that have neither.
TEST(FlagSkeleton, EmptyRecordGivesTheFieldDefaultsNotTheNewFlagDefault)
{
    const FlagSkeleton empty = FlagSkeleton::from_dict({});
    EXPECT_EQ(empty, FlagSkeleton{});
    EXPECT_NE(empty, FlagSkeleton::default_skeleton());
    EXPECT_TRUE(empty.bodies.isEmpty());
    EXPECT_FALSE(empty.header_bg.has_value());
    EXPECT_EQ(empty.flag_type, QStringLiteral("Flag"));
    EXPECT_TRUE(empty.show_date);

    // Unknown keys are ignored, and a header_fmt that is not a map reads as no overrides, so one
    // odd value does not spoil the rest of the record.
    const FlagSkeleton odd = FlagSkeleton::from_dict({{"style", ""}, {"future_key", 3}, {"header_fmt", "junk"}});
    EXPECT_EQ(odd.style, FlagStyle::Card) << "an empty style is a card";
    EXPECT_EQ(odd.header_fmt, FlagFormatOverrides{});
}

TEST(FlagPartId, ParsesAndWritesTheStoredIds)
{
    for (const FlagPartId& part :
         {FlagPartId::header(), FlagPartId::footer(), FlagPartId::date(), FlagPartId::body(0), FlagPartId::body(12)}) {
        SCOPED_TRACE(part.to_string().toStdString());
        EXPECT_EQ(FlagPartId::parse(part.to_string()), part);
    }
    EXPECT_EQ(FlagPartId::body(3).to_string(), QStringLiteral("body:3"));
    // Parsing is strict: the number after the colon is required and case matters. A bad id yields
    // an empty optional and never falls back to row 0.
    for (const char* bad : {"", "body:", "body:x", "Header", "bodies:1"})
        EXPECT_FALSE(FlagPartId::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(FlagPartId, StoredTextsOfSidesAndStyles)
{
    EXPECT_EQ(flag_side_from_string(u"below"), FlagSide::Below);
    // Only the exact word below selects that side. Everything else, a different case included,
    // reads as above.
    for (const char* other : {"above", "left", "", "Below"})
        EXPECT_EQ(flag_side_from_string(QString::fromLatin1(other)), FlagSide::Above) << other;
    // Unknown texts read as Card, so a style whose stored word were not recognised would come back
    // as Card and fail here. Card itself would pass either way; its word is pinned by the stored
    // record test.
    for (const FlagStyle style : {FlagStyle::Card, FlagStyle::Marker, FlagStyle::Text, FlagStyle::Banner,
                                  FlagStyle::Shape, FlagStyle::Bar, FlagStyle::Band, FlagStyle::Lane, FlagStyle::Brace})
        EXPECT_EQ(flag_style_from_string(to_string(style)), style);
    EXPECT_EQ(flag_style_from_string(u"hexagon"), FlagStyle::Card);
}
