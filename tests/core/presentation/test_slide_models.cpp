/*
 * Checks the plain slide, deck and viewport types without a database: their ids and defaults,
 * equality, insertion, and conversion to and from stored rows. The viewport is stored as JSON text
 * inside the slide's row, so reading a row also means parsing that text.
 */
#include "core/presentation/deck_model.h"
#include "core/presentation/slide_rows.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(SlideModels, NewIdsAndDefaults)
{
    SlideModel slide;
    EXPECT_TRUE(QRegularExpression("^slide_[0-9a-f]{12}$").match(slide.id).hasMatch()) << slide.id.toStdString();
    EXPECT_EQ(slide.row_title, "Row");
    EXPECT_TRUE(slide.is_dirty());
    EXPECT_EQ(slide.friendly_name, "Slide 0");
    EXPECT_EQ(slide.subtype, "SLIDE");
    DeckModel deck;
    EXPECT_TRUE(QRegularExpression("^deck_[0-9a-f]{12}$").match(deck.id).hasMatch());
    EXPECT_EQ(deck.title, "Untitled Presentation");
    EXPECT_EQ(deck.friendly_name, deck.title);
    EXPECT_NE(SlideModel().id, SlideModel().id);
}

TEST(SlideModels, EqualityAndHashGoByIdOnly)
{
    SlideModel a(1, {}, {}, {}, "slide_aaaaaaaaaaaa", "Row", "First");
    SlideModel b(2, {}, {}, {}, "slide_aaaaaaaaaaaa", "Row", "Other");
    EXPECT_TRUE(a == b);
    QSet<SlideModel> set;
    set.insert(a);
    set.insert(b);
    EXPECT_EQ(set.size(), 1);
    // The friendly name is the title where there is one. A slide without a title is named by its
    // number, as with Slide 0 above.
    EXPECT_EQ(a.friendly_name, "First");
}

TEST(SlideModels, DeckInsertPositions)
{
    DeckModel deck;
    for (int i = 0; i < 3; ++i)
        deck.add_slide(std::make_shared<SlideModel>(i));
    auto first = std::make_shared<SlideModel>();
    auto last = std::make_shared<SlideModel>();
    deck.add_slide(first, 0);
    // A position past the end means append: the deck holds four slides by now, so 7 puts this one
    // last.
    deck.add_slide(last, 7);
    EXPECT_EQ(deck.slides.first(), first);
    EXPECT_EQ(deck.slides.last(), last);
    EXPECT_EQ(deck.slides.size(), 5);
    EXPECT_EQ(deck.get_slide_by_id(last->id), last);

    QStringList unregistered;
    deck.remove_slide(first->id, [&](const QString& id) { unregistered.append(id); });
    EXPECT_EQ(unregistered, QStringList{first->id});
    EXPECT_EQ(deck.get_slide_by_id(first->id), nullptr);
    EXPECT_EQ(deck.slides.size(), 4);
}

TEST(SlideModels, StateJsonRoundTripAndDefaults)
{
    // Empty text, an empty object, text that is not JSON and JSON that is not an object all give
    // the defaults, so an unreadable state still yields a usable view.
    for (const char* text : {"", "{}", "not json", "[1,2]"}) {
        const CanvasStateNode state = CanvasStateNode::from_json_text(QString::fromLatin1(text));
        EXPECT_EQ(state, CanvasStateNode()) << text;
        EXPECT_EQ(state.center, QPointF(960, 540));
        EXPECT_EQ(state.canvas_width, 1920);
        EXPECT_TRUE(state.canvas_visible);
    }
    CanvasStateNode state;
    state.zoom = 1.5;
    state.center = {10.5, -4};
    state.canvas_visible = false;
    state.canvas_width = 800;
    state.metadata = {{"pdf_path", "/cases/a.pdf"}};
    const CanvasStateNode back = CanvasStateNode::from_json_text(state.to_json_text());
    EXPECT_EQ(back, state);
    const QJsonObject json = state.to_json();
    // A round trip would still pass if reading and writing changed together. The number of keys
    // and the array form of the center pin the stored layout itself.
    EXPECT_EQ(json.keys().size(), 8);
    EXPECT_TRUE(json.value("center").isArray());
}

TEST(SlideModels, RowConversion)
{
    const QVariantMap row{{"slide_id", "slide_0123456789ab"},   {"deck_id", "deck_1"},  {"title", "Opening"},
                          {"page_number", QVariant()},          {"pdf_path", "/x.pdf"}, {"state_json", "{}"},
                          {"metadata_json", R"({"keep":"me"})"}};
    const SlidePtr slide = slide_rows::from_row(row, 4);
    EXPECT_EQ(slide->id, "slide_0123456789ab");
    EXPECT_EQ(slide->page_number, 4); // missing number: the row index
    EXPECT_FALSE(slide->is_dirty());
    EXPECT_EQ(slide->row_title, "Row");
    EXPECT_EQ(slide->state, CanvasStateNode());
    EXPECT_EQ(slide->metadata.value("keep"), "me");
    // The order comes from the caller: the record gets 2 although the slide's page number is 4.
    const SlideRecord record = slide_rows::to_record(*slide, 2);
    EXPECT_EQ(record.slide_order, 2);
    EXPECT_EQ(record.deck_id, "deck_1");
    EXPECT_EQ(record.metadata_json, R"({"keep":"me"})");
    EXPECT_EQ(CanvasStateNode::from_json_text(record.state_json), CanvasStateNode());
}
