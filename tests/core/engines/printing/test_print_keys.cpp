/*
 * Checks the text keys that name what is to be printed: a kind, a colon and an id, with a further
 * colon and page number for transcripts. The builders and parse enforce matching rules, so a key
 * that was built can be read back into the same parts. Both report bad input by throwing
 * SourceKeyError, and is_valid gives the same verdict as a bool.
 */
#include "core/engines/printing/source_keys.h"

#include <gtest/gtest.h>

using namespace qh::printing;
using namespace Qt::StringLiterals;

namespace {

// The message a refusal carries, or "" when the call went through.
template <typename F>
std::string refusal(F&& call)
{
    // Only SourceKeyError is turned into text; another exception type passes through and fails the
    // test.
    try {
        call();
    } catch (const SourceKeyError& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(PrintKeys, BuiltKeysRoundTripThroughParse)
{
    struct Case
    {
        QString key;
        SourceKind kind;
        QString ident;
        std::optional<int> page;
    };
    // Only a transcript key carries a page; for the other kinds the optional must stay empty after
    // parsing.
    for (const Case& c : {Case{slide_key(u"s1"_s), SourceKind::Slide, u"s1"_s, {}},
                          Case{page_key(u"p-9f2"_s), SourceKind::Page, u"p-9f2"_s, {}},
                          Case{image_key(u"img 7"_s), SourceKind::Image, u"img 7"_s, {}},
                          Case{transcript_key(u"src"_s, 12), SourceKind::Transcript, u"src"_s, 12}}) {
        SCOPED_TRACE(c.key.toStdString());
        const SourceKey parsed = parse(c.key);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.ident, c.ident);
        EXPECT_EQ(parsed.page, c.page);
        // Writing the parsed key out again must give the same text, which holds here because the
        // page has no leading zeros.
        EXPECT_EQ(parsed.text(), c.key);
        EXPECT_TRUE(is_valid(c.key));
    }
    EXPECT_EQ(slide_key(u"s1"_s), u"slide:s1"_s);
    EXPECT_EQ(transcript_key(u"src"_s, 12), u"transcript:src:12"_s);
}

TEST(PrintKeys, BuildersRefuseIdsThatCouldNotBeReadBack)
{
    EXPECT_EQ(refusal([] { slide_key(QString()); }), "id must be a non-empty string: ''");
    // The colon separates the parts of a key, so an id containing one would be split in the wrong
    // place. A Windows path with a drive letter is such an id.
    EXPECT_EQ(refusal([] { page_key(u"C:\\cases\\a.pdf"_s); }), "id must not contain ':': 'C:\\cases\\a.pdf'");
    EXPECT_EQ(refusal([] { image_key(u"a:b"_s); }), "id must not contain ':': 'a:b'");
    // The page is checked before the source id.
    EXPECT_EQ(refusal([] { transcript_key(QString(), 0); }), "transcript page must be a positive int: 0");
    EXPECT_EQ(refusal([] { transcript_key(u"src"_s, -2); }), "transcript page must be a positive int: -2");
    EXPECT_EQ(refusal([] { transcript_key(QString(), 3); }), "id must be a non-empty string: ''");
}

TEST(PrintKeys, ParseRefusesMalformedKeys)
{
    struct Case
    {
        QString key;
        std::string message;
    };
    // Kinds are matched with their case, so "Page" is unknown. For transcripts a missing part and
    // a bad page have separate messages: "transcript:src" has too few parts, while
    // "transcript:src:" has a page part that is empty. Signs and spaces are refused even where the
    // number itself would be positive. Each message quotes the whole key, unlike the builder's,
    // which quotes only the page.
    for (const Case& c : {
             Case{QString(), "not a source key: ''"},
             Case{u"page:"_s, "page key needs an id: 'page:'"},
             Case{u"slide:a:b"_s, "slide key needs an id: 'slide:a:b'"},
             Case{u"image"_s, "image key needs an id: 'image'"},
             Case{u"transcript:src"_s, "transcript key needs source and page: 'transcript:src'"},
             Case{u"transcript::4"_s, "transcript key needs source and page: 'transcript::4'"},
             Case{u"transcript:src:0"_s, "transcript page must be a positive int: 'transcript:src:0'"},
             Case{u"transcript:src:-1"_s, "transcript page must be a positive int: 'transcript:src:-1'"},
             Case{u"transcript:src:+3"_s, "transcript page must be a positive int: 'transcript:src:+3'"},
             Case{u"transcript:src: 3"_s, "transcript page must be a positive int: 'transcript:src: 3'"},
             Case{u"transcript:src:"_s, "transcript page must be a positive int: 'transcript:src:'"},
             Case{u"Page:x"_s, "unknown source kind 'Page': 'Page:x'"},
             Case{u"video:x"_s, "unknown source kind 'video': 'video:x'"},
         }) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(refusal([&] { parse(c.key); }), c.message);
        EXPECT_FALSE(is_valid(c.key));
    }
}

TEST(PrintKeys, TranscriptPageIsReadAsANumber)
{
    // Leading zeros are accepted but not kept: 007 is read as 7, so text() differs from the input.
    // Keys compared as strings match only in the written-out form.
    const SourceKey parsed = parse(u"transcript:src:007"_s);
    EXPECT_EQ(parsed.page, 7);
    EXPECT_EQ(parsed.text(), u"transcript:src:7"_s);
    // Digits of other scripts are not decimal digits here.
    EXPECT_FALSE(is_valid(u"transcript:src:\u0663"_s));
}
