/*
 * Builds a PageSpace from a qpdf page, putting defaults in place of boxes or a rotation it cannot
 * use.
 */
#include "core/engines/pdf/qpdf_page_space.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace {

std::optional<QRectF> box_of(QPDFObjectHandle box)
{
    // A malformed crop box therefore counts as absent, which leaves the whole media box visible.
    if (!box.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

} // namespace

PageSpace qpdf_page_space(QPDFPageObjectHelper& page)
{
    std::optional<QRectF> media = box_of(page.getMediaBox(false));
    // A box without area, such as [0 0 0 792], is replaced too.
    if (!media || media->width() <= 0 || media->height() <= 0)
        media = QRectF(0, 0, 612, 792);
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const double degrees = rotate.isNumber() ? rotate.getNumericValue() : 0.0;
    return PageSpace(PageSpace::visible_box(*media, box_of(page.getAttribute("/CropBox", false))),
                     PageSpace::normal_rotation(degrees));
}
