// Video editor journeys through the real main window, read back through a
// second SQLite connection: "Auto Detect" calls off the search it started
// and a dropped transcript without timing says it is linked but not synced;
// a video set to auto-play plays each time it is selected again; the
// editor's make-clip key is the one bound in Preferences; the Audio lane
// takes volume keyframes and Mute, and the case keeps them.
#include "deposition_journey_support.h"
#include "file_dialog_journey_support.h"
#include "shown_widgets.h"
#include "transcript_journey_support.h"
#include "test_files.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_navigation.h"
#include "core/transcript_object/transcript_view.h"
#include "core/input/keybinding_registry.h"
#include "core/runtime/app_context.h"
#include "core/video/audio_wave.h"
#include "core/video/video_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/video_editor/filmstrip_view.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/video_editor/transcript_link_panel.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/preferences/keyboard_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QShortcut>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace user;
using namespace video_editor;
using namespace video_journey;

namespace {

// The stored audio set-up of a source: (muted, envelope_json), or (-1, "").
std::pair<int, QString> audio_setup(const CaseFile& file, const QString& source)
{
    // Reads the row afresh on each call, so the tests can poll this function while the app is
    // still writing.
    const auto rows = file.rows(
        QStringLiteral("SELECT muted, envelope_json FROM audio_setup WHERE source_id = '%1'").arg(source));
    // A source with no row is kept apart from one stored as not muted: -1 against 0. Polls for 0
    // or 1 therefore go on waiting until a row exists.
    if (rows.empty())
        return {-1, QString()};
    return {rows.front().value("muted").toInt(), rows.front().value("envelope_json").toString()};
}

// A click on the canvas away from every object: the plain deselection.
void click_empty_canvas(Dropped& d)
{
    GlobalStageCanvas* view = d.session->view();
    const QRect shown = view_rect_of(view, d.video);
    const QRect port = view->viewport()->rect();
    QPoint at(port.left() + 8, port.top() + 8);
    // The top left corner may lie under the video, where a click would select it again, so the
    // opposite corner is used instead.
    if (shown.contains(at))
        at = QPoint(port.right() - 8, port.bottom() - 8);
    click_at(view->viewport(), at);
}

} // namespace

// Starts and cancels a search with the same button, then drops the same transcript on the editor.
// The case file is read between the two parts and must show no link, so the link found at the end
// comes from the drop.
TEST(VrowJourney, AutoDetectCallsOffItsSearchAndATranscriptWithoutTimingIsLinkedButNotSynced)
{
    Dropped d;
    // A transcript beside the video, with no load file: the search finds it.
    const QString transcript = write_qa_transcript(d.files.filePath(QStringLiteral("witness Harlan.txt")), 6);
    ASSERT_FALSE(transcript.isEmpty());
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    EXPECT_EQ(t->transcript_row_label->text(), QStringLiteral("No transcript linked"));
    EXPECT_EQ(t->link_badge()->toolTip(), QStringLiteral("Not linked"));
    ASSERT_TRUE(t->detect_btn->isVisible());

    VideoService* service = context().video_service;
    ASSERT_NE(service, nullptr);
    // Both spies are connected before the first click, since the start may be signalled while that
    // click is still being handled.
    QSignalSpy started(service, &VideoService::transcript_detect_started);
    QSignalSpy finished(service, &VideoService::transcript_detect_finished);
    int offered = 0;
    // Counts the offers and declines each one, so even a search that finds the transcript before
    // it is called off cannot link it.
    VideoPage::set_confirm_link([&offered](QWidget*, const QString&, std::optional<double>) {
        ++offered;
        return false;
    });
    // Two clicks in quick succession, before the search can report back.
    QTest::mouseClick(t->detect_btn, Qt::LeftButton);
    // The caption changes within the click itself, which shows that the next click on this button
    // will cancel.
    EXPECT_EQ(t->detect_btn->text(), QStringLiteral("Cancel Search"));
    EXPECT_TRUE(t->transcript_progress()->isVisible()) << "the row shows the search running";
    QTest::mouseClick(t->detect_btn, Qt::LeftButton);
    // A search that was called off still reports that it finished, so this signal marks the point
    // from which the outcome can be checked.
    ASSERT_TRUE(wait_for([&] { return finished.count() >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 1) << "the second click called the search off instead of starting another";
    EXPECT_TRUE(wait_for([&] { return t->detect_btn->text() == QStringLiteral("Auto Detect"); }));
    EXPECT_FALSE(t->transcript_progress()->isVisible());
    // Both 0 and 1 are accepted, because the search may or may not have come upon the file before
    // the cancel reached it.
    EXPECT_LE(offered, 1);
    EXPECT_FALSE(notice_shown(
        QStringLiteral("No transcript for this video was found beside it or in the case's Transcripts folder.")))
        << "a search called off is not reported as a miss";
    VideoPage::set_confirm_link({});
    // The source has its row from the import on, so front() has something to return; only the
    // transcript path in it is empty.
    EXPECT_EQ(
        file.rows(QStringLiteral("SELECT transcript_path FROM video_sources WHERE source_id = '%1'").arg(d.source))
            .front()
            .value("transcript_path")
            .toString(),
        QString())
        << "nothing linked behind the user's back";

    // The transcript dropped on the editor links, without timing.
    ASSERT_TRUE(drop_files(d.w, t->mapTo(d.w, t->transcript_row_label->mapTo(t, QPoint(20, 10))), {transcript}));
    // Compares the end of the path, so it holds wherever the linked transcript is kept.
    ASSERT_TRUE(wait_for([&] {
        return file
            .rows(QStringLiteral("SELECT transcript_path FROM video_sources WHERE source_id = '%1'").arg(d.source))
            .front()
            .value("transcript_path")
            .toString()
            .endsWith(QStringLiteral("witness Harlan.txt"));
    })) << "the link is stored in the case file";
    EXPECT_TRUE(wait_for([&] {
        return t->transcript_row_label->text() == QStringLiteral("witness Harlan.txt — no sync (.sbf) found");
    })) << t->transcript_row_label->text().toStdString();
    EXPECT_EQ(t->link_badge()->toolTip(),
              QStringLiteral("Linked, but not synced — no timecodes, so no page bands or clips"));
    // The row marks this half-finished state by colour as well as by its words.
    EXPECT_TRUE(t->transcript_row_label->styleSheet().contains(QStringLiteral("#e8c98a")));
    EXPECT_FALSE(t->detect_btn->isVisible()) << "a linked transcript needs no search";
    EXPECT_FALSE(t->transcript_progress()->isVisible());
}

// Turns the setting on in the inspector, then deselects and selects the video twice. The second
// round is needed to show that it works each time and not just once, and the pause between them
// makes sure that playback from the first round is not counted for the second.
TEST(VrowJourney, AVideoSetToAutoPlayPlaysEachTimeItIsSelectedAgain)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoManager* videos = context().video_manager;
    ASSERT_NE(videos, nullptr);
    EXPECT_FALSE(videos->is_playing()) << "a video plays on demand unless told otherwise";

    QCheckBox* autoplay = nullptr;
    // Searches again in each round, because the inspector may fill in its rows after the
    // selection. Hidden boxes are passed over, as they cannot be clicked.
    ASSERT_TRUE(wait_for([&] {
        for (QCheckBox* box : d.w->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("Auto-play on select") && box->isVisible())
                autoplay = box;
        return autoplay != nullptr;
    })) << "the inspector shows the video's settings";
    // Aims at the middle of the tick mark and not of the widget, whose centre may be empty space
    // beside the text. With a 16 pixel indicator x is 16 / 2 + 1 = 9.
    click_at(autoplay,
             QPoint(autoplay->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, autoplay) / 2 + 1,
                    autoplay->height() / 2));
    ASSERT_TRUE(wait_for([&] { return d.video->autoplay(); }));
    // The metadata is matched as plain text, so this relies on compact JSON with no space after
    // the colon.
    EXPECT_TRUE(wait_for([&] {
        for (const QVariantMap& row : file.objects(QStringLiteral("object_type = 'Video'")))
            if (row.value("metadata_json").toString().contains(QStringLiteral("\"autoplay\":true")))
                return true;
        return false;
    })) << "the setting is stored with the video";

    click_empty_canvas(d);
    // Waits until the inspector has let go of the video, so the next click is a new selection and
    // not a second click on a selected item.
    ASSERT_TRUE(wait_for([&] { return d.w->findChildren<QCheckBox*>().isEmpty() || !autoplay->isVisible(); }));
    ASSERT_NE(click_video(d), nullptr);
    EXPECT_TRUE(wait_for([&] { return videos->is_playing(); })) << "selected again, it plays";
    videos->pause();
    // Playback must really have stopped before the video is selected again, or the last check
    // would pass without a new start.
    ASSERT_TRUE(wait_for([&] { return !videos->is_playing(); }));
    click_empty_canvas(d);
    QCoreApplication::processEvents();
    ASSERT_NE(click_video(d), nullptr);
    EXPECT_TRUE(wait_for([&] { return videos->is_playing(); })) << "every fresh selection plays it";
    videos->pause();
}

// Binds another key to video.make_clip through the Preferences window, then presses the former key
// and the new one over the same marked span. The former key goes first, while no designation
// exists, so a clip made by it would show in the count.
TEST(VrowJourney, TheMakeClipKeyIsTheOneBoundInPreferences)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);

    AppPreferenceSettings* window = open_preferences(d.w);
    ASSERT_NE(window, nullptr);
    // Searches the whole tree, since the Keyboard entry may sit below a group and not at the top
    // level.
    const QList<QTreeWidgetItem*> found = window->tree()->findItems(QStringLiteral("Keyboard"),
                                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    // The item's rectangle is relative to the viewport, so it has to be scrolled into view before
    // its centre can be clicked.
    window->tree()->scrollToItem(found.first());
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(found.first()).center());
    QCoreApplication::processEvents();
    auto* keys_page = qobject_cast<KeyboardPage*>(window->stack()->currentWidget());
    ASSERT_NE(keys_page, nullptr);
    QKeySequenceEdit* editor = keys_page->row("video.make_clip").editor;
    ASSERT_NE(editor, nullptr);
    click(editor);
    // Typed into whichever widget holds the focus after the click, as a key press from the user
    // would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G);
    // A key sequence edit waits a moment for further keys before it ends a recording, so the
    // registry is polled and not read once.
    ASSERT_TRUE(wait_for([] {
        return context().keybinding_registry->sequence_for(QStringLiteral("video.make_clip")) == QStringLiteral("G");
    }));
    click(button(window, QStringLiteral("OK")));
    ASSERT_TRUE(wait_for([&] { return !window->isVisible(); }));
    d.w->activateWindow();
    // The main window has to be active again before keys are sent, because window shortcuts are
    // matched in the active window.
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == d.w; }));

    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    razor_span(t, 1000, 4000);
    ASSERT_TRUE(t->current_span());
    // Puts the focus inside the video editor, so the keys below are pressed where the clip command
    // is meant to work.
    t->ruler->setFocus(Qt::MouseFocusReason);
    key(t->ruler, Qt::Key_D);
    // Lets events caused by the first key run, so that a clip made late would still be in the
    // count that follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(file.count("designations"), 0) << "the old key no longer makes a clip";
    key(t->ruler, Qt::Key_G);
    ASSERT_TRUE(wait_for([&] { return file.count("designations") == 1; })) << "the bound key makes it";
    const QVariantMap stored = file.rows(QStringLiteral("SELECT * FROM designations")).front();
    EXPECT_EQ(stored.value("source_id").toString(), d.source);
    // Compared with the marked span and not with 3000 ms, because razor clicks land on whole
    // pixels and the span may be a few milliseconds longer or shorter.
    EXPECT_EQ(stored.value("end_ms").toLongLong() - stored.value("start_ms").toLongLong(),
              t->current_span()->second - t->current_span()->first);
    // The binding outlives the case, so it is put back and saved; otherwise G would still make
    // clips in tests that run later.
    context().keybinding_registry->reset_all();
    context().keybinding_registry->save();
}

// Takes one keyframe from its creation through a drag to its deletion, with Mute switched on in
// between. Each step is checked in the manager's envelope or in the stored row, and the later
// steps work from the time the envelope reports.
TEST(VrowJourney, TheAudioLaneTakesVolumeKeyframesAndMuteAndTheCaseKeepsThem)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    CaseFile file(d.project);
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    AudioWaveView* lane = t->audio_view;
    ASSERT_TRUE(wait_for([&] { return lane->waveform().has_value(); }, 30000)) << "the waveform is drawn";
    ASSERT_NE(t->audio_controls(), nullptr) << "Mute and the volume stand in the editor's header";
    AudioWaveManager* audio = context().audio_wave_manager;
    ASSERT_NE(audio, nullptr);

    // A plain click selects; Alt with a click at 2 s, a quarter down, adds a keyframe.
    click_at(lane, QPoint(lane->ms_to_x(1000), lane->height() / 2));
    // Shows that a click without Alt adds no keyframe, so the single point found further down
    // comes from the click with Alt.
    EXPECT_TRUE(audio->envelope().is_empty());
    QTest::mouseClick(lane, Qt::LeftButton, Qt::AltModifier, QPoint(lane->ms_to_x(2000), lane->height() / 4));
    // A source without a row and a row without keyframes both give an empty string here, so the
    // wait covers either starting state.
    ASSERT_TRUE(wait_for([&] { return !audio_setup(file, d.source).second.isEmpty(); }))
        << "the envelope is stored: " << audio_setup(file, d.source).second.toStdString();
    ASSERT_EQ(audio->envelope().points().size(), 1);
    // The real time may be up to a pixel's worth off 2000. It is needed twice: to press exactly on
    // the keyframe, and to look for its old time in the stored envelope.
    const qint64 at = audio->envelope().points().front().first;
    EXPECT_NEAR(at, 2000, 60);

    // Dragged to 4 s, then deleted with a right-click.
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, QPoint(lane->ms_to_x(at), lane->height() / 4));
    QTest::mouseMove(lane, QPoint(lane->ms_to_x(4000), lane->height() / 2));
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, QPoint(lane->ms_to_x(4000), lane->height() / 2));
    // Still one point, so the drag has moved the keyframe and left no copy at the old time.
    ASSERT_EQ(audio->envelope().points().size(), 1);
    EXPECT_NEAR(audio->envelope().points().front().first, 4000, 60);
    // Looks for the old time as digits in the stored text. A keyframe first set at 2003 must no
    // longer be found there once it stands near 4000.
    EXPECT_TRUE(wait_for([&] { return !audio_setup(file, d.source).second.contains(QString::number(at)); }));

    click(t->audio_controls()->mute_btn());
    EXPECT_TRUE(wait_for([&] { return audio_setup(file, d.source).first == 1; })) << "mute is stored";
    // Mute brings the effective volume to 0 without removing the keyframe, which the next click
    // still finds in the envelope.
    EXPECT_EQ(audio->effective_volume(), 0.0);
    // Aimed at the time the envelope now reports and at half height, where the drag let go of the
    // keyframe.
    QTest::mouseClick(lane, Qt::RightButton, Qt::NoModifier,
                      QPoint(lane->ms_to_x(audio->envelope().points().front().first), lane->height() / 2));
    // With its last keyframe gone the envelope is stored as an empty string, the same as before
    // the first one was added.
    EXPECT_TRUE(wait_for([&] { return audio_setup(file, d.source).second.isEmpty(); })) << "the keyframe is gone";
    click(t->audio_controls()->mute_btn());
    // Waits for 0 and not -1: the row stays in place after unmuting, with the flag cleared.
    EXPECT_TRUE(wait_for([&] { return audio_setup(file, d.source).first == 0; }));
}

// Reads the transcript's selection at several points of a single drag. The transcript follows the
// moves, while the timeline takes its own selection at the release, so the two are checked
// separately.
TEST(VrowJourney, AMarqueeSelectsTheTestimonyUnderItWhileItIsStillBeingDragged)
{
    depo_journey::Bound b;
    ASSERT_TRUE(depo_journey::bind_deposition(b));
    VideoTimelineWidget* t = b.timeline;
    CaseFile file(b.project);
    ASSERT_TRUE(wait_for([&] { return t->ruler->regions().size() == 2; }));

    // The transcript's name in the link panel puts it on the slide; Esc
    // leaves its editor and the video editor is back.
    TranscriptLinkPanel* link = b.page->link_panel();
    QTest::mouseDClick(link->transcript_label, Qt::LeftButton, Qt::NoModifier, link->transcript_label->rect().center());
    ASSERT_TRUE(wait_for([&] { return transcript_navigation::live_transcript_for(b.source) != nullptr; }));
    // Held in a QPointer, which turns null if the item is deleted; the checks below test it before
    // each use.
    QPointer<TranscriptControllerItem> transcript = transcript_navigation::live_transcript_for(b.source);
    // Waits until the transcript's editor is open, because an Escape sent earlier would have no
    // editor to close.
    ASSERT_TRUE(wait_for([&] { return transcript && transcript->editor_rect().has_value(); }));
    key(b.w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return transcript && !transcript->editor_rect().has_value(); }));
    // The lane's positions are worked out from its width, so it must be on screen again before the
    // drag is planned.
    ASSERT_TRUE(wait_for([&] { return t->filmstrip->isVisible(); }));

    // Lines are spoken every 0.8 s: 2 s falls in 1:3, 6 s in 1:8, 9 s in 1:12.
    FilmstripView* lane = t->filmstrip;
    const int y = lane->height() / 2;
    using Range = TranscriptView::LineRange;
    // Gives no range when the transcript is gone, has no reader or has nothing selected, so a
    // comparison then fails and no null pointer is followed.
    const auto selected = [&]() -> std::optional<Range> {
        return transcript && transcript->reader() ? transcript->reader()->selected_range() : std::nullopt;
    };
    QTest::mousePress(lane, Qt::LeftButton, Qt::NoModifier, QPoint(lane->ms_to_x(2000), y));
    QTest::mouseMove(lane, QPoint(lane->ms_to_x(4000), y));
    QTest::mouseMove(lane, QPoint(lane->ms_to_x(6000), y));
    EXPECT_TRUE(wait_for([&] {
        return selected() == Range{1, 3, 1, 8};
    })) << "the transcript follows the drag before the release";
    // Goes on with the same drag, the button still down, to show that the range grows with the
    // marquee and is not fixed at the first update.
    QTest::mouseMove(lane, QPoint(lane->ms_to_x(9000), y));
    EXPECT_TRUE(wait_for([&] { return selected() == Range{1, 3, 1, 12}; }));
    EXPECT_FALSE(t->layer_selection()) << "nothing is selected until the release";
    QTest::mouseRelease(lane, Qt::LeftButton, Qt::NoModifier, QPoint(lane->ms_to_x(9000), y));
    ASSERT_TRUE(wait_for([&] { return t->layer_selection().has_value(); }));
    EXPECT_EQ(selected(), (Range{1, 3, 1, 12}));
    // The two are those that came with the deposition, so the marquee has added none.
    EXPECT_EQ(file.count("designations"), 2) << "a marquee only selects";
}

// A selected video pointed at another file from the inspector: the editor
// reads the source again and shows the new file's runtime.
TEST(VrowJourney, AVideoPointedAtAnotherFileShowsItsRuntimeInTheEditor)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    // Establishes the old runtime of 6 s first, so that the change to 3 s below cannot be mistaken
    // for the starting state. The 100 ms allow for audio and video streams that end at slightly
    // different points.
    ASSERT_TRUE(wait_for([&] { return std::abs(t->duration() - 6000) <= 100; })) << t->duration();
    // Half as long as the first clip, so the runtime alone tells the two apart. A keyframe
    // interval of 25 at 25 frames a second gives a keyframe at least once a second.
    const QString shorter = lavfi_clip::make(d.files.filePath(QStringLiteral("witness Harlan short.mp4")),
                                             {"color=c=blue:s=320x180:r=25:d=3", "sine=f=220:d=3"},
                                             {"-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt",
                                              "yuv420p", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(shorter.isEmpty());

    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(d.w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);
    InspectorVideoSection* rows = nullptr;
    // Looks the section up afresh in each round, since it may be created or shown only after the
    // panel has opened.
    ASSERT_TRUE(wait_for([&] {
        rows = inspector->findChild<InspectorVideoSection*>();
        return rows && rows->isVisible();
    }));
    QLineEdit* box = rows->path_box();
    QApplication::setActiveWindow(d.w);
    box->setFocus(Qt::MouseFocusReason);
    // Selects the old path first, so the typed one replaces it and is not added to it.
    box->selectAll();
    QTest::keyClicks(box, shorter);
    QTest::keyClick(box, Qt::Key_Return);
    // Compares file names and not whole paths, because the same file can be written with a
    // different form of its folder.
    ASSERT_TRUE(wait_for([&] { return QFileInfo(d.video->video_path()).fileName() == QFileInfo(shorter).fileName(); }))
        << "the video takes the new file";
    EXPECT_TRUE(wait_for([&] { return std::abs(t->duration() - 3000) <= 100; }))
        << "the editor shows the new runtime, not " << t->duration();
    // The video keeps its source id when its file changes, so the editor stays bound to the same
    // source and just reads new media for it.
    EXPECT_EQ(t->bound_source(), d.source);
}

// "+ Media" over a marked stretch offers every picture and document format
// the program imports, and the overlay is named by the chosen file's name.
TEST(VrowJourney, APlusMediaOverlayIsNamedByItsFileAndOffersEveryPictureAndDocument)
{
    Dropped d;
    ASSERT_TRUE(drop_video(d));
    VideoPage* page = click_video(d);
    ASSERT_NE(page, nullptr);
    VideoTimelineWidget* t = page->timeline();
    // The razor positions are worked out from times, which takes a timeline that already has a
    // length.
    ASSERT_TRUE(wait_for([&] { return t->duration() > 0; }));
    CaseFile file(d.project);
    const QString picture = test_files::write_png(d.files.filePath(QStringLiteral("exhibit 4.png")), 64, 48);
    ASSERT_FALSE(picture.isEmpty());
    razor_span(t, 1000, 3000);
    ASSERT_TRUE(t->current_span());
    QAbstractButton* media = button(d.w, QStringLiteral("+ Media"));
    ASSERT_NE(media, nullptr);

    QStringList offered;
    // In the first round the provider notes the filters and returns an empty answer, which counts
    // as cancelling the dialog. One click thus serves for both the list of formats and the
    // cancelled case.
    file_dialogs::set_provider([&offered](QWidget*, const file_dialogs::Question& q) {
        offered = q.filters;
        return std::optional<file_dialogs::Answer>();
    });
    click(media);
    // Can be removed straight after the click, as the question is asked while the click is being
    // handled and offered is already filled.
    file_dialogs::set_provider({});
    // Joined into one text, so an extension is found whichever filter entry lists it.
    const QString all = offered.join(QLatin1Char(' '));
    for (const char* ext : {"*.png", "*.jpg", "*.pdf", "*.webp"})
        EXPECT_TRUE(all.contains(QLatin1String(ext))) << ext << " in " << all.toStdString();
    // Has to come before last(), which may not be called on an empty list.
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_TRUE(offered.last().startsWith(QStringLiteral("All files"))) << offered.last().toStdString();
    EXPECT_EQ(file.count("media_overlays"), 0) << "a cancelled question links nothing";

    // The provider was removed above, so the second click needs an answer of its own, this time
    // with a real picture.
    answer_file_question(picture);
    click(media);
    ASSERT_TRUE(wait_for([&] { return file.count("media_overlays") == 1; })) << "the overlay is stored";
    const auto rows = file.rows(QStringLiteral("SELECT label FROM media_overlays"));
    ASSERT_EQ(rows.size(), 1u);
    // The label keeps the extension and leaves out the folder, although the answer given was a
    // full path.
    EXPECT_EQ(rows.front().value("label").toString(), QStringLiteral("exhibit 4.png"));
}
