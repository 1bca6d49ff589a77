/*
 * Converts whole milliseconds to clock text and typed text back to milliseconds. Parsing checks
 * the shape of each part before converting it, adds the parts up in seconds and rounds once at the
 * end.
 */
#include "core/engines/video_editor/timecode.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace qh::video_editor {

QString format_tc(std::optional<qint64> ms)
{
    if (!ms)
        return {};
    // 3723004 gives 01:02:03.004; the field width of 2 is a minimum, so 100 hours show as 100.
    const qint64 v = std::max<qint64>(0, *ms);
    const qint64 h = v / 3'600'000;
    const qint64 m = (v / 60'000) % 60;
    const qint64 s = (v / 1000) % 60;
    const qint64 f = v % 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(f, 3, 10, QLatin1Char('0'));
}

std::optional<qint64> parse_tc(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList parts = trimmed.split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    for (const QString& p : parts)
        if (p.trimmed().isEmpty())
            return std::nullopt;

    static const QRegularExpression seconds_form(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    static const QRegularExpression whole_form(QStringLiteral("^\\d+$"));
    const QString sec_text = parts.last().trimmed();
    if (!seconds_form.match(sec_text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double seconds = sec_text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;

    double total = seconds;
    const double factors[] = {60.0, 3600.0};
    // Walks leftwards from the minutes: 1:30 is 30 + 1 * 60 = 90 s. Parts may exceed 59, so 90:00
    // is 5400 s.
    for (int i = static_cast<int>(parts.size()) - 2, f = 0; i >= 0; --i, ++f) {
        const QString part = parts.at(i).trimmed();
        if (!whole_form.match(part).hasMatch())
            return std::nullopt;
        const double value = part.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        total += value * factors[f];
    }
    // Truncating instead would lose a ms whenever the product lands just under a whole number.
    const double ms = std::nearbyint(total * 1000.0);
    if (!std::isfinite(ms) || ms > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(ms);
}

} // namespace qh::video_editor
