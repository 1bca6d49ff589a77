/*
 * Turns byte counts into short text and asks the system how full a volume is.
 */
#include "ui/widgets/start_screen/byte_display.h"

#include <QStorageInfo>

#include <cmath>

namespace start_screen {

QString human_bytes(qint64 bytes)
{
    // The unit is picked before rounding, and halves go to even: 2560 bytes are 2.5 KB and show as
    // "2 KB". GB is the last unit, so 5 TB reads "5120.0 GB".
    double value = static_cast<double>(bytes);
    for (const char* unit : {"B", "KB", "MB"}) {
        if (value < 1024.0)
            return QStringLiteral("%1 %2").arg(std::nearbyint(value), 0, 'f', 0).arg(QLatin1String(unit));
        value /= 1024.0;
    }
    // One decimal, halves to even on the tenths.
    const double tenths = std::nearbyint(value * 10.0) / 10.0;
    return QStringLiteral("%1 GB").arg(tenths, 0, 'f', 1);
}

std::optional<std::pair<qint64, qint64>> volume_total_used(const QString& path)
{
    const QStorageInfo info(path);
    if (path.isEmpty() || !info.isValid() || !info.isReady() || info.bytesTotal() <= 0)
        return std::nullopt;
    const qint64 total = info.bytesTotal();
    return std::make_pair(total, total - info.bytesAvailable());
}

} // namespace start_screen
