#include "core/services/pdf/paper.h"

namespace paper {

namespace {

// c·a + 255·(255 − a), rounded, over 255: the source over white paper.
inline QRgb over_white(QRgb p)
{
    const uint a = qAlpha(p);
    const uint white = 255u * (255u - a) + 127u;
    return qRgb(int((qRed(p) * a + white) / 255u), int((qGreen(p) * a + white) / 255u),
                int((qBlue(p) * a + white) / 255u));
}

// Four pixels at a time where they are alike: most of a page is bare paper
// or solid ink, which need no arithmetic; a mixed four is laid one by one.
// Returns how many were done.
int lay_line(QRgb* line, int width)
{
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        QRgb* at = line + x;
        const QRgb alphas = (at[0] | at[1] | at[2] | at[3]) & 0xff000000u;
        if (alphas == 0) {
            at[0] = at[1] = at[2] = at[3] = 0xffffffffu;
            continue;
        }
        if ((at[0] & at[1] & at[2] & at[3] & 0xff000000u) == 0xff000000u)
            continue;
        for (int i = 0; i < 4; ++i) {
            const uint a = qAlpha(at[i]);
            if (a != 255)
                at[i] = a == 0 ? 0xffffffffu : over_white(at[i]);
        }
    }
    return x;
}

} // namespace

void lay_on_white(QImage& image)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32) {
        image.convertTo(QImage::Format_ARGB32);
        if (image.isNull())
            return;
    }
    // In place, in the one image the renderer drew: no second page-sized
    // image is made or paged in.
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = lay_line(line, width); x < width; ++x) {
            const QRgb p = line[x];
            const uint a = qAlpha(p);
            if (a == 255)
                continue;
            line[x] = a == 0 ? 0xffffffffu : over_white(p);
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace paper
