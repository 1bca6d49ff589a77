#include "core/services/pdf/paper.h"

namespace paper {

namespace {

// c·a + 255·(255 − a), rounded, over 255: the source over white paper, for
// every alpha (0 gives white, 255 the ink itself). Red and blue share one
// word in two 16-bit lanes; no lane's sum passes 255·255 + 127, and
// (t + 1 + (t >> 8)) >> 8 is t / 255 for every such t. No branch, so the
// compiler lays a mixed four side by side.
inline QRgb over_white(QRgb p)
{
    const uint a = p >> 24;
    const uint white = 255u * (255u - a) + 127u;
    const uint rb = (p & 0x00ff00ffu) * a + white * 0x00010001u;
    const uint g = ((p >> 8) & 0xffu) * a + white;
    const uint rb_over = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    const uint g_over = ((g + 1u + (g >> 8)) >> 8) & 0xffu;
    return 0xff000000u | rb_over | (g_over << 8);
}

// Four pixels at a time: most of a page is bare paper or solid ink, which
// need no arithmetic; a mixed four is laid all four alike. Returns how many
// were done.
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
        for (int i = 0; i < 4; ++i)
            at[i] = over_white(at[i]);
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
        for (int x = lay_line(line, width); x < width; ++x)
            line[x] = over_white(line[x]);
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace paper
