#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

// How far apart two pictures are: the largest difference of any channel at
// any pixel (0 to 255), or 256 when their sizes differ or one is empty.
inline int largest_channel_difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* one = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* other = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
            largest = std::max({largest, std::abs(qRed(one[x]) - qRed(other[x])),
                                std::abs(qGreen(one[x]) - qGreen(other[x])), std::abs(qBlue(one[x]) - qBlue(other[x])),
                                std::abs(qAlpha(one[x]) - qAlpha(other[x]))});
    }
    return largest;
}
