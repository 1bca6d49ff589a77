// Videos through the real main window: a file dropped on the canvas becomes
// a video object on the current slide, stored in the case file (read through
// a second connection), and plays when selected and Space is pressed.
#include "lavfi_clip.h"
#include "load_file_support.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_manager.h"
#include "core/video/video_memory_manager.h"
#include "core/video/video_service.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsVideoItem>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// Two seconds of red, then two of green, with sound: 320 x 180 MP4.
QString make_mp4(const QString& path)
{
    // Inputs 0 and 1 are the colours and input 2 is the tone; concat joins the two pictures into
    // [v]. The join lies at 2000 ms, so a position of 2400 ms is 400 ms into the green. At 25
    // frames a second, -g 25 asks for a keyframe at least once a second. Callers take an empty
    // result to mean that no clip was made.
    return lavfi_clip::make(path,
                            {"color=c=red:s=320x180:r=25:d=2", "color=c=green:s=320x180:r=25:d=2", "sine=f=440:d=4"},
                            {"-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p[v]", "-map", "[v]", "-map",
                             "2:a", "-c:v", "libx264", "-g", "25", "-c:a", "aac"});
}

// A deposition package: transcript, load file, red then green files of 2 s.
QString make_package(const QString& root)
{
    // mkpath makes the missing parents too, so root itself need not exist beforehand.
    QDir(root).mkpath("media");
    for (const auto& [name, colour] : {std::pair{"1.mp4", "red"}, std::pair{"2.mp4", "green"}}) {
        // If either clip fails, the whole package fails: the empty string stops the test at its
        // ASSERT instead of dropping half a deposition.
        if (lavfi_clip::make(root + "/media/" + name, {QStringLiteral("color=c=%1:s=320x180:r=25:d=2").arg(colour)},
                             {"-c:v", "libx264", "-g", "10", "-pix_fmt", "yuv420p"})
                .isEmpty())
            return {};
    }
    QFile transcript(root + "/Morrow ASCII.txt");
    transcript.open(QIODevice::WriteOnly);
    transcript.write("1 Q. Good morning.\n");
    // The load file names its videos relative to its own folder, with backslashes. The offsets run
    // on from file to file: 1.mp4 covers 0 to 2 seconds and 2.mp4 covers 2 to 4, so 2400 ms on the
    // joined timeline is 400 ms into the green file.
    if (!load_file::write_sbf(root + "/depo.sbf",
                              "<svi><video id=\"1\" file=\"media\\1.mp4\" startoffset=\"0\" endoffset=\"2\"/>"
                              "<video id=\"2\" file=\"media\\2.mp4\" startoffset=\"2\" endoffset=\"4\"/></svi>"))
        return {};
    return root;
}

// The colour the user sees at the middle of the object.
QRgb shown_at_centre(GlobalStageCanvas* view, const VideoControllerItem* video)
{
    // The grab is in device pixels while the centre is in logical ones, hence the scaling: at a
    // ratio of 2, centre (100, 50) is read at (200, 100). The object's centre has to be inside the
    // viewport, so callers centre the view on the object first.
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint centre = view_rect_of(view, video).center();
    return shot.pixel(centre * shot.devicePixelRatio());
}

// Encoding and colour conversion shift the values a little, so each channel may be off by up to
// 69. For 255, 0, 0 that takes red above 185 with green and blue below 70; the clip's green, 0,
// 128, 0, fails on the red channel, so the two halves cannot be confused.
bool is_colour(QRgb got, int r, int g, int b)
{
    return std::abs(qRed(got) - r) < 70 && std::abs(qGreen(got) - g) < 70 && std::abs(qBlue(got) - b) < 70;
}

// The object's video settings lie under "video" in the row's metadata JSON. Missing or unreadable
// JSON gives an empty map, whose values read as empty strings, so a polling wait simply tries
// again.
QVariantMap video_section(const QVariantMap& row)
{
    const QJsonObject meta = QJsonDocument::fromJson(row.value("metadata_json").toString().toUtf8()).object();
    return meta.value("video").toObject().toVariantMap();
}

} // namespace

// One case is followed all the way: drop, storage, playback over the colour change, a switch to
// another case and the return. The object id and source id noted after the drop are what the
// reopened object is compared with at the end.
TEST(VideoJourney, DroppedVideoLandsOnTheSlideStoredAndPlays)
{
    // Declared before the session, so it is destroyed after it: the dropped file stays on disk for
    // as long as the window exists.
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("deposition day 1.mp4"));
    ASSERT_FALSE(mp4.isEmpty()) << "ffmpeg made the clip";

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar v. Dunmore")));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);

    // Drop the file from outside on the canvas, off centre.
    const QRect port = view->viewport()->rect();
    // The drop point is chosen in the viewport and mapped to the window, since the drop is sent to
    // the window: in a 1200 x 900 viewport it is (300, 300) before mapping.
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(port.width() / 4, port.height() / 3)), {mp4}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }))
        << "a video object is placed";
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    const QString id = video->object_id();
    // The 320 x 180 clip is placed at twice its pixel size. Mapping the rect to the scene counts
    // any scaling of the item as well.
    EXPECT_EQ(video->mapRectToScene(video->rect()).size(), QSizeF(640, 360));

    // Stored: the object with its source, the source row, the copy in Videos
    // (made in the background; the object follows it there).
    ASSERT_TRUE(wait_for([&] {
        // The row is read anew on each poll, because the source id and the path may arrive at
        // different times. The row test comes first, as the object may not be stored yet, and the
        // folders are compared in absolute form so that spelling makes no difference.
        const auto row = file.object(id);
        return row && !video_section(*row).value("source_id").toString().isEmpty() &&
            QFileInfo(video_section(*row).value("video_path").toString()).absolutePath() ==
            QFileInfo(QFileInfo(project).absolutePath() + "/Videos").absoluteFilePath();
    })) << "the object and its video section are in the case file";
    // Read again after the wait, so that the checks below see the path of the finished copy. The
    // wait has shown that the row exists, which the dereference relies on.
    const QVariantMap row = *file.object(id);
    EXPECT_EQ(row.value("object_type").toString(), QStringLiteral("Video"));
    EXPECT_FALSE(row.value("slide_id").toString().isEmpty()) << "on the current slide";
    const QString source_id = video_section(row).value("source_id").toString();
    // Exactly one row: a single drop must not register its source twice.
    EXPECT_EQ(file.count("video_sources", QStringLiteral("source_id = '%1'").arg(source_id)), 1);
    const QString copy = video_section(row).value("video_path").toString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(),
              QFileInfo(QFileInfo(project).absolutePath() + "/Videos").absoluteFilePath());
    EXPECT_TRUE(QFileInfo(copy).isFile()) << "the video was copied into the case's Videos folder";

    // Select it: its first frame (red) shows; Space plays across into the
    // green half, Space again pauses there.
    view->centerOn(video);
    // Let the scroll settle before the click point is worked out from where the object now lies in
    // the view.
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return video->live_surface()->isVisible(); })) << "the bound object shows frames";
    EXPECT_TRUE(wait_for([&] { return is_colour(shown_at_centre(view, video), 255, 0, 0); }))
        << "the first frame is on screen";
    // Space has to reach the canvas, so the focus is put there before the key is sent.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Space);
    ASSERT_TRUE(wait_for([&] { return context().video_manager->is_playing(); })) << "Space plays";
    // Positions are in milliseconds. 2400 is 400 past the colour change, which allows for a frame
    // that reaches the screen late, and leaves 1600 before the end of the clip in which to pause.
    ASSERT_TRUE(wait_for([&] { return context().video_manager->position_global() >= 2400; }));
    key(w, Qt::Key_Space);
    // The colour is read once playback has stopped, so the frame under test no longer changes.
    ASSERT_TRUE(wait_for([&] { return !context().video_manager->is_playing(); })) << "Space pauses";
    EXPECT_TRUE(wait_for([&] { return is_colour(shown_at_centre(view, video), 0, 128, 0); }))
        << "the frame on screen is from the green half";
    EXPECT_TRUE(file.object(id).has_value()) << "playing wrote nothing away";

    // Another case, then back through the recent list: the object is back,
    // bound to its source, and shows its frames again when selected.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    // The lookup goes through the session on each poll, so it searches the view of the case now
    // open.
    EXPECT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) == nullptr; }))
        << "the other case shows only its own";
    EXPECT_TRUE(context().video_manager->memory().live_sources().isEmpty()) << "opening a case ends every decoder";
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    // The recent list shows the case without the full stop it was typed with: "Cedar v. Dunmore"
    // is looked for as "Cedar v Dunmore".
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Cedar v Dunmore")); }));
    ASSERT_TRUE(wait_for([&] {
        return w->is_canvas_surface_visible() && first_object_of<VideoControllerItem>(s.view()) != nullptr;
    })) << "the video object is back";
    // The earlier pointer belonged to the object of the case that was closed, so the object is
    // looked up again before it is used; id and source_id are strings and outlast it.
    video = first_object_of<VideoControllerItem>(s.view());
    EXPECT_EQ(video->object_id(), id);
    EXPECT_EQ(video->source_id(), source_id);
    view = s.view();
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return video->live_surface()->isVisible(); })) << "bound again after the reopen";
    // Red, not the green on which it was paused: the reopened object starts from its first frame
    // again.
    EXPECT_TRUE(wait_for([&] { return is_colour(shown_at_centre(view, video), 255, 0, 0); }));
}

// The file has the right suffix but plain text inside, so it can be told from a video only by its
// content. The refusal must leave no trace, neither on the canvas nor in the object and source
// tables.
TEST(VideoJourney, AFileThatIsNotAVideoIsRefusedAndNothingIsPlaced)
{
    QTemporaryDir files;
    QFile fake(files.filePath("not really.mp4"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("this is a text file wearing a video name");
    fake.close();

    StartedCase started(QStringLiteral("Elm v. Fairweather"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // Counted before the drop and compared afterwards, so the test does not depend on a new case
    // starting without objects.
    const int before = file.count("canvas_objects");
    ASSERT_TRUE(drop_on_canvas(w, view, {fake.fileName()}));
    // Nothing is to appear: wait for the refusal notice instead.
    EXPECT_TRUE(wait_for([&] {
        // The text is read as a property, so the notice is found whatever widget class shows it; a
        // widget without that property gives an empty string and is passed over.
        for (QWidget* label : w->findChildren<QWidget*>())
            if (label->isVisible() && label->property("text").toString().contains("Failed to import: not really.mp4"))
                return true;
        return false;
    })) << "the refusal names the file";
    // Checked after the notice has appeared. Straight after the drop, an empty canvas would prove
    // nothing, as the import might still be running.
    EXPECT_EQ(first_object_of<VideoControllerItem>(view), nullptr);
    EXPECT_EQ(file.count("canvas_objects"), before);
    EXPECT_EQ(file.count("video_sources"), 0);
}

// Two files have to behave as one video here: a single object, a single source row that points to
// the load file, and one timeline running from the red file into the green one.
TEST(VideoJourney, DroppedDepositionFolderPlaysAcrossItsFiles)
{
    QTemporaryDir files;
    const QString package = make_package(files.filePath("Morrow Depo"));
    ASSERT_FALSE(package.isEmpty());

    StartedCase started(QStringLiteral("Hazel v. Ingram"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {package}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(s.view()) != nullptr; }))
        << "the deposition is placed";
    view = s.view();
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    // QString::arg leaves the doubled percent sign as it is, and in LIKE two wildcards in a row
    // match the same as one: a path that ends in depo.sbf.
    EXPECT_EQ(file.count("video_sources",
                         QStringLiteral("source_id = '%1' AND sbf_path LIKE '%%depo.sbf'").arg(video->source_id())),
              1);
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return is_colour(shown_at_centre(view, video), 255, 0, 0); })) << "the first file";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Space);
    // The position counts across both files. The first ends at 2000 ms, so 2400 can be reached
    // only when playback has gone on into the second.
    ASSERT_TRUE(wait_for([&] { return context().video_manager->position_global() >= 2400; }))
        << "playback crosses into the second file";
    key(w, Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return is_colour(shown_at_centre(view, video), 0, 128, 0); }));
}

// The start screen is showing when the drop arrives, so the app has to bring up the canvas as well
// as place the video.
TEST(VideoJourney, VideoDroppedOnTheStartScreensBlankStageIsPlacedOnAFreshSlide)
{
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("site walk.mp4"));
    ASSERT_FALSE(mp4.isEmpty());

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Juniper v. Kestrel")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    ASSERT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); }));
    // The start screen's drop area is found by the words it shows, and hidden widgets with the
    // same words are left out.
    QWidget* drag_here = nullptr;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisible() && c->property("text").toString() == QStringLiteral("Drag Files Here"))
            drag_here = c;
    ASSERT_NE(drag_here, nullptr);
    ASSERT_TRUE(
        drop_files_on_label(w, drag_here->mapTo(w, drag_here->rect().center()), QStringLiteral("Blank Stage"), {mp4}));
    ASSERT_TRUE(wait_for(
        [&] { return w->is_canvas_surface_visible() && first_object_of<VideoControllerItem>(s.view()) != nullptr; },
        30000))
        << "the video is placed on the canvas";
    VideoControllerItem* video = first_object_of<VideoControllerItem>(s.view());
    EXPECT_EQ(video->mapRectToScene(video->rect()).size(), QSizeF(640, 360));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    EXPECT_TRUE(wait_for([&] {
        return QFileInfo::exists(QFileInfo(project).absolutePath() + "/Videos/site walk.mp4");
    })) << "filed into the case's Videos folder";
    CaseFile file(project);
    EXPECT_TRUE(wait_for([&] { return file.count("video_sources") == 1; })) << "one source row";
    // The poster may come later than the object, so it is waited for rather than read at once.
    EXPECT_TRUE(wait_for([&] { return !video->poster().isNull(); })) << "the first frame is its poster";
    // Both rects are in scene coordinates, so zoom and scrolling play no part in the comparison;
    // the 2 units allow for rounding.
    const QRectF on_stage = video->mapRectToScene(video->rect());
    const QRectF stage = s.view()->scene()->sceneRect();
    EXPECT_NEAR(on_stage.center().x(), stage.center().x(), 2.0) << "centred";
}

// Selection Properties names the file a selected video plays and where it
// lies; a typed path that names no file changes nothing, another file is
// played from where it is and merged into the case on request; auto-play
// and the transcript link are kept in the case file.
TEST(VideoJourney, InspectorRepointsMergesAndLinksTheSelectedVideo)
{
    // The clips and the transcript lie outside the case folder. That is what makes the difference
    // between a file played from where it is and one merged into the case visible in the stored
    // path.
    QTemporaryDir files;
    const QString mp4 = make_mp4(files.filePath("deposition day 1.mp4"));
    const QString other = make_mp4(files.filePath("day 2 outside.mp4"));
    ASSERT_FALSE(mp4.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    QFile transcript(files.filePath("Morrow ASCII.txt"));
    ASSERT_TRUE(transcript.open(QIODevice::WriteOnly));
    transcript.write("00001\n  1   Q.   Good morning.\n  2   A.   Morning.\n");
    transcript.close();

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar v. Dunmore")));
    const QString project = s.project();
    CaseFile file(project);
    // Built in the same absolute form as the paths it is compared with below, since those
    // comparisons are between plain strings.
    const QString videos = QFileInfo(QFileInfo(project).absolutePath() + "/Videos").absoluteFilePath();
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {mp4}));
    ASSERT_TRUE(wait_for([&] { return first_object_of<VideoControllerItem>(view) != nullptr; }));
    VideoControllerItem* video = first_object_of<VideoControllerItem>(view);
    const QString id = video->object_id();
    // The background copy changes the stored path. Without this wait the panel could still show
    // the outside file, and the checks on its badge and merge button would depend on timing.
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(id);
        return row && QFileInfo(video_section(*row).value("video_path").toString()).absolutePath() == videos;
    })) << "the copy in the case's Videos folder, made in the background";

    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    view->centerOn(video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, video).center());
    InspectorVideoSection* rows = w->parts().selection_properties->video_rows();
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); })) << "a selected video shows its rows";
    EXPECT_EQ(QFileInfo(rows->path_box()->text()).absolutePath(), videos);
    EXPECT_EQ(rows->location_badge()->text(), QStringLiteral("In project"));
    EXPECT_FALSE(rows->merge_button()->isEnabled()) << "a file already in the case is not merged";

    // Types as a user would: the old path is selected with Ctrl+A so that the text replaces it,
    // and Return commits it. The keys go to whichever widget has the focus, so the window is made
    // active and the box focused first.
    auto type_path = [&](const QString& text) {
        QApplication::setActiveWindow(w);
        click(rows->path_box());
        rows->path_box()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        key(w, Qt::Key_Return);
    };
    // The stored path is the yardstick for both refusals. The case file is read rather than the
    // box, which may hold what was just typed.
    const QString before = video_section(*file.object(id)).value("video_path").toString();
    type_path(files.filePath("no such day.mp4"));
    EXPECT_EQ(video_section(*file.object(id)).value("video_path").toString(), before) << "no file, no change";
    type_path(QStringLiteral("http://example.invalid/day.mp4"));
    EXPECT_EQ(video_section(*file.object(id)).value("video_path").toString(), before) << "a URL never passes";

    type_path(other);
    // Equal to the typed path in full, so the object points to the outside file itself and not to
    // a copy of it.
    ASSERT_TRUE(wait_for([&] { return video_section(*file.object(id)).value("video_path").toString() == other; }))
        << "the object plays the other file where it is";
    EXPECT_EQ(rows->location_badge()->text(), QStringLiteral("Native location"));
    ASSERT_TRUE(rows->merge_button()->isEnabled());
    // What the button says as it is pressed: a small copy may be done
    // before the next turn of the event loop, and then it says so.
    QTest::mouseClick(rows->merge_button(), Qt::LeftButton);
    EXPECT_EQ(rows->merge_button()->text(), QStringLiteral("Merging…"));
    EXPECT_FALSE(rows->merge_button()->isEnabled());
    // Folder and name are both checked: the first clip already lies in Videos, so the folder alone
    // would not show that the second one was merged.
    ASSERT_TRUE(wait_for([&] {
        const QString now = video_section(*file.object(id)).value("video_path").toString();
        return QFileInfo(now).absolutePath() == videos && QFileInfo(now).fileName() == "day 2 outside.mp4";
    })) << "merged: the copy in the case's Videos folder";
    EXPECT_TRUE(QFileInfo::exists(other)) << "the outside file stays where it was";

    click(rows->autoplay_box());
    ASSERT_TRUE(wait_for([&] { return video_section(*file.object(id)).value("autoplay").toBool(); }))
        << "auto-play is stored with the object";

    // Link through the section's file choice (answered here), then unlink.
    const QString source = video->source_id();
    // The callback stands in for the file dialog, which would otherwise wait for a user. It also
    // checks the title and filter the section asks for, then answers with the transcript's path.
    rows->set_file_chooser([&](QWidget*, const QString& title, const QString& filter) {
        EXPECT_EQ(title, QStringLiteral("Link transcript"));
        EXPECT_TRUE(filter.contains(QStringLiteral("*.txt"))) << filter.toStdString();
        return transcript.fileName();
    });
    ASSERT_TRUE(rows->link_button()->isEnabled());
    EXPECT_FALSE(rows->unlink_button()->isEnabled());
    click(rows->link_button());
    // The second of the two paths is the transcript's; it is empty while nothing is linked.
    ASSERT_TRUE(wait_for([&] { return !context().video_service->source_paths(source).second.isEmpty(); }))
        << "the transcript is linked to the video's source";
    // A click near the corner, away from the centred video, drops the selection, and the next
    // click selects the video again, so its rows are filled afresh with the link in place.
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, video).center());
    ASSERT_TRUE(wait_for([&] { return rows->transcript_label()->text().contains(QStringLiteral("Morrow")); }))
        << rows->transcript_label()->text().toStdString();
    ASSERT_TRUE(rows->unlink_button()->isEnabled());
    click(rows->unlink_button());
    // Read without a wait: unlinking has to show in the label, and in the service below, as soon
    // as the click has been handled.
    EXPECT_EQ(rows->transcript_label()->text(), QStringLiteral("None"));
    EXPECT_TRUE(context().video_service->source_paths(source).second.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(transcript.fileName())) << "the transcript file itself is kept";
}
