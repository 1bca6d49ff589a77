// The projector manager's broadcast, blackout, freeze, screens, captions and
// video mirror, over two offscreen screens and a fake transport.
#include "core/document/case_document.h"
#include "core/engines/transcript/sync_index.h"
#include "core/engines/transcript/transcript_model.h"
#include "core/presentation_projector/caption_settings.h"
#include "core/presentation_projector/caption_sync.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_controller.h"
#include "core/presentation_projector/projector_live_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_service.h"
#include "core/presentation_projector/projector_video_relay.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/undo/undo_manager.h"
#include "core/video/video_surface.h"
#include "projector_fakes.h"
#include "wait.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

using qh::transcript::SyncIndex;
using qh::transcript::SyncPoint;
using qh::transcript::TranscriptLine;
using qh::transcript::TranscriptModel;

namespace {

// Builds five lines numbered (1, 1) to (1, 5), the pairs the sync points in timing() refer to. The
// prefix goes into each text, so "a2" and "b2" tell which transcript a caption came from.
std::shared_ptr<const TranscriptModel> transcript(const QString& prefix)
{
    QList<TranscriptLine> lines;
    for (int i = 1; i <= 5; ++i)
        lines.append(TranscriptLine{1, i, prefix + QString::number(i), QStringLiteral("A"), {}, i == 1});
    return std::make_shared<const TranscriptModel>(QStringLiteral("t"), lines);
}

std::shared_ptr<const SyncIndex> timing()
{
    return std::make_shared<const SyncIndex>(
        QList<SyncPoint>{SyncPoint{1, 1, 1000}, SyncPoint{1, 2, 2000}, SyncPoint{1, 3, 3000}});
}

// The manager is declared last and so destroyed first, while the scene, the history and the event
// list it refers to still exist. Keep that order when adding members.
struct Rig
{
    QStringList events;
    QGraphicsScene scene{0, 0, 1920, 1080};
    FakeScreens* screens = nullptr;
    UndoManager history;
    std::unique_ptr<ProjectorManager> manager;

    Rig()
    {
        // A full-page green fill lets a test recognise the picture from the one centre pixel (960,
        // 540). Tests lay another full-page colour over it to make a different frame.
        scene.addRect(0, 0, 1920, 1080, Qt::NoPen, QColor(0, 120, 0));
        const QList<QScreen*> all = QGuiApplication::screens();
        screens = new FakeScreens(all, QGuiApplication::primaryScreen());
        ProjectorManager::Options options;
        // Both delays are kept short, so a settled frame arrives quickly and a 150 ms wait is
        // longer than the two together.
        options.settle_ms = 40;
        options.debounce_ms = 20;
        options.screens = screens;
        manager = std::make_unique<ProjectorManager>(options);
        // The options need the pointer before the manager exists, so ownership is handed over only
        // now. From here on the screens pointer is valid only as long as the manager.
        screens->setParent(manager.get());
        // Tests emit command_pushed on this history by hand, which reports an edit without running
        // a real command.
        context().undo_manager = &history;
        manager->attach_scene(&scene);
        // Both signals are logged in one list, because two separate spies could not show which
        // came first. The manager is also the context object, so the connections end with it.
        QObject::connect(manager.get(), &ProjectorManager::blank_changed, manager.get(),
                         [this](bool on) { events << QStringLiteral("blank=%1").arg(on); });
        QObject::connect(manager.get(), &ProjectorManager::visibility_changed, manager.get(),
                         [this](bool on) { events << QStringLiteral("visible=%1").arg(on); });
    }
    // Gives the first screen that is not the primary, or null when the primary is the only one.
    QScreen* other_screen() const
    {
        for (QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen())
                return s;
        return nullptr;
    }
};

} // namespace

TEST(ProjectorManager, TwoOffscreenScreensAreConfigured)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the test runs with the two-screen offscreen configuration";
}

TEST(ProjectorManager, ShowGoesToTheSecondScreenAndNeverStartsBlank)
{
    Rig rig;
    // The blackout is set while nothing is showing, so the show below has a leftover one to end.
    // The repeated call must add no second event.
    rig.manager->set_blank(true);
    rig.manager->set_blank(true);
    EXPECT_EQ(rig.events, QStringList{"blank=1"}) << "blank twice: one signal";
    // The spy starts before the show, and its count is read without running the event loop. That
    // is what proves the first frame is committed inside show() and not by a later timer.
    QSignalSpy frames(rig.manager.get(), &ProjectorManager::frame_changed);
    rig.manager->show();
    EXPECT_EQ(rig.events, (QStringList{"blank=1", "blank=0", "visible=1"})) << "the blackout ends before the show";
    ASSERT_TRUE(rig.manager->is_showing());
    EXPECT_EQ(rig.manager->target_screen(), rig.other_screen()) << "the first screen that is not the primary";
    ProjectorWindow* window = rig.manager->window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->is_blank());
    EXPECT_EQ(frames.count(), 1) << "show renders and commits at once";
    EXPECT_EQ(QColor(window->current_frame().pixel(960, 540)), QColor(0, 120, 0));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // The platform may need events before the window is up, so the screen is checked only after
    // this wait.
    WAIT_TRUE(window->isVisible());
    EXPECT_EQ(window->screen(), rig.other_screen());

    // The window is hidden, not destroyed, so the raw pointer taken earlier can still be used and
    // compared after the second show.
    rig.manager->hide();
    EXPECT_FALSE(window->isVisible());
    rig.manager->show();
    EXPECT_EQ(rig.manager->window(), window) << "the window is kept for the next show";
}

// Checks the choice by itself, without a manager. The order of the list must not matter: with the
// primary first or last the other screen is picked. A lone primary is used itself, and an empty
// list gives null.
TEST(ProjectorManager, DefaultScreenChoice)
{
    QList<QScreen*> all = QGuiApplication::screens();
    ASSERT_EQ(all.size(), 2);
    QScreen* primary = QGuiApplication::primaryScreen();
    QScreen* other = all[0] == primary ? all[1] : all[0];
    struct Case
    {
        QList<QScreen*> list;
        QScreen* main;
        QScreen* expected;
    };
    const std::vector<Case> cases{{{primary, other}, primary, other},
                                  {{other, primary}, primary, other},
                                  {{primary}, primary, primary},
                                  {{}, nullptr, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(FakeScreens(c.list, c.main).pick_default(), c.expected);
}

// Goes through three removals: a screen that is not the target, the target with another screen
// left, and the last screen. Only the second moves the output, and only the third takes it off
// air.
TEST(ProjectorManager, LosingTheTargetScreenMovesOrHides)
{
    Rig rig;
    rig.manager->show();
    QScreen* first = rig.manager->target_screen();
    QSignalSpy moved(rig.manager.get(), &ProjectorManager::screen_changed);
    rig.screens->remove(QGuiApplication::primaryScreen());
    EXPECT_EQ(moved.count(), 0) << "another screen's removal changes nothing";
    // The list is put back to both screens, so that the primary is there to move to when the
    // target goes.
    rig.screens->list = QGuiApplication::screens();
    rig.screens->remove(first);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(rig.manager->target_screen(), QGuiApplication::primaryScreen()) << "moves to what remains";
    EXPECT_TRUE(rig.manager->is_showing());
    rig.screens->remove(QGuiApplication::primaryScreen());
    EXPECT_FALSE(rig.manager->is_showing()) << "no screen left: the output hides";
    // Losing the last screen is reported through the same visibility signal as an ordinary hide,
    // so listeners need no special case.
    EXPECT_EQ(rig.events.last(), QStringLiteral("visible=0"));
}

TEST(ProjectorManager, FreezeHoldsThroughEditsAndUnfreezeCommitsAFreshFrame)
{
    Rig rig;
    rig.manager->show();
    // The spy is made after the show, so the frame that show() commits is not counted and the
    // burst below starts from zero.
    QSignalSpy frames(rig.manager.get(), &ProjectorManager::frame_changed);
    QGraphicsRectItem* edit = rig.scene.addRect(0, 0, 1920, 1080, Qt::NoPen, QColor(200, 0, 0));
    // A burst of edits: one settled frame with the last state.
    for (int i = 0; i < 4; ++i)
        emit rig.history.command_pushed(QStringLiteral("edit"));
    // The four signals are emitted without returning to the event loop, so they fall into one
    // debounce period and give one frame in place of four.
    WAIT_TRUE(frames.count() == 1);
    EXPECT_EQ(QColor(frames.last().first().value<QImage>().pixel(960, 540)), QColor(200, 0, 0));

    rig.manager->freeze();
    EXPECT_TRUE(rig.manager->is_showing()) << "freezing stays on air";
    // The scene really changes while frozen, and both ways to a new frame are tried: the delayed
    // one through the history and the direct one through refresh_now().
    edit->setBrush(Qt::blue);
    emit rig.history.command_pushed(QStringLiteral("edit"));
    rig.manager->refresh_now();
    // Shows that nothing happens: a settle and a debounce could have run by now.
    QTest::qWait(150);
    EXPECT_EQ(frames.count(), 1);
    EXPECT_EQ(QColor(rig.manager->window()->current_frame().pixel(960, 540)), QColor(200, 0, 0))
        << "the courtroom picture is unchanged while frozen";

    // The count goes from 1 to 2 with no wait in between. The frame is blue, the state after the
    // frozen edit, so unfreezing renders the scene anew and does not bring back the red picture.
    rig.manager->unfreeze();
    EXPECT_EQ(frames.count(), 2) << "unfreeze commits at once";
    EXPECT_EQ(QColor(rig.manager->window()->current_frame().pixel(960, 540)), QColor(Qt::blue));
}

// With only the panel's preview on, a slide switch is rendered and committed
// at once, as it is for the courtroom.
TEST(ProjectorManager, APreviewOnlySwitchCommitsAtOnce)
{
    Rig rig;
    CaseDocument document;
    rig.manager->live_service()->set_document(&document);
    // The preview alone is enough to make the manager render; the assertion after it makes sure
    // that the courtroom output plays no part here.
    rig.manager->set_preview_active(true);
    ASSERT_FALSE(rig.manager->is_showing());
    QSignalSpy frames(rig.manager.get(), &ProjectorManager::frame_changed);
    // Switching to no slide at all still counts as a switch. The frame is counted right after the
    // call, with no event loop run, so a delayed commit would fail here.
    document.set_active_slide(nullptr);
    EXPECT_EQ(frames.count(), 1) << "the switch is in the preview before the call returns";
    EXPECT_FALSE(rig.manager->live_service()->is_pending());
}

// A frame needs three things to get through: the output on air, the video playing and no freeze.
// The steps change one of them at a time, and the subscription is checked apart from the frames
// because it follows only show and hide here.
TEST(ProjectorManager, VideoMirrorsOnlyWhilePlayingAndOnAir)
{
    Rig rig;
    FakeVideoSource source;
    rig.manager->attach_video_source(&source);
    ASSERT_NE(rig.manager->video_relay(), nullptr);
    EXPECT_TRUE(source.surfaces.isEmpty()) << "off air: not subscribed";
    rig.manager->show();
    ASSERT_EQ(source.surfaces.size(), 1);
    QSignalSpy video(rig.manager.get(), &ProjectorManager::video_frame);
    const QImage picture(QSize(640, 360), QImage::Format_ARGB32);
    // Frames are handed straight to the manager, so its own gate is tested without a decoder or
    // the relay. Only the number of signals matters, so the picture is never filled.
    rig.manager->submit_video_frame(picture);
    EXPECT_EQ(video.count(), 0) << "a paused, scrubbed video never reaches the courtroom";
    // Only the flag changes and no signal tells the manager, so the playing state must be read
    // when a frame arrives.
    source.playing = true;
    rig.manager->submit_video_frame(picture);
    EXPECT_EQ(video.count(), 1);
    rig.manager->freeze();
    rig.manager->submit_video_frame(picture);
    EXPECT_EQ(video.count(), 1) << "frozen: video frames are dropped";
    EXPECT_EQ(source.surfaces.size(), 1) << "freezing keeps the subscription";
    rig.manager->unfreeze();
    rig.manager->hide();
    EXPECT_TRUE(source.surfaces.isEmpty());
    // The source is declared after the rig and is destroyed before it, so the manager has to let
    // go of it here.
    rig.manager->detach_video_source();
}

// Sends the same position off air, paused and playing, and only the last gives a caption. The rest
// follows what the window holds when captions are switched off, the source is replaced and the
// output is hidden.
TEST(ProjectorManager, CaptionsFollowTheGatesAndAShowKeepsTheWindowsLastCaption)
{
    Rig rig;
    FakeVideoSource source;
    rig.manager->attach_video_source(&source);
    rig.manager->set_caption_source(transcript(QStringLiteral("a")), timing());
    QSignalSpy captions(rig.manager.get(), &ProjectorManager::caption_changed);
    emit source.position_global_changed(2100);
    EXPECT_EQ(captions.count(), 0) << "off air: no caption";
    rig.manager->show();
    emit source.position_global_changed(2100);
    EXPECT_EQ(captions.count(), 0) << "paused: no caption";
    source.playing = true;
    emit source.position_global_changed(2100);
    emit source.position_global_changed(2500);
    ASSERT_EQ(captions.count(), 1) << "two positions in one line: one caption";
    ProjectorWindow* window = rig.manager->window();
    ASSERT_EQ(window->caption().lines.size(), 2);
    EXPECT_EQ(window->caption().lines.last().text, QStringLiteral("a2"));
    EXPECT_EQ(window->caption().lines.first().speaker, QStringLiteral("A."));

    rig.manager->set_captions_enabled(false);
    EXPECT_TRUE(window->caption().is_empty()) << "switched off: the band goes";
    rig.manager->set_captions_enabled(true);
    EXPECT_EQ(window->caption().lines.last().text, QStringLiteral("a2")) << "and comes back";

    // Another transcript: the band keeps its words until the new one speaks.
    const int before_switch = int(captions.count());
    rig.manager->set_caption_source(transcript(QStringLiteral("b")), timing());
    EXPECT_EQ(captions.count(), before_switch) << "a new source alone changes no caption";
    EXPECT_EQ(window->caption().lines.last().text, QStringLiteral("a2"));
    emit source.position_global_changed(3100);
    EXPECT_EQ(window->caption().lines.last().text, QStringLiteral("b3"));

    // Hidden, the window is not told of a cleared source; shown again, the
    // same window keeps its last caption until the next caption change.
    rig.manager->hide();
    rig.manager->clear_caption_source();
    const int before_show = int(captions.count());
    rig.manager->show();
    EXPECT_EQ(rig.manager->window(), window);
    EXPECT_EQ(captions.count(), before_show) << "a show pushes no caption";
    ASSERT_FALSE(window->caption().is_empty());
    EXPECT_EQ(window->caption().lines.last().text, QStringLiteral("b3"));
    rig.manager->set_caption_source(transcript(QStringLiteral("c")), timing());
    emit source.position_global_changed(1100);
    EXPECT_EQ(window->caption().lines.last().text, QStringLiteral("c1")) << "the next caption replaces it";
    rig.manager->detach_video_source();
}

// Drives the caption logic alone, with no manager and none of its gates. The running signal count
// tells which calls change the caption and which leave it as it was.
TEST(CaptionSync, SourceLineCountAndClear)
{
    CaptionSync sync;
    QSignalSpy spy(&sync, &CaptionSync::caption_changed);
    sync.clear();
    EXPECT_EQ(spy.count(), 0) << "clearing an empty caption says nothing";
    sync.on_position(1500);
    EXPECT_EQ(spy.count(), 0) << "no source";
    const auto model = transcript(QStringLiteral("x"));
    const auto index = timing();
    sync.set_source(model, index);
    sync.on_position(500);
    EXPECT_EQ(spy.count(), 0) << "before the first sync point";
    sync.on_position(1500);
    ASSERT_EQ(spy.count(), 1);
    // The same model and index objects go in again, now with clip bounds from 0 to 99999. That is
    // not a change of transcript, and 1500 lies within the bounds.
    sync.set_source(model, index, 0, 99999);
    EXPECT_EQ(spy.count(), 1) << "the same source with clip bounds keeps the caption";
    EXPECT_FALSE(sync.current_state().is_empty());
    // A copy is kept so that the whole caption can be compared after the switch, not just its last
    // line.
    const CaptionState held = sync.current_state();
    sync.set_source(transcript(QStringLiteral("y")), timing());
    EXPECT_EQ(spy.count(), 1) << "another transcript keeps the caption until it yields a line";
    EXPECT_EQ(sync.current_state(), held);
    sync.on_position(500);
    EXPECT_EQ(spy.count(), 1) << "a position before its first sync point yields none";
    sync.on_position(1500);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(sync.current_state().lines.last().text, QStringLiteral("y1"));
    // The caption held at this point is still y1. Back on the first transcript, 1500 gives x1, so
    // the next position has a change to report.
    sync.set_source(model, index, 0, 99999);
    // Zero is raised to one, so a caption has room for at least the current line.
    sync.set_line_count(0);
    EXPECT_EQ(sync.line_count(), 1);
    sync.on_position(1500);
    EXPECT_EQ(spy.count(), 3) << "a new line count takes effect at the next position";
    EXPECT_EQ(sync.current_state().lines.size(), 1);
    // Unlike the clear at the start there is a caption to remove, so this one is announced, and
    // the signal carries the empty state.
    sync.clear();
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(spy.last().first().value<CaptionState>().is_empty());
}

TEST(ProjectorVideoRelay, ConvertsValidFramesOnly)
{
    QList<QImage> delivered;
    // The callback collects the images, and the sizes are checked right after each call, so the
    // relay has to convert and deliver before setVideoFrame returns.
    ProjectorVideoRelay relay([&](const QImage& image) { delivered.append(image); });
    relay.setVideoFrame(QVideoFrame());
    EXPECT_TRUE(delivered.isEmpty()) << "an invalid frame delivers nothing";

    // On a little-endian machine Format_RGB32 lies in memory as blue, green, red and a filler
    // byte, the layout of BGRX8888. The pixels can therefore be copied without conversion.
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    QVideoFrameFormat format(picture.size(), QVideoFrameFormat::Format_BGRX8888);
    QVideoFrame frame(format);
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // The copy goes row by row because the frame may pad its rows: a row holds 64 * 4 = 256 bytes
    // of pixels, but bytesPerLine may be larger.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), picture.constScanLine(y), size_t(picture.width()) * 4);
    // The write mapping must end before the frame is handed over, so that the relay can map it for
    // reading.
    frame.unmap();
    relay.setVideoFrame(frame);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered.first().size(), picture.size());
    const QColor seen(delivered.first().pixel(5, 5));
    // A margin of 2 allows for rounding in the conversion of the frame.
    EXPECT_NEAR(seen.green(), 200, 2);
    ASSERT_NE(relay.videoSink(), nullptr);
    relay.videoSink()->setVideoFrame(frame);
    EXPECT_EQ(delivered.size(), 2) << "frames set on the relay's own sink arrive too";
    // A decoder finds a surface's sink through this interface; without it
    // the relay was subscribed and never fed, and the courtroom stood still.
    auto* surface = qobject_cast<VideoSinkProvider*>(&relay);
    ASSERT_NE(surface, nullptr) << "a decoder can feed the relay";
    EXPECT_EQ(surface->video_sink(), relay.videoSink()) << "the sink whose frames it converts";
}

TEST(CaptionSettings, StoredValuesOfAnyTypeRead)
{
    // Each getter is wrapped to return a QVariant, so one table can hold settings that read as
    // numbers, flags and texts.
    struct Case
    {
        const char* key;
        QVariant stored;
        std::function<QVariant()> read;
        QVariant expected;
    };
    const auto enabled = [] { return QVariant(caption_settings::get_enabled()); };
    const auto lines = [] { return QVariant(caption_settings::get_line_count()); };
    const auto layout = [] { return QVariant(caption_settings::get_layout()); };
    const auto band = [] { return QVariant(caption_settings::get_band_pct()); };
    const auto font = [] { return QVariant(caption_settings::get_font_pct()); };
    // Numbers out of range go to the nearest limit: 7 lines become 4, 0 become 1, and a band of 5
    // or 99 becomes 12 or 40. Values that cannot be read as a number give the default, while the
    // text "150" is read as 150. An unknown word for the switch reads as off, although its default
    // is on.
    const std::vector<Case> cases{
        {"captions/line_count", 7, lines, 4},
        {"captions/line_count", "three", lines, 3},
        {"captions/line_count", 0, lines, 1},
        {"captions/layout", "sideways", layout, "bottom"},
        {"captions/layout", "centered", layout, "centered"},
        {"captions/enabled", "YES", enabled, true},
        {"captions/enabled", "maybe", enabled, false},
        {"captions/enabled", "0", enabled, false},
        {"captions/band_pct", 5, band, 12},
        {"captions/band_pct", 99, band, 40},
        {"captions/font_pct", "150", font, 150},
        {"captions/font_pct", QVariantList{1, 2}, font, 100},
    };
    for (const Case& c : cases) {
        caption_settings::set_value(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored.toString().toStdString();
    }
    caption_settings::set_value(QStringLiteral("captions/band_color"), QStringLiteral("not a colour"));
    caption_settings::set_value(QStringLiteral("captions/current_color"), QStringLiteral("#102030"));
    caption_settings::set_value(QStringLiteral("captions/band_pct"), 30);
    // The style is put together from several stored keys, and one bad value must not spoil the
    // others. The band's 30 percent becomes the fraction 0.30.
    const CaptionStyle style = caption_settings::current_style();
    EXPECT_EQ(style.band_color, DEFAULT_CAPTION_STYLE.band_color) << "an unreadable colour keeps its default";
    EXPECT_EQ(style.current_color, QColor(0x10, 0x20, 0x30));
    EXPECT_DOUBLE_EQ(style.band_fraction, 0.30);

    caption_settings::restore_defaults();
    EXPECT_TRUE(caption_settings::get_enabled());
    EXPECT_EQ(caption_settings::get_line_count(), 3);
    EXPECT_EQ(caption_settings::get_band_pct(), 22);

    // The manager applies them; a stored switch-off reaches the captions.
    caption_settings::set_value(QStringLiteral("captions/enabled"), false);
    caption_settings::set_value(QStringLiteral("captions/line_count"), 2);
    // An empty screen list is enough, because the settings are applied without a show.
    ProjectorManager manager(ProjectorManager::Options{40, 20, new FakeScreens({})});
    manager.apply_caption_settings();
    EXPECT_FALSE(manager.captions_enabled());
    EXPECT_EQ(manager.caption_sync()->line_count(), 2);
    // The stored values outlive this test, so they are reset; otherwise a later test could start
    // with captions switched off.
    caption_settings::restore_defaults();
}

TEST(ProjectorManager, ShutdownStopsOnlyTheRunningCrossfade)
{
    Rig rig;
    rig.manager->show();
    // A QPointer turns null when the window is destroyed, so the checks below can tell a living
    // window from a deleted one.
    QPointer<ProjectorWindow> window = rig.manager->window();
    ASSERT_TRUE(window);
    WAIT_TRUE(window->isVisible());
    QSignalSpy visibility(rig.manager.get(), &ProjectorManager::visibility_changed);
    // A second committed frame fades in over the first.
    rig.scene.addRect(0, 0, 1920, 1080, Qt::NoPen, QColor(200, 0, 0));
    // The refresh commits at once, so the fade has only just begun when it is checked. Waiting
    // here could let it finish and leave shutdown nothing to stop.
    rig.manager->refresh_now();
    ASSERT_TRUE(window->fader()->is_fading());

    rig.manager->shutdown();
    // Carries out any deletion that shutdown may have put off with deleteLater; without this a
    // window about to go would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window) << "the window lives on until its manager goes";
    EXPECT_FALSE(window->fader()->is_fading()) << "the crossfade stops";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(rig.manager->is_showing()) << "the broadcast stands as it is";
    EXPECT_EQ(visibility.count(), 0);

    rig.manager.reset();
    EXPECT_FALSE(window) << "the window goes with its manager";
}

TEST(ProjectorManager, AShowingProjectorKeepsNoProgramRunning)
{
    Rig rig;
    QWidget main_window;
    main_window.show();
    rig.manager->show();
    // The courtroom window must really be up before the main window closes, or the test would
    // prove nothing about it.
    WAIT_TRUE(rig.manager->window()->isVisible());
    // Closing the last ordinary window ends the event loop even with the
    // courtroom window up; a timeout ends it otherwise.
    bool timed_out = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timed_out = true;
        QCoreApplication::quit();
    });
    guard.start(5000);
    // The close is queued to run inside exec(). Closed before the loop started, the window's
    // request to quit would be lost and the loop would run on to the timeout.
    QTimer::singleShot(0, &main_window, [&] { main_window.close(); });
    QCoreApplication::exec();
    guard.stop();
    EXPECT_FALSE(timed_out) << "the courtroom window kept the program running";
}
