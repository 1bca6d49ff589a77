#pragma once

// Pictures that say which frame they are, and the ffmpeg tools that make and
// read the files they go in. Each frame's top half holds eight bars, bar i
// bright when bit i of the frame's number is set; its bottom half is grey,
// so a frame numbered 0 is still told from no picture at all.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace numbered_video {

// An ffmpeg lavfi source of numbered frames.
inline QString source(double seconds, const QString& size = QStringLiteral("160x120"),
                      const QString& rate = QStringLiteral("25"))
{
    return QStringLiteral("color=c=gray:s=%1:r=%2:d=%3,format=yuv420p,"
                          "geq=lum='if(lt(Y,H/2),if(mod(floor(N/pow(2,floor(X*8/W))),2),230,40),128)':cb=128:cr=128")
        .arg(size)
        .arg(rate)
        .arg(seconds);
}

// The number a numbered frame shows within `area` of `image` (all of it when
// empty); -1 when it shows none.
inline int frame_number(const QImage& image, QRect area = {})
{
    if (image.isNull())
        return -1;
    if (area.isEmpty())
        area = image.rect();
    const auto grey = [](QRgb p) { return (qRed(p) + qGreen(p) + qBlue(p)) / 3; };
    const QRgb below = image.pixel(area.left() + area.width() / 2, area.top() + area.height() * 3 / 4);
    if (std::abs(grey(below) - 128) > 40 || std::abs(qRed(below) - qBlue(below)) > 30)
        return -1;
    int number = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int x = area.left() + (2 * bit + 1) * area.width() / 16;
        const int level = grey(image.pixel(x, area.top() + area.height() / 4));
        if (level > 170)
            number |= 1 << bit;
        else if (level > 90)
            return -1;
    }
    return number;
}

// Runs one of the ffmpeg tools; its standard output, or none on failure.
inline std::optional<QByteArray> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

inline bool ffmpeg(const QStringList& args)
{
    return run(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + args).has_value();
}

// One value ffprobe reads ("format=start_time", "stream=avg_frame_rate"),
// for the stream `select` ("v:0", "a:0"; empty: the container).
inline QString probe_value(const QString& file, const QString& entry, const QString& select = {})
{
    QStringList args{"-v", "error"};
    if (!select.isEmpty())
        args << "-select_streams" << select;
    args << "-show_entries" << entry << "-of"
         << "default=nw=1:nk=1" << file;
    const std::optional<QByteArray> out = run(QStringLiteral("ffprobe"), args);
    return out ? QString::fromLatin1(*out).split(QLatin1Char('\n')).value(0).trimmed() : QString();
}

// Presentation times (s) of a stream's frames in the order they are shown;
// a frame ffprobe gives no time (MPEG program streams' last) one frame on.
inline QList<double> frame_times(const QString& file, const QString& select = QStringLiteral("v:0"))
{
    const std::optional<QByteArray> out = run(QStringLiteral("ffprobe"),
                                              {"-v", "error", "-select_streams", select, "-show_entries",
                                               "frame=best_effort_timestamp_time", "-of", "csv=p=0", file});
    QList<double> times;
    if (!out)
        return times;
    for (const QByteArray& line : out->split('\n')) {
        const QByteArray field = line.split(',').value(0).trimmed();
        bool ok = false;
        const double t = field.toDouble(&ok);
        if (ok)
            times << t;
        else if (field == "N/A" && times.size() >= 2) // follows its predecessor by one frame's length
            times << 2 * times.last() - times[times.size() - 2];
    }
    std::sort(times.begin(), times.end());
    return times;
}

// The frame shown `ms` after the container's start `start` (s): the last one
// starting at or before it, the first for times before them all.
inline int frame_at(const QList<double>& times, double start, qint64 ms)
{
    int shown = 0;
    for (int i = 0; i < times.size(); ++i)
        if (std::llround((times[i] - start) * 1e6) <= ms * 1000)
            shown = i;
    return shown;
}

} // namespace numbered_video
