#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

namespace qh::video_editor {

// The shortest piece anything on the timeline may leave: a razor cut, an
// edge drag, a ruler band and a media block alike.
inline constexpr qint64 MIN_DURATION_MS = 100;

using MsSpan = std::pair<qint64, qint64>;

// Gesture state of one lane: the live marquee, the razor and the settled
// selection. The lane's own mapping turns x into ms, so a marquee drawn
// while zoomed means the times under it.
class BandGestures
{
public:
    static constexpr double MARQUEE_MIN_PX = 3.0;

    enum class Press { Blade, Marquee };
    enum class Outcome { Commit, Clear };
    struct Release
    {
        Outcome outcome = Outcome::Clear;
        qint64 lo = 0;
        qint64 hi = 0;
    };
    struct ClipRef
    {
        QString clip_id;
        qint64 in_ms = 0;
        qint64 out_ms = 0;
    };

    explicit BandGestures(std::function<qint64(double x)> x_to_ms);

    // Arming drops a live marquee: a gesture begun under one tool never
    // finishes under the other.
    void set_blade(bool on);
    bool blade_armed() const { return m_blade; }

    Press press(double x);
    std::optional<MsSpan> move(double x);
    std::optional<Release> release(double x);
    void cancel();

    std::optional<MsSpan> live_span() const;
    std::optional<std::pair<int, int>> marquee_px() const;

    void set_selection(std::optional<qint64> in, std::optional<qint64> out);
    std::optional<MsSpan> selection() const { return m_selection; }

    // Ids of the records that overlap the span strictly, in list order.
    static QStringList clip_ids_within(const QList<ClipRef>& clips, qint64 in, qint64 out);

private:
    MsSpan span_between(double a, double b) const;

    std::function<qint64(double)> m_x_to_ms;
    std::optional<double> m_press_x;
    std::optional<double> m_current_x;
    std::optional<MsSpan> m_selection;
    bool m_blade = false;
};

// Millisecond arithmetic for a band with an in and an out point.
namespace clip_drag {

enum class Part { In, Out, Body };

// Edges win over the body, the nearer edge on a narrow band, In on a tie.
std::optional<Part> hit_test(double x, double x_in, double x_out, double tolerance = 5.0);
// Divides the first piece strictly containing ms when both halves keep the
// minimum; otherwise the list comes back unchanged. Nothing is removed.
QList<MsSpan> split_at(const QList<MsSpan>& pieces, qint64 ms, qint64 minimum = MIN_DURATION_MS);
// Where a dragged band (Body) or edge lands; edges never cross and keep the
// minimum; total 0 means no upper limit.
MsSpan apply_drag(qint64 in, qint64 out, std::optional<Part> mode, double delta_ms, qint64 total = 0,
                  qint64 minimum = MIN_DURATION_MS);

} // namespace clip_drag

} // namespace qh::video_editor
