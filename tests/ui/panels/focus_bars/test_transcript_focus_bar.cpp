/*
 * Runs the transcript focus bar against a real reader holding a generated transcript and a stub
 * that supplies sync points. The reader's selection feeds the bar: the From and To buttons copy it
 * into marks, while clip, highlight and counter send line ranges out as signals, which the tests
 * catch with spies. Marks are turned into times through the bound source's sync index. Paging and
 * search run the other way, as the bar moves the reader's selection.
 */
#include "core/transcript_object/transcript_view.h"
#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"
#include "core/services/designation/deposition_sources.h"
#include "ui/panels/focus_bars/transcript_focus_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using qh::transcript::SyncIndex;
using qh::transcript::SyncPoint;
using qh::transcript::TranscriptLine;
using qh::transcript::TranscriptModel;

namespace {

// Pages 1..40 of five lines; page 12 line 9 does not exist, page 12 line 4
// says "needle". Source "dep" has sync points on page 1 only.
std::shared_ptr<TranscriptModel> model()
{
    QList<TranscriptLine> lines;
    for (int p = 1; p <= 40; ++p)
        for (int l = 1; l <= 5; ++l)
            lines.append({p,
                          l,
                          p == 12 && l == 4 ? QStringLiteral("the needle here") : QStringLiteral("line text"),
                          {},
                          {},
                          false});
    return std::make_shared<TranscriptModel>(QStringLiteral("t.txt"), lines);
}

// Stub sources: only "dep" has a sync index, any other id gets null, and no source has a model.
class Sources : public DepositionSources
{
public:
    std::shared_ptr<const SyncIndex> sync_index_for_source(const QString& id) override
    {
        static const auto index = std::make_shared<SyncIndex>(
            QList<SyncPoint>{{1, 1, 0}, {1, 2, 3725999}, {1, 3, 3726000}}, 4000000);
        return id == QLatin1String("dep") ? index : nullptr;
    }
    std::shared_ptr<const TranscriptModel> model_for_source(const QString&) override { return nullptr; }
};

// Each test starts with the reader loaded and handed to the bar, the source "dep" bound, and
// nothing selected or marked.
struct TranscriptFocusBar : ::testing::Test
{
    void SetUp() override
    {
        reader.load(model());
        bar.set_reader(&reader);
        bar.bind_source(QStringLiteral("dep"), &sources);
    }
    // Unpacks the newest emission as integers, in the order page, line, page, line. last() needs
    // at least one emission, so callers assert the count first.
    QList<int> args(const QSignalSpy& spy) const
    {
        QList<int> out;
        for (const QVariant& v : spy.last())
            out << v.toInt();
        return out;
    }
    TranscriptView reader;
    TranscriptFocusModeBar bar;
    Sources sources;
};

} // namespace

// 3725999 ms is 1 h (3600000), 2 min (120000), 5 s and 999 ms over, so it reads 1:02:05. Hours are
// not padded, and no time at all gives a dash.
TEST(TranscriptFocusBarTimecode, HoursMinutesSecondsRoundedDown)
{
    const struct
    {
        std::optional<qint64> ms;
        const char* text;
    } cases[] = {
        {3725999, "1:02:05"}, {0, "0:00:00"}, {59999, "0:00:59"}, {36000000, "10:00:00"}, {std::nullopt, "\u2014"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranscriptFocusModeBar::timecode(c.ms), QString::fromUtf8(c.text)) << c.text;
}

// Clip has two sources for its range: the marks when both are set, otherwise the live selection.
TEST_F(TranscriptFocusBar, ClipFilesTheMarksInTheOrderMarkedElseTheSelection)
{
    QSignalSpy clips(&bar, &TranscriptFocusModeBar::clip_requested);
    EXPECT_FALSE(bar.clip_button->isEnabled()) << "nothing selected";
    ASSERT_TRUE(reader.select_range(7, 3, 7, 4));
    EXPECT_TRUE(bar.clip_button->isEnabled());
    // From takes the start of the selection 7:3 to 7:4.
    QTest::mouseClick(bar.set_button, Qt::LeftButton);
    EXPECT_EQ(bar.from_label->text(), "From 7:3");
    // Only From: the live selection is filed.
    ASSERT_TRUE(reader.select_range(5, 1, 5, 2));
    QTest::mouseClick(bar.clip_button, Qt::LeftButton);
    ASSERT_EQ(clips.count(), 1);
    EXPECT_EQ(args(clips), (QList<int>{5, 1, 5, 2}));
    ASSERT_TRUE(reader.select_range(5, 1, 5, 1));
    QTest::mouseClick(bar.end_button, Qt::LeftButton);
    EXPECT_EQ(bar.to_label->text(), "To 5:1");
    QTest::mouseClick(bar.clip_button, Qt::LeftButton);
    ASSERT_EQ(clips.count(), 2);
    // From 7:3 lies after To 5:1 in the transcript, and the range goes out unsorted.
    EXPECT_EQ(args(clips), (QList<int>{7, 3, 5, 1})) << "From first, as marked";
    EXPECT_TRUE(bar.from_mark() && bar.to_mark()) << "the marks stay after a clip";

    // Highlight is the reader's own toggle over the selected lines.
    QSignalSpy highlights(&reader, &TranscriptView::highlight_requested);
    QTest::mouseClick(bar.highlight_button, Qt::LeftButton);
    ASSERT_EQ(highlights.count(), 1);
    EXPECT_EQ(args(highlights), (QList<int>{5, 1, 5, 1}));
}

TEST_F(TranscriptFocusBar, MarksShowTheirSyncedTimeAndUnsyncedLinesADash)
{
    // One selection serves both marks: From takes its start, 1:2, and To its end, 7:4.
    ASSERT_TRUE(reader.select_range(1, 2, 7, 4));
    QTest::mouseClick(bar.set_button, Qt::LeftButton);
    QTest::mouseClick(bar.end_button, Qt::LeftButton);
    EXPECT_EQ(bar.from_time->text(), "1:02:05");
    // Page 7 has no sync points, so 7:4 falls back to the last one before it, 1:3 at 3726000 ms.
    EXPECT_EQ(bar.to_time->text(), "1:02:06") << "the nearest earlier sync point";
    // Rebinding to a source without an index must refresh the times at once, with no mark set
    // again.
    bar.bind_source(QStringLiteral("unsynced"), &sources);
    EXPECT_EQ(bar.from_time->text(), QStringLiteral("\u2014"));
}

TEST_F(TranscriptFocusBar, PagesRunFromTheFirstToTheLastNumberAndSearchMovesThePage)
{
    EXPECT_EQ(bar.page_label->text(), "Page 1 / 40");
    QTest::mouseClick(bar.prev_button, Qt::LeftButton);
    EXPECT_EQ(bar.page_label->text(), "Page 1 / 40") << "no page before the first";
    QTest::mouseClick(bar.next_button, Qt::LeftButton);
    EXPECT_EQ(bar.page_label->text(), "Page 2 / 40");
    // Turning the page also selects its first line. With no selection, value_or compares a default
    // range, so the check fails instead of throwing.
    EXPECT_EQ(reader.selected_range().value_or(TranscriptView::LineRange{}), (TranscriptView::LineRange{2, 1, 2, 1}));
    // Search runs as keys arrive, with no Enter, and ignores case. "N" and "NE" still match "line"
    // on every page; the full word leaves only 12:4.
    QTest::keyClicks(bar.search_edit, QStringLiteral("NEEDLE"));
    EXPECT_EQ(bar.match_count(), 1);
    EXPECT_EQ(bar.page_label->text(), "Page 12 / 40");
    EXPECT_EQ(reader.selected_range().value_or(TranscriptView::LineRange{}), (TranscriptView::LineRange{12, 4, 12, 4}));
    bar.search_edit->setText(QStringLiteral("   "));
    EXPECT_EQ(bar.match_count(), 0);
}

TEST_F(TranscriptFocusBar, CounterAndObjectWaitForADesignationAndThePartyIsAnnounced)
{
    QSignalSpy counters(&bar, &TranscriptFocusModeBar::counter_requested);
    QSignalSpy parties(&bar, &TranscriptFocusModeBar::party_chosen);
    ASSERT_TRUE(reader.select_range(3, 1, 3, 2));
    // A selection alone is not enough; the bar has to be told that a designation is selected.
    EXPECT_FALSE(bar.counter_button->isEnabled());
    EXPECT_FALSE(bar.object_button->isEnabled());
    bar.set_has_selected_designation(true);
    EXPECT_TRUE(bar.counter_button->isEnabled());
    EXPECT_TRUE(bar.object_button->isEnabled());
    QTest::mouseClick(bar.counter_button, Qt::LeftButton);
    ASSERT_EQ(counters.count(), 1);
    // The counter carries the reader's live selection.
    EXPECT_EQ(args(counters), (QList<int>{3, 1, 3, 2}));

    // Changing the index in code stands in for a user's pick and must announce the party.
    bar.party_combo->setCurrentIndex(bar.party_combo->findText(QStringLiteral("Defendant")));
    ASSERT_EQ(parties.count(), 1);
    EXPECT_EQ(parties.last().first().value<DesignationManager::Party>(), DesignationManager::Party::Defendant);
    // This changes the same combo box but must stay silent, or showing the manager's state would
    // come back as a new choice.
    bar.show_party(DesignationManager::Party::Plaintiff);
    EXPECT_EQ(bar.party_combo->currentText(), "Plaintiff");
    EXPECT_EQ(parties.count(), 1) << "showing the manager's party announces nothing";
}
