#pragma once

#include <QImage>

namespace paper {

// Qt Pdf's page (unpremultiplied ARGB32, the unpainted paper transparent)
// laid over white paper where it stands, then read as opaque RGB32: each
// channel becomes round(c·a/255 + 255 − a), the same pixels to the bit
// whichever path computes them. An image of another format is converted
// first; a null image stays null.
void lay_on_white(QImage& image);

} // namespace paper
