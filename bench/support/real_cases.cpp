/*
 * Writes synthetic cases into a temporary folder and drives one real main window through them,
 * measuring how long its event loop goes without a turn. write_case() fills slides and rectangle
 * rows through the stores, and Bench caches the resulting paths by size and copy number.
 * Bench::open() switches the window to such a path and turns the loop until the window's signal
 * and Bench::settled() both say the work is over. longest_gap_ms() runs any piece of work inside a
 * nested loop, with GapProbe timing the turns and SlowEventTrace naming slow events when tracing
 * is on.
 */
#include "support/real_cases.h"

#include "support/bench_main.h"

#include "app/app_main_window.h"
#include "core/lifecycle/project_unloader.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/slide_store.h"

#include <QAbstractAnimation>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace real_cases {

// Draws 200 overlapping boxes so that the PNG has some content to encode and decode. The seed
// shifts positions and hues, and equal seeds draw the same picture: with seed 10, box 50 lands at
// x = (1850 + 10) % 1800 = 60, y = 2650 % 1000 = 650, with hue (350 + 10) % 360 = 0.
QByteArray thumbnail_png(int seed)
{
    QImage image(1920, 1080, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 200; ++i)
        p.fillRect((i * 37 + seed) % 1800, (i * 53) % 1000, 100, 50, QColor::fromHsv((i * 7 + seed) % 360, 160, 200));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The outline is in the object's own coordinates, starting at (0, 0), while x and y appear only in
// the transform. Both handles of each point equal its anchor, which makes the edges straight.
QString drawn_rectangle_metadata(double x, double y, double w, double h, int display_no)
{
    QJsonArray points;
    for (const QPointF& p : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}) {
        const QJsonArray at{p.x(), p.y()};
        points.append(QJsonObject{
            {"anchor", at}, {"handle_in", at}, {"handle_out", at}, {"is_move_to", false}, {"is_smooth", false}});
    }
    const QJsonObject meta{
        {"creation_time", 1798393600.19},
        {"geometry",
         QJsonObject{{"element_name", "Rectangle"},
                     {"is_closed", true},
                     {"pen_width", 2},
                     {"points", points},
                     {"subtype", "rect"}}},
        {"hierarchy", QJsonObject{{"is_stage_object", true}, {"parent_id", QJsonValue::Null}, {"z_index", 0}}},
        {"identity",
         QJsonObject{{"display_no", display_no},
                     {"element_name", "Rectangle"},
                     {"file_path", QJsonValue::Null},
                     {"page_num", -1},
                     {"pdf_book_id", QJsonValue::Null},
                     {"pdf_page_id", QJsonValue::Null}}},
        {"interaction",
         QJsonObject{{"annotations_visible", true},
                     {"interaction_mode", "Select"},
                     {"is_locked", false},
                     {"is_visible", true}}},
        {"transform",
         QJsonObject{{"height", h},
                     {"rect_x", 0},
                     {"rect_y", 0},
                     {"rel_h", h},
                     {"rel_w", w},
                     {"rotation", 0},
                     {"scene_x", x},
                     {"scene_y", y},
                     {"width", w},
                     {"x", x},
                     {"y", y}}},
        {"visuals", QJsonObject{{"brush_color", "#ffffffff"}, {"opacity", 1}, {"pen_color", "#ff000000"}}},
    };
    return QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact));
}

// Leaves the new case closed and returns its path, to be opened by the caller. The slides share
// one thumbnail, encoded once before the transaction, so its cost does not grow with their number.
// All rows are written in a single transaction, which keeps large cases quick to make.
QString write_case(DatabaseManager* db, const QString& folder, const QString& name, int slides, int objects)
{
    const QString project = db->create_case_project(name, folder);
    db->open_project(project);
    const QByteArray thumb = thumbnail_png(slides);
    db->run_in_transaction([&] {
        for (int s = 0; s < slides; ++s) {
            const QString slide = QStringLiteral("slide_%1").arg(s);
            SlideRecord record;
            record.slide_order = s;
            db->slides().save_slide(slide, record);
            db->slides().save_slide_thumbnail(slide, thumb);
            for (int i = 0; i < objects; ++i) {
                // The grid has 25 columns and 20 rows, so positions repeat after 500 objects.
                // Object 530 has column 5 and row 21 % 20 = 1, which gives (370, 70), the same
                // place as object 30.
                const double x = 20.0 + (i % 25) * 70;
                const double y = 20.0 + (i / 25 % 20) * 50;
                db->objects().update_object(QStringLiteral("s%1_rect_%2").arg(s).arg(i),
                                            {{"object_type", "Rectangle"},
                                             {"slide_id", slide},
                                             {"rel_x", x},
                                             {"rel_y", y},
                                             {"rel_w", 60.0},
                                             {"rel_h", 40.0},
                                             {"z_index", i},
                                             {"metadata_json", drawn_rectangle_metadata(x, y, 60, 40, i + 1)}});
            }
        }
    });
    db->close_project();
    return project;
}

GapProbe::GapProbe() : trace(qEnvironmentVariableIsSet("QH_BENCH_TRACE"))
{
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [this] { turn(); });
    clock.start();
    probe.start();
}

// Measures the time since the previous turn: work that holds the loop for 50 ms delays this timer,
// and the delay shows up as a gap of about that length. Tracing prints gaps above 20 ms with a
// steady-clock time, so they can be matched with other output on that clock.
void GapProbe::turn()
{
    const qint64 now = clock.elapsed();
    if (trace && now - last > 20)
        std::fprintf(stderr, "GAP %lld ms ending at %lld\n", now - last,
                     static_cast<long long>(std::chrono::steady_clock::now().time_since_epoch().count() / 1000000));
    longest = std::max(longest, now - last);
    last = now;
}

// The filter goes in only when tracing is asked for, so an ordinary run does not pay for a call on
// each event.
SlowEventTrace::SlowEventTrace()
{
    if (qEnvironmentVariableIsSet("QH_BENCH_TRACE"))
        QCoreApplication::instance()->installEventFilter(this);
    clock.start();
}

// A filter runs before the event is delivered, so the time since the last call belongs to the
// event before this one, plus any idle wait in between. That is why the line printed names
// `previous` and not `watched`. The names are taken now because the object may be gone by the next
// call.
bool SlowEventTrace::eventFilter(QObject* watched, QEvent* event)
{
    const qint64 now = clock.nsecsElapsed();
    if (now - last > 8'000'000)
        std::fprintf(stderr, "SLOW %.1f ms after %s type %d\n", double(now - last) / 1e6, previous.constData(),
                     previous_type);
    last = now;
    previous = watched->metaObject()->className();
    if (!watched->objectName().isEmpty())
        previous += '/' + watched->objectName().toUtf8();
    // A timer says little alone: its owner tells whose step it ran.
    // So does a plain widget's (a view's viewport): whose picture it painted.
    if (const QObject* owner = watched->parent();
        owner && (qobject_cast<QTimer*>(watched) || watched->metaObject() == &QWidget::staticMetaObject))
        previous += QByteArray(" in ") + owner->metaObject()->className();
    previous_type = int(event->type());
    return false;
}

// The work is queued, not called, so it runs as a turn of the loop below and its own length counts
// as a gap. An empty `settled` means there is nothing more to wait for once the work has returned.
double longest_gap_ms(const std::function<void()>& work, const std::function<bool()>& settled)
{
    QEventLoop loop;
    bool done = false;
    QTimer::singleShot(0, [&] {
        work();
        done = true;
    });
    GapProbe gaps;
    SlowEventTrace slow;
    QTimer quit;
    QObject::connect(&quit, &QTimer::timeout, [&] {
        // The check on the last turn holds back the quit until the probe has ticked recently;
        // otherwise a long step that has just ended could be missed by the result.
        if (done && (!settled || settled()) && gaps.since_last_turn() < 5)
            loop.quit();
    });
    quit.start(10);
    loop.exec();
    return gaps.longest_ms();
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values, so {1, 2,
// 3, 4} yields 3, and an empty list yields 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Counts the calling thread's processor time only, without sleep or the work of other threads. The
// useful figure is the difference between two readings on the same thread.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The first call builds the window and an empty one-slide case; later calls return the same
// object. It is held by a plain pointer because a static object would be destroyed after main has
// returned, when the application is gone. The reference must not be used once the end work has
// run.
Bench& Bench::get()
{
    static Bench* bench = [] {
        auto* b = new Bench;
        b->window = std::make_unique<AppMainWindow>();
        b->window->resize(1600, 1000);
        b->window->show();
        QCoreApplication::processEvents();
        b->empty = write_case(context().database_manager, b->cases.path(), QStringLiteral("Empty"), 1, 0);
        // The window goes while the application lives, then the cases'
        // folder (each run wrote tens of megabytes of cases and left them).
        run_when_benchmarks_end([b] { delete b; });
        return b;
    }();
    return *bench;
}

// The lookup inserts an empty path for a new key, which is then filled in through the reference,
// so each combination is written once. Different `copy` numbers give separate cases of the same
// size, for switching between equals.
QString Bench::case_of(int slides, int objects, int copy)
{
    auto& path = written[{slides, objects, copy}];
    if (path.isEmpty())
        path = write_case(context().database_manager, cases.path(),
                          QStringLiteral("Case%1x%2n%3").arg(slides).arg(objects).arg(copy), slides, objects);
    return path;
}

// True when nothing is pending in the hydrator, the unloader, the canvas or the thumbnails. A
// canvas, service or window that does not exist counts as settled.
bool Bench::settled()
{
    // Until the canvas has painted the whole of a slide it paints in bands;
    // so is the picture of a large slide drawn for its thumbnail.
    const GlobalStageCanvas* canvas = context().canvas;
    const PresentationService* presentation = context().presentation_service;
    const AppMainWindow* window = get().window.get();
    return !(window && window->hydrator().is_pending()) && ProjectUnloader::pending_deletions() == 0 &&
        !(canvas && canvas->is_painting_in_bands()) && !(presentation && presentation->thumbnails().is_drawing_tile());
}

// Waits for running animations anywhere below the window, looking them up afresh each time since
// finished ones may be deleted and new ones started. The 5 s limit ends the wait if an animation
// loops without end.
void Bench::settle_window() const
{
    const auto animating = [this] {
        const auto animations = window->findChildren<QAbstractAnimation*>();
        return std::any_of(animations.cbegin(), animations.cend(),
                           [](const QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
    };
    QElapsedTimer clock;
    clock.start();
    while (animating() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

// Has no time limit: it returns only after the window has signalled the switch and settled()
// holds.
void Bench::open(const QString& project)
{
    bool switched = false;
    // Connected before the switch starts, so a signal sent from within switch_case() is not
    // missed. The slot writes to a local, hence the disconnect before this function returns.
    const QMetaObject::Connection on_settle = QObject::connect(window.get(), &AppMainWindow::case_switch_settled,
                                                               window.get(), [&] { switched = true; });
    window->switch_case(project);
    // Waiting as the program's own event loop waits, asleep until the next
    // event: a loop of processEvents() never sleeps (its timed overload drops
    // WaitForMoreEvents), and its spinning took a core from the reader and
    // the parsers the open waits for.
    while (!switched)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(on_settle);
    QCoreApplication::processEvents();
    // A large slide is built over several turns of the event loop.
    while (!settled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // repaint() paints at once instead of queueing an update, so the opened slide has been drawn
    // by the time this function returns.
    if (GlobalStageCanvas* canvas = context().canvas)
        canvas->viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace real_cases
