#pragma once

#include "core/engines/pdf/page_space.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

#include <array>
#include <stdexcept>

// Highlights, rectangles and free text written as real PDF annotations
// (with their own appearance streams) onto a copy of a document, in memory:
// bytes in, bytes out. The file side (refusing the source, writing beside
// the target and renaming) belongs to the caller.
namespace annotation_writer {

inline constexpr const char* KIND_HIGHLIGHT = "highlight";
inline constexpr const char* KIND_RECT = "rect";
inline constexpr const char* KIND_FREETEXT = "freetext";

struct AnnotSpec
{
    QString kind;
    // x, y, w, h in points from the top-left of the page as it is shown
    // (its crop box, turned by its /Rotate), y down.
    QRectF pt_rect;
    std::array<double, 3> color{1.0, 1.0, 0.0};
    double opacity = 1.0;
    QString text;
    double fontsize = 12.0;
    double border = 2.0;
};

using PageSpecs = QMap<int, QList<AnnotSpec>>;

// A failure to write: the message is English, shown to the user as is.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct WriteResult
{
    QByteArray pdf;
    int written = 0;
    // Characters of free text the appearance's font could not show (drawn as
    // "?"); the annotation's own text keeps them all.
    int unshown_chars = 0;
};

// Throws WriteError: unreadable or encrypted source, a page index outside
// the document ("page index N out of range (0..M)"), an unknown kind.
WriteResult write_annotations(const QByteArray& source_pdf, const PageSpecs& specs);
// The supported annotations of every page, back in top-left points; pages
// without one are left out. Throws WriteError on an unreadable file.
PageSpecs read_annotations(const QByteArray& pdf);

// Pure pieces of the writer, for tests.
// (llx, lly, urx, ury) in PDF space of a spec on the shown page; the
// rectangle form is an upright page whose visible box is `crop_box`.
std::array<double, 4> flip_rect(const QRectF& pt_rect, const PageSpace& space);
std::array<double, 4> flip_rect(const QRectF& pt_rect, const QRectF& crop_box);
// The /QuadPoints of a spec: its top-left, top-right, bottom-left and
// bottom-right corners as the page shows them, in PDF space.
std::array<double, 8> quad_points(const QRectF& pt_rect, const PageSpace& space);
// Those of an upright rectangle given as (llx, lly, urx, ury).
std::array<double, 8> quad_points(const std::array<double, 4>& rect);
// round(c * 255) with halves to even, as two lower-case hex digits each.
QString hex_color(const std::array<double, 3>& color);
// Shortest general form, at most six significant digits (12.0 -> "12").
QByteArray number(double value);
// The free-text appearance content stream, and how many characters WinAnsi
// could not encode.
QByteArray freetext_content(const QString& text, double fontsize, const std::array<double, 3>& color, double box_height,
                            int* unshown = nullptr);

} // namespace annotation_writer
