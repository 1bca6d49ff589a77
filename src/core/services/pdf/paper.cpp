#include "core/services/pdf/paper.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QH_PAPER_SSE2 1
#endif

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

#ifdef QH_PAPER_SSE2
// Two pixels widened to eight 16-bit channels: the same sum as over_white,
// at most 255·255 + 127, so it stays in 16 bits; t / 255 is
// (t · 0x8081) >> 23 for every 16-bit t.
inline __m128i over_white_16(__m128i c)
{
    const __m128i full = _mm_set1_epi16(255);
    __m128i a = _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(full, _mm_sub_epi16(full, a)));
    t = _mm_add_epi16(t, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(short(0x8081))), 7);
}

// Four pixels at a time; returns how many were done.
int lay_line(QRgb* line, int width)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i white = _mm_set1_epi32(-1);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(line + x);
        const __m128i p = _mm_loadu_si128(at);
        const __m128i a = _mm_and_si128(p, alpha);
        // Most of a page is bare paper or solid ink: no arithmetic for those.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) {
            _mm_storeu_si128(at, white);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xffff)
            continue;
        const __m128i low = over_white_16(_mm_unpacklo_epi8(p, zero));
        const __m128i high = over_white_16(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(low, high), alpha));
    }
    return x;
}
#else
int lay_line(QRgb*, int) { return 0; }
#endif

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
