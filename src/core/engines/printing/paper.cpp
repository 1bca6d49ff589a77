/*
 * Holds the table of paper sizes and the geometry that places a source on a sheet. sheet_rect
 * gives the whole sheet, content_rect takes the margins and the gutter off it, and fit_transform
 * maps a source into the box that remains. The functions share no changing state; the paper lists
 * are built on first use and then only read.
 */
#include "core/engines/printing/paper.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace qh::printing {

namespace {

// Keeps the size and the Qt id in one row, so that PAPERS and page_size_id cannot fall out of
// step.
struct NamedSize
{
    PaperSpec paper;
    QPageSize::PageSizeId id;
};

const QList<NamedSize>& named_sizes()
{
    static const QList<NamedSize> sizes = {
        {{u"Letter"_s, 612.0, 792.0}, QPageSize::Letter},
        {{u"Legal"_s, 612.0, 1008.0}, QPageSize::Legal},
        {{u"Tabloid"_s, 792.0, 1224.0}, QPageSize::Tabloid},
        // Qt's "Executive" is 7.5 by 10 inches; the 7.25 by 10.5 sheet is this one.
        {{u"Executive"_s, 521.86, 756.0}, QPageSize::ExecutiveStandard},
        {{u"Statement"_s, 396.0, 612.0}, QPageSize::Statement},
        {{u"A0"_s, 2383.94, 3370.39}, QPageSize::A0},
        {{u"A1"_s, 1683.78, 2383.94}, QPageSize::A1},
        {{u"A2"_s, 1190.55, 1683.78}, QPageSize::A2},
        {{u"A3"_s, 841.89, 1190.55}, QPageSize::A3},
        {{u"A4"_s, 595.28, 841.89}, QPageSize::A4},
        {{u"A5"_s, 419.53, 595.28}, QPageSize::A5},
        {{u"A6"_s, 297.64, 419.53}, QPageSize::A6},
        {{u"B4"_s, 708.66, 1000.63}, QPageSize::B4},
        {{u"B5"_s, 498.9, 708.66}, QPageSize::B5},
    };
    return sizes;
}

void check_margin(double value, const char* field)
{
    if (value < 0.0)
        throw std::invalid_argument(std::string("margin ") + field + " must not be negative");
}

} // namespace

QString to_string(Orientation orientation)
{
    // Any value other than Landscape is written as "portrait".
    return orientation == Orientation::Landscape ? u"landscape"_s : u"portrait"_s;
}

std::optional<Orientation> orientation_from_string(const QString& text)
{
    for (Orientation o : ORIENTATIONS) {
        if (to_string(o) == text)
            return o;
    }
    return std::nullopt;
}

QString to_string(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::Fit:
        return u"fit"_s;
    case ScaleMode::Actual:
        return u"actual"_s;
    case ScaleMode::Custom:
        return u"custom"_s;
    }
    return {};
}

std::optional<ScaleMode> scale_mode_from_string(const QString& text)
{
    for (ScaleMode m : SCALE_MODES) {
        if (to_string(m) == text)
            return m;
    }
    return std::nullopt;
}

const QList<PaperSpec>& PAPERS()
{
    // Copied from named_sizes in its order, so the order of the rows there is the display order.
    // The list is static, so the returned reference stays valid.
    static const QList<PaperSpec> papers = [] {
        QList<PaperSpec> out;
        for (const NamedSize& s : named_sizes())
            out.append(s.paper);
        return out;
    }();
    return papers;
}

QStringList paper_names()
{
    QStringList names;
    for (const PaperSpec& p : PAPERS())
        names.append(p.name);
    return names;
}

// The comparison is exact and case-sensitive: "A4" is found, "a4" is not.
std::optional<PaperSpec> paper_named(const QString& name)
{
    for (const PaperSpec& p : PAPERS()) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

std::optional<QPageSize::PageSizeId> page_size_id(const QString& paper_name)
{
    for (const NamedSize& s : named_sizes()) {
        if (s.paper.name == paper_name)
            return s.id;
    }
    return std::nullopt;
}

Margins::Margins(double left, double top, double right, double bottom, double gutter)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_gutter(gutter)
{
    // A throw here ends construction, so no object with a negative margin comes into being.
    check_margin(left, "left");
    check_margin(top, "top");
    check_margin(right, "right");
    check_margin(bottom, "bottom");
    check_margin(gutter, "gutter");
}

QRectF sheet_rect(const PaperSpec& paper, Orientation orientation)
{
    if (orientation == Orientation::Landscape)
        return {0.0, 0.0, paper.height_pt, paper.width_pt};
    return {0.0, 0.0, paper.width_pt, paper.height_pt};
}

QRectF content_rect(const QRectF& sheet, const Margins& margins, bool mirror)
{
    // The gutter is added on one side only, so front and back have equally wide boxes. Letter with
    // default margins and a gutter of 18 gives 612 - 72 - 18 = 522 on both, starting at 54 on the
    // front and at 36 when mirrored.
    const double left_inset = mirror ? margins.left() : margins.left() + margins.gutter();
    const double right_inset = mirror ? margins.right() + margins.gutter() : margins.right();
    const double width = sheet.width() - left_inset - right_inset;
    const double height = sheet.height() - margins.top() - margins.bottom();
    if (width <= 0.0 || height <= 0.0)
        return {};
    return {sheet.left() + left_inset, sheet.top() + margins.top(), width, height};
}

QRectF sheet_content_rect(const QRectF& page, const Margins& margins, int sheet)
{
    // Sheets count from 0, so sheet 0 is a front and sheet 1 its back.
    return content_rect(page, margins, sheet % 2 != 0);
}

QTransform fit_transform(const QRectF& source, const QRectF& target, ScaleMode mode, double percent)
{
    // Guards the divisions below against a zero side. It comes before the mode is looked at, so an
    // empty rectangle gives the identity even with a bad percentage.
    if (source.isEmpty() || target.isEmpty())
        return {};
    const double fit = std::min(target.width() / source.width(), target.height() / source.height());
    double scale = fit;
    switch (mode) {
    case ScaleMode::Fit:
        break;
    case ScaleMode::Actual:
        // The cap at 1.0 stops enlargement, while a source too big for the box still shrinks to
        // fit.
        scale = std::min(1.0, fit);
        break;
    case ScaleMode::Custom:
        // Negated so that NaN is refused as well.
        if (!(percent > 0.0))
            throw std::invalid_argument("custom scale must be greater than 0%");
        // The fit is ignored here, so the result may be larger than the target; centring then lets
        // it stick out equally on opposite sides.
        scale = percent / 100.0;
        break;
    }
    const double w = source.width() * scale;
    const double h = source.height() * scale;
    // The last term cancels the source's own offset. With scale 2, a source from x = 10 and 100
    // wide in a target from 36 and 540 wide gives 36 + 170 - 20 = 186, so x = 10 lands at 206,
    // which is 170 in from the target's left.
    const double tx = target.left() + (target.width() - w) / 2.0 - source.left() * scale;
    const double ty = target.top() + (target.height() - h) / 2.0 - source.top() * scale;
    return QTransform(scale, 0.0, 0.0, scale, tx, ty);
}

bool auto_rotate(const QRectF& source, const QRectF& target)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    // Compares the best fit both ways. A 792 by 612 source in a 540 by 720 box fits at about 0.68
    // upright and 0.88 turned, so it is rotated. A tie, as with a square target, stays upright.
    const double upright = std::min(target.width() / source.width(), target.height() / source.height());
    const double turned = std::min(target.height() / source.width(), target.width() / source.height());
    return turned > upright;
}

} // namespace qh::printing
