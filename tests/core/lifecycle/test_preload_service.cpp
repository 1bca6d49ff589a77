/*
 * Drives PreloadService unit by unit and checks its queue, its progress reports and its stopping.
 * Submitting a document queues a structure unit, pumping that unit may queue pages according to
 * the band, and each finished unit moves the progress of the document's task. Progress travels
 * through the TaskRegistry, so the tests call flush_now before they read it. The early tests use
 * verbs that record instead of rendering; the last two use real video verbs and a real PDF stack
 * to show that the work ends up in the filmstrip service and the render cache.
 */
#include "core/lifecycle/preload_service.h"
#include "core/lifecycle/video_preload_verbs.h"
#include "core/video/filmstrip_service.h"
#include "core/registries/task_registry.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_stack.h"
#include "plain_text_pdf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each document id doubles as its path; page counts come from `pages`.
struct Pump
{
    // The verbs and the progress slot capture this, so a Pump has to stay where it was built and
    // must not be copied or moved.
    explicit Pump(QHash<QString, int> page_counts = {})
        : pages(std::move(page_counts)),
          service(nullptr,
                  PreloadService::Verbs{[this](const QString& path, int page) {
                                            // Recorded before the throw, so a failed render is in
                                            // the list too and its size can be compared with the
                                            // service's failure count.
                                            rendered.append(qMakePair(path, page));
                                            if (failing.contains(path))
                                                throw std::runtime_error("render failed");
                                            return true;
                                        },
                                        [this](const QString& path, std::optional<int> known) -> std::optional<int> {
                                            ++resolves;
                                            // A length given at submission wins over the table. A
                                            // path in neither has no known length.
                                            if (known)
                                                return known;
                                            if (!pages.contains(path))
                                                return std::nullopt;
                                            return pages.value(path);
                                        },
                                        {},
                                        {}},
                  &tasks)
    {
        QObject::connect(&tasks, &TaskRegistry::task_progress_updated, &tasks,
                         [this](const QString& id, double value, const QString&) { progress[id] = value; });
    }

    void drain()
    {
        // pump_once returns false when the queue is empty and also while a busy check holds it
        // back, so the loop ends in both cases.
        while (service.pump_once()) {
        }
        tasks.flush_now();
    }

    QHash<QString, int> pages;
    QSet<QString> failing;
    QList<QPair<QString, int>> rendered;
    int resolves = 0;
    // Declared before service, which is given its address and so has to be built after it and
    // destroyed before it.
    TaskRegistry tasks;
    PreloadService service;
    QHash<QString, double> progress;
};

} // namespace

TEST(PreloadService, FocusedDocumentExpandsItsPageWindowOnceTheStructureIsKnown)
{
    Pump p({{"/c/a.pdf", 40}});
    // The length is not given, so only the structure unit can be queued yet.
    EXPECT_EQ(p.service.submit_document("/c/a.pdf", QStringLiteral("/c/a.pdf"), std::nullopt, Band::FOCUSED, 5), 1);
    EXPECT_TRUE(p.tasks.is_queued(PreloadService::task_id("/c/a.pdf")));

    ASSERT_TRUE(p.service.pump_once()); // the structure unit
    // The window reaches 10 pages past the cursor, to page 15, and back to page 0.
    EXPECT_EQ(p.service.pending(), 16); // pages 0..15 around cursor 5
    p.tasks.flush_now();
    // One structure unit and 16 pages make 17 units, of which one is done: 100 / 17 is about 5.88.
    EXPECT_NEAR(p.progress.value("preload:/c/a.pdf"), 100.0 / 17, 0.01);

    p.drain();
    EXPECT_EQ(p.progress.value("preload:/c/a.pdf"), 100.0);
    EXPECT_EQ(p.rendered.size(), 16);
    // 16 renders could still hold a repeat; 16 distinct numbers show that no page was rendered
    // twice.
    QSet<int> pages;
    for (const auto& r : p.rendered)
        pages.insert(r.second);
    EXPECT_EQ(pages.size(), 16);
    EXPECT_TRUE(pages.contains(0) && pages.contains(15) && !pages.contains(16));
}

TEST(PreloadService, BandsProgressAndFailures)
{
    Pump p({{"/c/hot.pdf", 30}});
    // A bulk document of known length costs one unit and then reads 100.
    EXPECT_EQ(p.service.submit_document("/c/bulk.pdf", QStringLiteral("/c/bulk.pdf"), 300, Band::BULK), 1);
    p.drain();
    EXPECT_EQ(p.progress.value("preload:/c/bulk.pdf"), 100.0);
    EXPECT_TRUE(p.rendered.isEmpty());

    // A focused document re-submitted at BULK adds nothing and keeps its band.
    EXPECT_EQ(p.service.submit_document("/c/hot.pdf", QStringLiteral("/c/hot.pdf"), std::nullopt, Band::FOCUSED), 1);
    EXPECT_EQ(p.service.submit_document("/c/hot.pdf", std::nullopt, std::nullopt, Band::BULK), 0);
    ASSERT_TRUE(p.service.pump_once());
    EXPECT_GT(p.service.pending(), 0) << "its pages are queued at its best band, not at BULK's structure only";

    // Pages that all fail still bring the bar to 100, and each failure counts.
    p.failing.insert("/c/hot.pdf");
    p.drain();
    // A failed page counts as finished for the bar; otherwise a document with one bad page would
    // never reach 100.
    EXPECT_EQ(p.progress.value("preload:/c/hot.pdf"), 100.0);
    EXPECT_EQ(p.service.failed(), p.rendered.size());
}

TEST(PreloadService, BusyChecksStopAndClear)
{
    Pump p({{"/c/a.pdf", 3}});
    bool busy = true;
    p.service.add_busy_check([&] { return busy; });
    // This check throws on every call, yet the queue drains below once busy is false, so a check
    // that throws must count as not busy.
    p.service.add_busy_check([]() -> bool { throw std::runtime_error("broken check"); });
    p.service.submit_document("/c/a.pdf", QStringLiteral("/c/a.pdf"), 3, Band::FOCUSED);
    EXPECT_FALSE(p.service.pump_once());
    EXPECT_EQ(p.rendered.size(), 0);
    // Being held back does not disarm the pump; it stays armed to try again.
    EXPECT_TRUE(p.service.is_pumping());

    // The pump re-arms while busy and drains through the event loop after.
    QCoreApplication::processEvents();
    busy = false;
    // The limit of 5 seconds makes a pump that stopped re-arming fail the test instead of hanging
    // it.
    QElapsedTimer guard;
    guard.start();
    while (p.service.pending() > 0 && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(p.service.pending(), 0);
    EXPECT_EQ(p.rendered.size(), 3);

    // After clear, a document seen before loads again and its old task is gone.
    p.tasks.flush_now();
    // Either form will do: the task may still be active or may already have sent its reports.
    EXPECT_TRUE(p.tasks.is_active("preload:/c/a.pdf") || p.progress.contains("preload:/c/a.pdf"));
    p.service.clear();
    EXPECT_FALSE(p.tasks.is_active("preload:/c/a.pdf"));
    // Clearing has to forget which units were already queued or done; if it did not, this
    // submission would add 0.
    EXPECT_GT(p.service.submit_document("/c/a.pdf", QStringLiteral("/c/a.pdf"), 3, Band::FOCUSED), 0);

    // After stop, work is queued but nothing runs.
    p.service.stop();
    EXPECT_FALSE(p.service.is_pumping());
    p.service.submit_document("/c/b.pdf", QStringLiteral("/c/b.pdf"), 3, Band::FOCUSED);
    EXPECT_FALSE(p.service.is_pumping());
    EXPECT_GT(p.service.pending(), 0);
}

TEST(PreloadService, SameSurfaceIsBoundOnce)
{
    Pump p;
    QSignalSpy spy(&p.tasks, &TaskRegistry::task_progress_updated);
    for (int i = 0; i < 5; ++i)
        p.service.bind_surface("/c/a.pdf", "/c/a.pdf");
    p.service.submit_document("/c/a.pdf", QStringLiteral("/c/a.pdf"), 2, Band::VISIBLE);
    p.drain();
    // One release leaves no binding behind: the surface no longer hears reports.
    p.tasks.release_surface("/c/a.pdf", "/c/a.pdf");
    // Drops the reports from before the release, so the loop below judges only what the second
    // load sends.
    spy.clear();
    p.service.clear();
    p.service.submit_document("/c/a.pdf", QStringLiteral("/c/a.pdf"), 2, Band::VISIBLE);
    p.drain();
    // A surface still bound would be reported under its own id, "/c/a.pdf"; the task's id carries
    // the prefix.
    for (const auto& args : spy)
        EXPECT_TRUE(args.at(0).toString().startsWith("preload:")) << args.at(0).toString().toStdString();
}

// With the window's video verbs, a deposition whose segments are loaded is
// preloaded as the frames of its filmstrip, which is whole in the filmstrip
// service afterwards; a source with no segments costs its one unit.
TEST(PreloadService, AVideoSourceIsPreloadedIntoItsWholeFilmstrip)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    QProcess ffmpeg;
    // Needs ffmpeg on the path. If it cannot be started, waitForFinished returns false and the
    // test ends there.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=3:size=160x90:rate=10", "-pix_fmt", "yuv420p",
                  "-y", clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    FilmstripService strips;
    strips.set_segment_lookup([&clip](const QString& source_id) {
        FilmstripService::Segments segments;
        // Every id but "depo" gets an empty list, which is the case of a source with no segments.
        if (source_id == QLatin1String("depo"))
            segments << clip_export::Segment{clip, 0, 2000, false};
        return segments;
    });
    TaskRegistry tasks;
    PreloadService service(nullptr, video_preload::verbs(&strips), &tasks);
    const QString video = QString::fromLatin1(PreloadService::KIND_VIDEO);
    // As with a document, submitting queues one unit; the frames are queued only when that unit
    // has run.
    EXPECT_EQ(service.submit_document("depo", std::nullopt, std::nullopt, Band::HOT, 0, video), 1);
    EXPECT_EQ(service.submit_document("not loaded", std::nullopt, std::nullopt, Band::HOT, 0, video), 1);
    while (service.pump_once()) {
    }
    EXPECT_EQ(service.failed(), 0);
    const std::optional<FilmstripService::Frames> frames = strips.cached("depo");
    ASSERT_TRUE(frames);
    ASSERT_EQ(frames->size(), PreloadService::VIDEO_SLOTS);
    // A strip of the right size can still have empty slots, so each must hold a frame that starts
    // with the PNG signature.
    for (const std::optional<QByteArray>& frame : *frames)
        EXPECT_TRUE(frame && frame->startsWith("\x89PNG"));
    EXPECT_FALSE(strips.cached("not loaded"));
}

// A document's pages count as loaded when their renders are in the render
// cache, not when they were asked for: the bar reaches 100 only then, and
// the pages are rendered one after the other, off this thread.
TEST(PreloadService, APageIsLoadedOnlyOnceItsRenderIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = plain_text_pdf::write(
        dir.filePath(QStringLiteral("exhibit.pdf")),
        {{QStringLiteral("one")}, {QStringLiteral("two")}, {QStringLiteral("three")}});
    PdfStack pdf;
    // The service below is given no verbs of its own, so it reaches this PDF stack through the
    // global context. The pointer is reset at the end because pdf is local to the test.
    context().pdf_manager = &pdf.manager();
    TaskRegistry tasks;
    QHash<QString, double> progress;
    QObject::connect(&tasks, &TaskRegistry::task_progress_updated, &tasks,
                     [&](const QString& id, double value, const QString&) { progress[id] = value; });
    PreloadService service(nullptr, {}, &tasks);
    const QString task = PreloadService::task_id(path);
    // A render is found only under its full key, so the dpi and the annotation flag are asked of
    // the manager rather than assumed.
    const auto cached = [&](int page) {
        const double dpi = pdf.manager().default_dpi();
        const bool shown = pdf.manager().annotations_shown(page, {}, path);
        return !pdf.renders().cached(PageRenderKey::of(path, page, dpi, shown)).isNull();
    };

    service.submit_document(path, path, 3, Band::FOCUSED);
    while (service.pump_once()) {
    }
    tasks.flush_now();
    EXPECT_LT(progress.value(task, 0), 100) << "nothing is rendered yet";
    // Of the three pages one is being rendered and two wait. pump_once returns false meanwhile,
    // which is what ended the loop above.
    EXPECT_EQ(service.pending(), 2) << "one page at a time";

    // From here the service pumps itself. qWaitFor runs the event loop, which the renders done off
    // this thread need to report back, and the flush in the condition brings progress up to date.
    service.start();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            tasks.flush_now();
            return progress.value(task, 0) >= 100;
        },
        20000));
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(cached(page)) << page;
    EXPECT_EQ(service.failed(), 0);
    // Stopped before the context loses its manager, so that no further unit looks for it.
    service.stop();
    context().pdf_manager = nullptr;
}
