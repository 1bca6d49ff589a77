#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

// How a page's user space (PDF points, origin bottom-left, y up) is shown:
// the visible box (the crop box within the media box) turned clockwise by
// the page's /Rotate, measured from the shown page's top-left corner with y
// down. Every position the program takes from or gives to a page (search
// hits, recognised words, annotations written into a copy) is in the shown
// space, since that is what the page's raster shows.
class PageSpace
{
public:
    PageSpace() = default;
    // `rotation` is normalised (see normal_rotation).
    PageSpace(const QRectF& visible_box, int rotation);

    // A multiple of 90 in 0..270, as Qt Pdf reads /Rotate: whole quarter
    // turns, truncated, negative ones counted back from a full turn.
    static int normal_rotation(double degrees);
    // The crop box cut to the media box; the media box without a crop box
    // or when the two do not meet. Either box's corners in any order.
    static QRectF visible_box(const QRectF& media_box, const std::optional<QRectF>& crop_box);

    const QRectF& box() const { return m_box; }
    int rotation() const { return m_rotation; }
    bool quarter_turned() const { return m_rotation == 90 || m_rotation == 270; }
    QSizeF shown_size() const;

    QPointF to_shown(const QPointF& user) const;
    QPointF to_user(const QPointF& shown) const;
    // Rectangles map to the rectangle their corners span.
    QRectF to_shown(const QRectF& user) const;
    QRectF to_user(const QRectF& shown) const;
    // A shown rectangle's corners in user space: top-left, top-right,
    // bottom-left, bottom-right as the page shows them.
    std::array<QPointF, 4> corners_to_user(const QRectF& shown) const;
    // The part of a shown rectangle on the shown page; empty when none.
    QRectF clip(const QRectF& shown) const;

    bool operator==(const PageSpace& other) const = default;

private:
    QRectF m_box{0, 0, 612, 792};
    int m_rotation = 0;
};
