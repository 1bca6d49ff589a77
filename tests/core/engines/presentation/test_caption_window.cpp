/*
 * Checks which transcript lines a caption shows, how speakers are labelled, and that painting
 * keeps to its band. The build call finds the current line by page and line number, picks a window
 * around it by layout and count, then removes lines whose time lies outside the clip. Its result
 * is empty when the current line is not in the transcript. The paint test draws hand-made states
 * into an image and inspects the pixels.
 */
#include "core/engines/presentation/caption_window.h"
#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using qh::transcript::SyncIndex;
using qh::transcript::SyncPoint;
using qh::transcript::TranscriptLine;
using qh::transcript::TranscriptModel;

namespace {

// Ten lines on page 5, lines 1..10, texts "L1".."L10".
TranscriptModel ten_lines()
{
    QList<TranscriptLine> lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(TranscriptLine{5, i, QStringLiteral("L%1").arg(i), QString(), QString(), false});
    return TranscriptModel(QStringLiteral("t.txt"), lines);
}

// Flattens a state to its texts with "*" before the current line, so one list comparison checks
// the choice of lines, their order and the marker.
QStringList texts(const CaptionState& state)
{
    QStringList out;
    for (const CaptionLine& line : state.lines)
        out << (line.current ? QStringLiteral("*") : QString()) + line.text;
    return out;
}

struct WindowCase
{
    const char* layout;
    int count;
    int current_line;
    QStringList expected;
};

} // namespace

TEST(CaptionWindow, WindowsPerLayoutAndCount)
{
    const TranscriptModel model = ten_lines();
    // The bottom layout ends at the current line and is not filled up from below: three lines at
    // L2 give only two. The centered layout puts (count - 1) / 2 lines before the current one, so
    // 4 gives one before and two after. At either end of the transcript it shifts to stay full, as
    // with L8 to L10.
    const std::vector<WindowCase> cases{
        {"bottom", 1, 5, {"*L5"}},
        {"bottom", 3, 5, {"L3", "L4", "*L5"}},
        {"bottom", 4, 5, {"L2", "L3", "L4", "*L5"}},
        {"bottom", 3, 2, {"L1", "*L2"}},
        {"centered", 2, 5, {"*L5", "L6"}},
        {"centered", 3, 5, {"L4", "*L5", "L6"}},
        {"centered", 4, 5, {"L4", "*L5", "L6", "L7"}},
        {"centered", 3, 1, {"*L1", "L2", "L3"}},
        {"centered", 3, 10, {"L8", "L9", "*L10"}},
        {"sideways", 2, 5, {"L4", "*L5"}}, // any other layout is the bottom one
    };
    for (const WindowCase& c : cases) {
        const auto state = caption_window::build(model, nullptr, 5, c.current_line, c.count, std::nullopt, std::nullopt,
                                                 QString::fromLatin1(c.layout));
        // The state is dereferenced next, so an empty result has to end the test here.
        ASSERT_TRUE(state) << c.layout << " " << c.count;
        EXPECT_EQ(texts(*state), c.expected) << c.layout << " n=" << c.count << " at " << c.current_line;
    }
}

TEST(CaptionWindow, ShortTranscriptAndMissingLine)
{
    const TranscriptModel two(QStringLiteral("t"),
                              {TranscriptLine{1, 1, QStringLiteral("a"), {}, {}, false},
                               TranscriptLine{1, 2, QStringLiteral("b"), {}, {}, false}});
    // Four lines are asked for and two exist: the centered window shows both, whichever is
    // current.
    EXPECT_EQ(texts(*caption_window::build(two, nullptr, 1, 1, 4, {}, {}, QStringLiteral("centered"))),
              (QStringList{"*a", "b"}));
    EXPECT_EQ(texts(*caption_window::build(two, nullptr, 1, 2, 4, {}, {}, QStringLiteral("centered"))),
              (QStringList{"a", "*b"}));
    // With no layout given the window ends at the current line, so "b" is not shown.
    EXPECT_EQ(texts(*caption_window::build(two, nullptr, 1, 1, 4)), (QStringList{"*a"}));
    EXPECT_FALSE(caption_window::build(two, nullptr, 9, 9)) << "a line not in the transcript builds nothing";
    EXPECT_EQ(caption_window::build(two, nullptr, 1, 1, 0)->lines.size(), 1) << "at least one line";
}

TEST(CaptionWindow, ClipDropsLinesTimedOutsideItAndKeepsUntimedOnes)
{
    const TranscriptModel model = ten_lines();
    // L1..L3 come before the first sync point and have no time; L4 lies
    // before the clip, L5 (current) and L6 inside it, L7 inherits L6's time.
    const SyncIndex index({SyncPoint{5, 4, 9500}, SyncPoint{5, 5, 10500}, SyncPoint{5, 6, 12000}});
    struct Case
    {
        const char* what;
        // A null index means the transcript has no timing.
        const SyncIndex* index;
        int current_line;
        int count;
        // A bound left empty is open on that side.
        std::optional<qint64> clip_in;
        std::optional<qint64> clip_out;
        const char* layout;
        QStringList expected;
    };
    // The window is chosen first and filtered afterwards, and a dropped line is not replaced: in
    // the first case L3, L4, L5 loses L4 and L2 does not move in. In the fourth case L7 shares
    // L6's 12000 ms, past the end at 11000, and goes, while L6 stays because it is current.
    const std::vector<Case> cases{
        {"the line at 9.5 s goes, the untimed one stays", &index, 5, 3, 10000, 20000, "bottom", {"L3", "*L5"}},
        {"a window of untimed lines stays whole", &index, 3, 3, 10000, 20000, "bottom", {"L1", "L2", "*L3"}},
        {"a look-ahead line inside the clip stays", &index, 5, 3, 10000, 20000, "centered", {"*L5", "L6"}},
        {"the current line stays even outside the clip", &index, 6, 2, std::nullopt, 11000, "centered", {"*L6"}},
        {"without timing no line is known to lie outside", nullptr, 5, 3, 0, 99999, "bottom", {"L3", "L4", "*L5"}},
        {"outside a clip every line shows", &index, 5, 3, std::nullopt, std::nullopt, "bottom", {"L3", "L4", "*L5"}},
    };
    for (const Case& c : cases) {
        const auto state = caption_window::build(model, c.index, 5, c.current_line, c.count, c.clip_in, c.clip_out,
                                                 QString::fromLatin1(c.layout));
        ASSERT_TRUE(state) << c.what;
        EXPECT_EQ(texts(*state), c.expected) << c.what;
    }
}

TEST(CaptionWindow, SpeakerLabels)
{
    struct Case
    {
        QString speaker;
        bool turn_start;
        QString label;
        // The cases that give no text get this one, which does not begin with the speaker's name
        // and so leaves the label in place.
        QString text = QStringLiteral("text");
    };
    // Only Q and A gain a full stop; other names are shown as they are. A line that does not start
    // a turn has no label.
    const std::vector<Case> cases{{"Q", true, "Q."},
                                  {"A", true, "A."},
                                  {"MR. HALE", true, "MR. HALE"},
                                  {"THE REPORTER", true, "THE REPORTER"},
                                  {"Q", false, ""},
                                  {"MR. HALE", false, ""},
                                  // The text says who speaks: the caption says it once.
                                  {"A", true, "", "A.  I recall."},
                                  {"APPEARANCES", true, "", "APPEARANCES:"},
                                  {"MR. HALE", true, "", "MR. HALE:  Objection."}};
    for (const Case& c : cases) {
        TranscriptLine line{1, 1, c.text, c.speaker, {}, c.turn_start};
        EXPECT_EQ(caption_window::speaker_label(line), c.label) << c.speaker.toStdString();
    }
}

TEST(CaptionPaint, LongLinesStayInsideTheirRow)
{
    // Text needs fonts, which only a GUI application has; the engines-only
    // sanitizer build runs a core application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "no GUI application for fonts";
    QImage image(600, 120, QImage::Format_ARGB32_Premultiplied);
    // The fill is a marker colour: a pixel that still has it above the band was not painted over.
    image.fill(Qt::magenta);
    const QRect band(0, 60, 600, 60);
    CaptionState state;
    // The first line, 400 wide letters, cannot fit 600 pixels, so it would spill over if it were
    // wrapped or drawn without a limit.
    state.lines = {CaptionLine{QString(400, QLatin1Char('W')), QStringLiteral("Q."), false},
                   CaptionLine{QStringLiteral("short"), {}, true}};
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        caption_window::paint_caption(painter, band, state);
    }
    // Samples 86 columns by 20 rows instead of all pixels, and the ASSERT stops at the first
    // mismatch.
    for (int x = 0; x < image.width(); x += 7)
        for (int y = 0; y < band.top(); y += 3)
            ASSERT_EQ(image.pixel(x, y), QColor(Qt::magenta).rgb()) << "nothing above the band at " << x << "," << y;
    EXPECT_EQ(QColor(image.pixel(1, band.top() + 1)), DEFAULT_CAPTION_STYLE.band_color) << "the band is filled";
    // An empty state or band draws nothing.
    QImage untouched = image.copy();
    {
        QPainter painter(&untouched);
        caption_window::paint_caption(painter, band, EMPTY_CAPTION);
        // Here the state has lines but the rectangle is empty, the other half of the check.
        caption_window::paint_caption(painter, QRect(), state);
    }
    EXPECT_EQ(untouched, image);
}
