#pragma once

// Real cases written with the program's own stores and opened through the
// real main window, shared by the open and switch benchmarks: rectangles
// stored as a drawn one is, stored slide thumbnails, a probe of the event
// loop's longest wait, and the window of a run.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class AppMainWindow;
class DatabaseManager;

namespace real_cases {

// A full-canvas slide thumbnail as a PNG, different per seed.
QByteArray thumbnail_png(int seed);
// The metadata the program stores for a rectangle the user drew (outline,
// fill, geometry and the rest), for one of `w` x `h` at (x, y).
QString drawn_rectangle_metadata(double x, double y, double w, double h, int display_no);
// A case of `slides` slides holding `objects` rectangles each, 25 a row.
QString write_case(DatabaseManager* db, const QString& folder, const QString& name, int slides, int objects);

// Watches the event loop: the longest wait between two of its turns since
// the probe was made, in milliseconds. QH_BENCH_TRACE=1 prints each wait
// over 20 ms with its clock.
class GapProbe
{
public:
    GapProbe();
    // Counts the time since the last turn as a gap, as a turn would.
    void turn();
    qint64 since_last_turn() const { return clock.elapsed() - last; }
    qint64 elapsed() const { return clock.elapsed(); }
    double longest_ms() const { return double(longest); }

private:
    bool trace = false;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
};

// With QH_BENCH_TRACE set: every event after which the next one waited over
// 8 ms, by receiver class and event type (the cost lies with the earlier).
class SlowEventTrace : public QObject
{
public:
    SlowEventTrace();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer clock;
    qint64 last = 0;
    QByteArray previous;
    int previous_type = 0;
};

// The longest wait between two turns of the event loop from `work` (run
// inside the loop) until `settled` holds (when given) and the loop is idle.
double longest_gap_ms(const std::function<void()>& work, const std::function<bool()>& settled = {});

double median(std::vector<double> v);
// This thread's CPU time in milliseconds.
double thread_cpu_ms();

// The window and the cases of a run, built once per process.
struct Bench
{
    QTemporaryDir cases;
    std::unique_ptr<AppMainWindow> window;
    QString empty;
    std::map<std::tuple<int, int, int>, QString> written;

    static Bench& get();
    // A case written once per run; `copy` tells apart cases of one size.
    QString case_of(int slides, int objects, int copy = 0);
    // Nothing of the last switch is left to run: no slide being built, no
    // shape of a closed case waiting to be deleted.
    static bool settled();
    // Until no animation of the window runs (the start screen's menu pans
    // for a while after a case opens): a switch timed during one also paid
    // for the relayout of every frame of it.
    void settle_window() const;
    // Opens the case and paints the first slide.
    void open(const QString& project);
};

} // namespace real_cases
