/*
 * Pins the object kind table to the stored type texts and checks that the lookups by text agree
 * with it. KNOWN_STORED is a separate list of those texts, so renaming, adding or dropping a kind
 * in the table alone fails the first test. The other tests go from kind to text and back, feed in
 * texts that match no kind, and spot-check the role queries on named types. They share no mutable
 * state, so they can run in any order.
 */
#include "core/kinds/object_kind.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstring>

using namespace kinds;
using namespace Qt::StringLiterals;

namespace {

// The texts case files already hold: they are the format and never change.
const QStringList KNOWN_STORED = {u"PDF"_s,
                                  u"Image"_s,
                                  u"SVG"_s,
                                  u"Video"_s,
                                  u"Transcript"_s,
                                  u"Map"_s,
                                  u"MapMarker"_s,
                                  u"FlagTimeline"_s,
                                  u"Flag"_s,
                                  u"FlagLegend"_s,
                                  u"Form"_s,
                                  u"Bates"_s,
                                  u"ExhibitSticker"_s,
                                  u"Text Box"_s,
                                  u"Text"_s,
                                  u"Highlight Box"_s,
                                  u"Highlight"_s,
                                  u"Callout"_s,
                                  u"Line"_s,
                                  u"Arrow"_s,
                                  u"Arc"_s,
                                  u"Rectangle"_s,
                                  u"Rounded Rectangle"_s,
                                  u"Square"_s,
                                  u"Triangle"_s,
                                  u"Polygon"_s,
                                  u"Vector Selection"_s,
                                  u"Brush"_s,
                                  u"Path"_s,
                                  u"Annotation"_s,
                                  u"Pen"_s,
                                  u"Shape"_s,
                                  u"Plus"_s,
                                  u"Minus"_s,
                                  u"Multiply"_s,
                                  u"Equals"_s,
                                  u"Not_equals"_s,
                                  u"Prohibited"_s,
                                  u"Checkmark"_s,
                                  u"Ellipse"_s,
                                  u"Hexagon"_s,
                                  u"Star"_s,
                                  u"Trapezoid"_s,
                                  u"Parallelogram"_s,
                                  u"Diamond"_s,
                                  u"Right_triangle"_s};

} // namespace

TEST(ObjectKindTable, EveryKindHasOneCompleteEntryInOrder)
{
    const auto table = object_kind_table();
    // Stops here on a wrong length, because the loop below reads each index as an ObjectKind
    // value.
    ASSERT_EQ(table.size(), OBJECT_KIND_COUNT);
    QSet<QString> stored;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ObjectKindEntry& e = table[i];
        SCOPED_TRACE(QString(e.stored).toStdString());
        // An entry's position is its kind's numeric value: the entry at index 3 must be the kind
        // whose value is 3.
        EXPECT_EQ(e.kind, ObjectKind(i));
        // Compares addresses, not contents: entry() has to return the table's own element, so a
        // neighbouring row or a copy fails.
        EXPECT_EQ(&entry(e.kind), &e);
        EXPECT_FALSE(e.stored.isEmpty());
        // Asserted rather than expected, since strlen on a null pointer in the next check is
        // undefined behaviour.
        ASSERT_NE(e.display_name, nullptr);
        EXPECT_GT(std::strlen(e.display_name), 0U);
        // Has to run before the insert below, or every text would find itself. The set comparison
        // after the loop can't show this, because a set folds duplicates into one.
        EXPECT_FALSE(stored.contains(QString(e.stored))) << "two kinds share a stored type";
        stored.insert(QString(e.stored));
        // A kind copied as an object is one the loader can also build.
        if (e.clipboard == ClipboardRecord::Rebuilt) {
            // One direction only: a kind that builds an item may still have another clipboard
            // record.
            EXPECT_TRUE(e.builds_item);
        }
        // Only what always prints is masked in a capture.
        if (!e.masked_label.isEmpty()) {
            EXPECT_EQ(e.print, PrintRole::Content);
        }
    }
    // The table names exactly the stored types case files hold.
    EXPECT_EQ(stored, QSet<QString>(KNOWN_STORED.cbegin(), KNOWN_STORED.cend()));
}

TEST(ObjectKindTable, StoredTypeRoundTripsExactly)
{
    for (const ObjectKindEntry& e : object_kind_table()) {
        const QString text = stored_type(e.kind);
        SCOPED_TRACE(text.toStdString());
        // A text that isn't recognised gives an empty result, which also differs from the kind, so
        // this catches both a missing and a wrong mapping.
        EXPECT_EQ(kind_from_stored(text), e.kind);
        EXPECT_TRUE(is_kind(text, e.kind));
        const KindOrError parsed = parse_stored_kind(text);
        EXPECT_EQ(parsed.kind, e.kind);
        EXPECT_TRUE(parsed.error.isEmpty());
    }
}

TEST(ObjectKindTable, UnknownStoredTypeIsRefusedWithAClearError)
{
    struct Case
    {
        QString stored;
        // Fragment the error must contain. The quotes are part of it, so for the third case the
        // trailing space has to show up before the closing quote.
        const char* message_names;
    };
    const Case cases[] = {
        {u"Hologram"_s, "\"Hologram\""},
        {u"pdf"_s, "\"pdf\""}, // the case of a stored type matters
        {u"Text Box "_s, "\"Text Box \""}, // so does a trailing space
        {QString(), "no stored type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_FALSE(kind_from_stored(c.stored));
        const KindOrError parsed = parse_stored_kind(c.stored);
        EXPECT_FALSE(parsed.kind);
        EXPECT_TRUE(parsed.error.contains(QLatin1String(c.message_names))) << parsed.error.toStdString();
        // The yes/no queries answer false for a text that names no kind.
        EXPECT_FALSE(is_child_only(c.stored));
        EXPECT_FALSE(has_own_editor(c.stored));
    }
    // A very long text is named, not copied whole into the message.
    const KindOrError long_one = parse_stored_kind(QString(10000, u'x'));
    EXPECT_FALSE(long_one.kind);
    // The input is 10000 characters and the whole message must stay under 200, so the text can be
    // quoted only in part.
    EXPECT_LT(long_one.error.size(), 200);
}

TEST(ObjectKindTable, ChildOnlyEditorAndPrintRolesReadTheTable)
{
    EXPECT_TRUE(is_child_only(u"Bates"_s));
    EXPECT_TRUE(is_child_only(u"Form"_s));
    EXPECT_TRUE(is_child_only(u"MapMarker"_s));
    EXPECT_TRUE(is_child_only(u"ExhibitSticker"_s));
    EXPECT_FALSE(is_child_only(u"PDF"_s));
    EXPECT_TRUE(has_own_editor(u"Transcript"_s));
    EXPECT_TRUE(has_own_editor(u"Map"_s));
    EXPECT_TRUE(has_own_editor(u"FlagTimeline"_s));
    // A shared prefix is no match: FlagTimeline has its own editor, Flag does not.
    EXPECT_FALSE(has_own_editor(u"Flag"_s));
    // List equality covers order and length: Text Box must come before Text, and no further type
    // may have this role.
    EXPECT_EQ(stored_types_printed_as(PrintRole::Text), (QStringList{u"Text Box"_s, u"Text"_s}));
    EXPECT_EQ(stored_types_printed_as(PrintRole::Bates), QStringList{u"Bates"_s});
    EXPECT_EQ(stored_types_printed_as(PrintRole::Sticker), QStringList{u"ExhibitSticker"_s});
}
