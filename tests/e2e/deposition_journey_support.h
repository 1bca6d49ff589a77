/*
 * Generates a small deposition package with ffmpeg, brings it into a new case through the window
 * as a user would, and waits until the Video Editor shows it. A journey passes a fresh Bound to
 * bind_deposition, which runs the steps in order and fills in the pointers and ids for later use.
 * make_package supplies the media, transcript and index, whose timing follows from the two line
 * constants. A step that fails records its number as a test failure and returns false, leaving
 * Bound partly filled.
 */
#pragma once

// The deposition journeys' starting point: two 10 s files with a linked
// transcript (pages of 12 lines, one line every 0.8 s) and two designations,
// dropped on the canvas and selected so the Video Editor binds them.

#include "load_file_support.h"
#include "video_journey_support.h"

#include "core/runtime/app_context.h"
#include "core/services/designation/designation_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace depo_journey {

using namespace user;
using namespace video_editor;
using video_journey::editor_page;
using video_journey::marquee_span;
using video_journey::video_on;

// The transcript text and the index both loop to this number, which keeps their page and line
// numbers matched.
constexpr int LINES_PER_PAGE = 12;
constexpr int LINE_MS = 800;

// Ten seconds of colour with a tone, 160 x 90.
inline bool make_segment(const QString& path, const char* colour, int seconds, int tone)
{
    QProcess ff;
    // Arguments go as a list with no shell between, so a path with spaces such as "Morrow Depo"
    // needs no quoting. At 10 frames a second, "-g 10" puts a keyframe at least once a second.
    ff.start("ffmpeg",
             {"-v",
              "error",
              "-y",
              "-f",
              "lavfi",
              "-i",
              QStringLiteral("color=c=%1:s=160x90:r=10:d=%2").arg(colour).arg(seconds),
              "-f",
              "lavfi",
              "-i",
              QStringLiteral("sine=f=%1:d=%2").arg(tone).arg(seconds),
              "-c:v",
              "libx264",
              "-preset",
              "ultrafast",
              "-g",
              "10",
              "-pix_fmt",
              "yuv420p",
              "-c:a",
              "aac",
              "-shortest",
              path});
    // False also when ffmpeg cannot be started or runs longer than two minutes.
    return ff.waitForFinished(120000) && ff.exitCode() == 0;
}

inline QString line_text(int page, int line)
{
    return QStringLiteral("Q. Question %1 of page %2.").arg(line).arg(page);
}

// Two files of 10 s; pages of 12 lines, one line every 0.8 s from 0, so
// page 2 starts at 9.6 s and its 2:2 is spoken at 10.4 s, in the second file.
inline QString make_package(const QString& root)
{
    // ffmpeg does not create folders, so this one must exist before the segments are written.
    QDir(root).mkpath("media");
    if (!make_segment(root + "/media/1.mp4", "red", 10, 440) || !make_segment(root + "/media/2.mp4", "blue", 10, 660))
        return {};
    QByteArray text;
    for (int page = 1; page <= 2; ++page) {
        text += QByteArray("0000") + QByteArray::number(page) + "\n";
        for (int l = 1; l <= LINES_PER_PAGE; ++l)
            text += "  " + QByteArray::number(l) + "   " + line_text(page, l).toUtf8() + "\n";
    }
    QFile transcript(root + "/Morrow ASCII.txt");
    if (!transcript.open(QIODevice::WriteOnly))
        return {};
    transcript.write(text);
    transcript.close();
    QByteArray svi = "<svi><video id=\"1\" file=\"media\\1.mp4\" startoffset=\"0\" endoffset=\"10\"/>"
                     "<video id=\"2\" file=\"media\\2.mp4\" startoffset=\"10\" endoffset=\"20\"/>";
    // `n` runs on across pages, which keeps the times rising: 1:12 is n = 11 at 8.8 s, and the
    // last line, 2:12, is n = 23 at 18.4 s, inside the 20 s of media.
    int n = 0;
    for (int page = 1; page <= 2; ++page)
        for (int l = 1; l <= LINES_PER_PAGE; ++l, ++n)
            svi += load_file::line(page, l, n * LINE_MS / 1000.0);
    svi += "</svi>";
    if (!load_file::write_sbf(root + "/depo.sbf", svi))
        return {};
    return root;
}

// `w` is borrowed from the session and must not be used after it is gone; the other raw pointers
// are not deleted here either.
struct Bound
{
    // Declared before the session so that it is destroyed after it: the package folder outlives
    // the window that has its files open.
    QTemporaryDir files;
    std::unique_ptr<Session> session;
    AppMainWindow* w = nullptr;
    QString project;
    QString source;
    VideoControllerItem* video = nullptr;
    VideoPage* page = nullptr;
    VideoTimelineWidget* timeline = nullptr;
    QString first_id;
    QString second_id;
};

// The journey's starting point: the deposition dropped on the canvas, two
// designations filed, the video selected.
inline bool step_failed(int step)
{
    // ADD_FAILURE lets the function go on and return a value, which the fatal gtest macros do not
    // allow outside void functions.
    ADD_FAILURE() << "binding the deposition failed at step " << step;
    return false;
}

// Expects a default-constructed Bound. On false, members belonging to later steps are still null
// or empty.
inline bool bind_deposition(Bound& b)
{
    const QString package = make_package(b.files.filePath("Morrow Depo"));
    if (package.isEmpty())
        return step_failed(1);
    b.session = std::make_unique<Session>();
    b.w = b.session->window.get();
    if (!b.w || !create_case(b.w, QStringLiteral("Morrow v. Harbor")))
        return step_failed(2);
    b.project = b.session->project();
    GlobalStageCanvas* view = b.session->view();
    if (!drop_on_canvas(b.w, view, {package}))
        return step_failed(3);
    // The view is asked for again on each poll and once more afterwards, so nothing relies on the
    // pointer taken before the drop.
    if (!wait_for([&] { return video_on(b.session->view()) != nullptr; }, 30000))
        return step_failed(4);
    view = b.session->view();
    b.video = video_on(view);
    b.source = b.video->source_id();
    DesignationService* designations = context().designation_service;
    if (!designations)
        return step_failed(5);
    // The first runs from 1:3 (1.6 s) to 1:8 (5.6 s), wholly in the first file. The second starts
    // at 2:1 (9.6 s) and its last line, 2:9, at 16.0 s, so it crosses the join between the files
    // at 10 s.
    const auto first = designations->create_affirmative(b.source, 1, 3, 1, 8, {.party = "PLAINTIFF"});
    const auto second = designations->create_affirmative(b.source, 2, 1, 2, 9, {.party = "DEFENDANT"});
    if (!first || !second)
        return step_failed(6);
    b.first_id = *first;
    b.second_id = *second;
    // Scrolling moves the item within the viewport, so it has to come before view_rect_of works
    // out where to click.
    view->centerOn(b.video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, b.video).center());
    b.page = editor_page(b.w);
    if (!b.page)
        return step_failed(7);
    b.timeline = b.page->timeline();
    // Binding, visibility and the timeline's source are waited for separately, so the step number
    // tells which one did not arrive.
    if (!wait_for([&] { return b.page->bound_item() == b.video; }))
        return step_failed(97);
    if (!wait_for([&] { return b.page->isVisible(); }))
        return step_failed(98);
    return wait_for([&] { return b.timeline->bound_source() == b.source; }) || step_failed(99);
}

} // namespace depo_journey
