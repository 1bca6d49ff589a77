// A case of a hundred thousand slides opened from Recent Cases. The window
// keeps answering while the slide list goes in (a timer on the window's
// thread measures the longest wait between its turns), the open shows how
// far it has come, and its Cancel leaves no case open, nothing written and
// the window ready for the next case.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <ctime>

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr int SLIDES = 100000;

// The longest wait between two turns of the window's event loop while it lives.
class TurnWatch : public QObject
{
public:
    TurnWatch()
    {
        clock.start();
        last_cpu = cpu_ms();
        connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            const qint64 cpu = cpu_ms();
            longest_cpu = std::max(longest_cpu, cpu - last_cpu);
            last_cpu = cpu;
            ++turns;
        });
        timer.start(0);
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    // The window thread's own work between two turns, without the time
    // other programs of a busy machine held its core: printed beside the
    // wait, as the figure to read (speed is measured, not asserted).
    qint64 last_cpu = 0;
    qint64 longest_cpu = 0;
    int turns = 0;

    static qint64 cpu_ms()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }
};

// A case of SLIDES slides, made from the start screen and filled through
// the sqlite3 program once closed; the window is left on the `other` case.
QString large_case(Session& s, const QString& name, const QString& other)
{
    AppMainWindow* w = s.window.get();
    if (!create_case(w, name))
        return {};
    const QString project = s.project();
    if (!go_to_start_screen(w) || !create_case(w, other))
        return {};
    if (!wait_for([&] { return !QFileInfo::exists(project + QStringLiteral("-wal")); }))
        return {};
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            {project,
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                            " INSERT INTO slides (slide_id, deck_id, title, slide_order, page_number,"
                            " state_json, metadata_json) SELECT 'slide_bulk_' || i,"
                            " (SELECT deck_id FROM decks LIMIT 1), '', i, 0, '{}', '{}' FROM n;")
                 .arg(SLIDES - 1)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return project;
}

int slides_open()
{
    PresentationManager* pm = context().presentation_manager;
    return pm ? int(pm->slides().size()) : 0;
}

QProgressDialog* shown_progress(QWidget* w)
{
    for (QProgressDialog* d : w->findChildren<QProgressDialog*>())
        if (d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(LargeOpenJourney, AHundredThousandSlidesOpenWhileTheWindowAnswers)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Hundred Thousand Slides");
    const QString project = large_case(s, name, QStringLiteral("Scratch Pad"));
    ASSERT_FALSE(project.isEmpty());

    ASSERT_TRUE(go_to_start_screen(w));
    QElapsedTimer took;
    took.start();
    auto watch = std::make_unique<TurnWatch>();
    ASSERT_TRUE(double_click_list_row(w, name)) << "the case is in Recent Cases";
    bool progress_seen = false;
    ASSERT_TRUE(wait_for(
        [&] {
            progress_seen = progress_seen || shown_progress(w);
            return s.project() == project && !w->is_switching_case() && w->is_canvas_surface_visible();
        },
        300000));
    // The turn that finished the open is measured by the one after it.
    const int turns = watch->turns;
    ASSERT_TRUE(wait_for([&] { return watch->turns > turns; }));
    const qint64 longest = watch->longest;
    const qint64 longest_work = watch->longest_cpu;
    const qint64 elapsed = took.elapsed();
    watch.reset();
    std::printf("large open: %d slides in %lld ms, longest wait between turns %lld ms (%lld ms of its own work)\n",
                slides_open(), qlonglong(elapsed), qlonglong(longest), qlonglong(longest_work));
    EXPECT_EQ(slides_open(), SLIDES) << "every slide is in";
    EXPECT_TRUE(progress_seen) << "the open said how far it had come";
    // The progress window had the keyboard while it showed; the case's
    // window has it back, so the first key after the open reaches the case.
    EXPECT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; }))
        << "the keyboard is with " << (QApplication::activeWindow() ? "another window" : "no window");
    // Before the open went in steps it held the window for the whole open,
    // minutes at this size. Now no wait holds more than a small share of it,
    // on a quiet machine or a loaded one (the longest, 45-60 ms on a loaded
    // machine, as printed above: the layout and order of the slide list, its
    // numbering, the close of the case left, the first slide shown).
    EXPECT_LT(longest * 8, elapsed) << "the window answered throughout: " << longest << " of " << elapsed << " ms";
    EXPECT_TRUE(notice_shown(QStringLiteral("Loaded 'Hundred Thousand Slides'")));
}

TEST(LargeOpenJourney, CancellingTheOpenOfAHundredThousandSlidesLeavesNoCaseOpenAndTheFileAsItWas)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Cancelled Matter");
    const QString project = large_case(s, name, QStringLiteral("Loose Notes"));
    ASSERT_FALSE(project.isEmpty());
    const QByteArray before = sha256_of(project);

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, name));
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(wait_for([&] { return (progress = shown_progress(w)) && progress->value() > 0; }, 120000))
        << "the open shows its progress while the slides go in";
    QAbstractButton* cancel = button(progress, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    ASSERT_TRUE(wait_for([&] { return !w->is_switching_case(); }));
    EXPECT_TRUE(s.project().isEmpty()) << "no case is open";
    EXPECT_LT(slides_open(), SLIDES);
    EXPECT_TRUE(notice_shown(QStringLiteral("Opening 'Cancelled Matter' was cancelled")));
    EXPECT_FALSE(notice_shown(QStringLiteral("Loaded 'Cancelled Matter'")));
    ASSERT_TRUE(wait_for([&] { return !QFileInfo::exists(project + QStringLiteral("-wal")); }));
    EXPECT_EQ(sha256_of(project), before) << "nothing was written to the case";

    // The window takes the next case as usual.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QStringLiteral("Loose Notes")));
    EXPECT_TRUE(wait_for([&] { return !s.project().isEmpty() && !w->is_switching_case(); }));
    EXPECT_EQ(slides_open(), 1);
}
