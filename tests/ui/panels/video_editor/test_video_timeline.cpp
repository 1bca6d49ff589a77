// The timeline's own decisions without a case: what a drop may link, the
// cut list, the span rule and the trims' refusals.
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "ui/panels/video_editor/work_area_bar.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace video_editor;

namespace {

// The timeline with its drop handler in reach.
struct DropTarget : VideoTimelineWidget
{
    void drop(QMimeData* data)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        dropEvent(&event);
    }
};

} // namespace

TEST(VideoTimeline, OnlyTranscriptsAreLinkedByADrop)
{
    QTemporaryDir dir;
    for (const char* name : {"depo.ptf", "depo.txt", "photo.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    DropTarget t;
    QSignalSpy linked(&t, &VideoTimelineWidget::link_requested);
    QSignalSpy refused(&t, &VideoTimelineWidget::drop_refused);
    struct Case
    {
        QString file;
        bool links;
    };
    for (const Case& c :
         {Case{"depo.ptf", true}, Case{"depo.txt", true}, Case{"photo.png", false}, Case{"missing.ptf", false}}) {
        linked.clear();
        refused.clear();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath(c.file))});
        t.drop(&data);
        EXPECT_EQ(linked.count(), c.links ? 1 : 0) << qPrintable(c.file);
        EXPECT_EQ(refused.count(), c.links ? 0 : 1) << qPrintable(c.file);
        if (!c.links && !refused.isEmpty()) {
            EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::DROP_NOT_TRANSCRIPT);
        }
    }
    // A transcript-source id nobody knows (no case open) links nothing.
    refused.clear();
    QMimeData source;
    source.setData(TranscriptLinkPanel::SOURCE_MIME, "no-such-source");
    t.drop(&source);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::DROP_UNKNOWN_SOURCE);
    EXPECT_EQ(linked.count(), 0);
}

TEST(VideoTimeline, CutsKeepTheMinimumAndTheSpanIsNeverTheWholeDeposition)
{
    VideoTimelineWidget t;
    t.resize(1200, 600);
    t.set_duration(10000);
    struct Case
    {
        qint64 at;
        bool cut;
    };
    for (const Case& c : {Case{0, false}, Case{99, false}, Case{100, true}, Case{100, false}, Case{9901, false},
                          Case{9900, true}, Case{10000, false}})
        EXPECT_EQ(t.snip_at(c.at), c.cut) << c.at;
    EXPECT_EQ(t.snips(), (QList<qint64>{100, 9900}));
    EXPECT_EQ(t.filmstrip->snips(), t.snips());
    t.set_snips({0, 500, 500, 20000});
    EXPECT_EQ(t.snips(), QList<qint64>{500});

    EXPECT_FALSE(t.current_span()) << "no marks, no marquee";
    t.ruler->set_in_out(2000, std::nullopt);
    t.set_selection(5000, 6000);
    EXPECT_EQ(t.current_span(), (std::pair<qint64, qint64>{5000, 6000})) << "a half-set razor is no selection";
    t.ruler->set_in_out(2000, 4000);
    EXPECT_EQ(t.current_span(), (std::pair<qint64, qint64>{2000, 4000}));

    QSignalSpy refused(&t, &VideoTimelineWidget::trim_refused);
    EXPECT_FALSE(t.trim_head_to_playhead());
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), VideoTimelineWidget::TRIM_NOT_ONE);
}

TEST(VideoTimeline, TheWorkAreaIsTheRazorSpanAndOnlyANarrowedOneIsASelection)
{
    VideoTimelineWidget t;
    t.resize(1200, 700);
    t.show();
    t.set_duration(10000);
    WorkAreaBar* bar = t.work_area;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    EXPECT_EQ(bar->range(), (std::pair<qint64, qint64>{0, 10000})) << "unmarked: the whole clip";
    EXPECT_FALSE(t.current_span()) << "the whole deposition is never meant silently";

    QSignalSpy committed(t.ruler, &RulerScrubber::in_out_committed);
    const int w = bar->width();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 7));
    EXPECT_FALSE(bar->has_explicit_range()) << "a press without a move marks nothing";
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 7));
    QTest::mouseMove(bar, QPoint(w / 5, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w / 5, 7));
    ASSERT_TRUE(bar->has_explicit_range());
    EXPECT_NEAR(bar->range().first, 2000, 20);
    EXPECT_EQ(t.ruler->in_out().second, 10000) << "the razor marks follow the bar";
    EXPECT_EQ(committed.count(), 1);
    ASSERT_TRUE(t.current_span());
    EXPECT_EQ(t.current_span()->second, 10000);

    // Its in edge stops 100 ms before its out edge.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w / 5, 7));
    QTest::mouseMove(bar, QPoint(w + 50, 7));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(w + 50, 7));
    EXPECT_EQ(bar->range(), (std::pair<qint64, qint64>{9900, 10000}));
}
