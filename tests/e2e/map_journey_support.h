#pragma once

// What the map journeys share: a map drawn with its tool, a flat tile, and
// how much of a map's place on screen shows a colour.
#include "user_driver.h"

#include "core/map_object/map_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdlib>

namespace user {

// The current scene's map when it holds exactly one.
inline MapObjectItem* only_map(GlobalStageCanvas* view)
{
    MapObjectItem* found = nullptr;
    for (CanvasObjectItem* object : canvas_objects(view))
        if (auto* map = qobject_cast<MapObjectItem*>(object)) {
            if (found)
                return nullptr;
            found = map;
        }
    return found;
}

// The Map tool, then a drag of `size` centred on the canvas viewport: the
// map it leaves once the tool has handed back to Select. Should the tool
// stay down, the map alone comes back, so the caller can tell the two apart.
inline MapObjectItem* place_map(QWidget* w, GlobalStageCanvas* view, QSize size)
{
    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Map"));
    if (!tool)
        return nullptr;
    click(tool);
    if (!wait_for([] { return mode() == QLatin1String("map"); }))
        return nullptr;
    const QPoint press = view->viewport()->rect().center() - QPoint(size.width() / 2, size.height() / 2);
    drag_on_view(view, press, press + QPoint(size.width(), size.height()));
    MapObjectItem* map = nullptr;
    wait_for([&] { return (map = only_map(view)) != nullptr && mode() == QLatin1String("select"); });
    return map;
}

// The visible button whose tooltip is `tip` (Selection Properties' map
// zoom signs, "Zoom in" and "Zoom out").
inline QAbstractButton* button_with_tip(QWidget* root, const QString& tip)
{
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->toolTip() == tip)
            return b;
    return nullptr;
}

// A 256 px tile of one flat colour, as PNG bytes.
inline QByteArray flat_tile_png(const QColor& colour) { return test_files::flat_png(QSize(256, 256), colour); }

// The share of points in the middle of `area` (widget pixels of a grab)
// whose colour is near `colour`. Each point is read at its device pixel, so
// a grab from a scaled screen is sampled at the same places.
inline double share_of_colour(const QImage& image, const QRect& area, const QColor& colour)
{
    int near = 0;
    int total = 0;
    const QRect middle = area.adjusted(area.width() / 5, area.height() / 5, -area.width() / 5, -area.height() / 5);
    const double scale = image.devicePixelRatio();
    for (int x = middle.left(); x <= middle.right(); x += 7)
        for (int y = middle.top(); y <= middle.bottom(); y += 7) {
            const QColor c = image.pixelColor(int(x * scale), int(y * scale));
            ++total;
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                40)
                ++near;
        }
    return total ? double(near) / total : 0.0;
}

} // namespace user
