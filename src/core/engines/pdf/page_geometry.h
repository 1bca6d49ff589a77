#pragma once

// A page's size in PDF points (1/72 inch), as it is shown: its crop box,
// turned by the page's /Rotate.
class PageGeometry
{
public:
    PageGeometry() = default;
    PageGeometry(double width, double height) : width_pt(width), height_pt(height) {}

    // Width over height, 0.0 for a zero height.
    double aspect() const { return height_pt == 0.0 ? 0.0 : width_pt / height_pt; }

    bool operator==(const PageGeometry& other) const = default;

    double width_pt = 0.0;
    double height_pt = 0.0;
};
