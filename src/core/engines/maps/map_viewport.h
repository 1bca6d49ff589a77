#pragma once

#include "core/engines/maps/web_mercator.h"

#include <QList>
#include <QPointF>
#include <QVariantMap>

#include <optional>

namespace maps {

// One tile a frame needs: its tile address and where its top-left corner
// falls in the frame. `column` is wrapped into the world while frame_x keeps
// the continuous column, so one tile can be listed more than once.
struct TileToDraw
{
    int zoom = 0;
    int column = 0;
    int row = 0;
    double frame_x = 0.0;
    double frame_y = 0.0;
};

// The camera of one map: a centre, a whole zoom level and the frame it fills.
// Frame-local pixels have their origin at the frame's top-left corner, one
// frame pixel per world pixel. Only the centre and the zoom are stored
// (to_dict); the frame size and the zoom range come from the map's frame.
//
// After set_frame_size, pan_by_pixels, a zoom_to that changes the zoom,
// fit_bbox on a laid-out frame and clamp_center, the centre's latitude lies
// within +-MAX_LAT, its longitude in [-180, 180), and a laid-out frame lies
// inside the world vertically (or is centred on latitude 0 when the world is
// no taller than the frame). Construction only clamps latitude and zoom.
class MapViewport
{
public:
    MapViewport() = default;
    MapViewport(double center_lon, double center_lat, int zoom = DEFAULT_ZOOM, double frame_w = 0.0,
                double frame_h = 0.0, int min_zoom = MIN_ZOOM, int max_zoom = MAX_ZOOM);

    // Missing or unusable members take 0, 0 and DEFAULT_ZOOM.
    static MapViewport from_dict(const QVariantMap& record, double frame_w, double frame_h, int min_zoom = MIN_ZOOM,
                                 int max_zoom = MAX_ZOOM);
    // Exactly "center_lon", "center_lat" and "zoom".
    QVariantMap to_dict() const;

    double center_lon() const { return m_center_lon; }
    double center_lat() const { return m_center_lat; }
    // Sets the centre as given; the map calls clamp_center afterwards.
    void set_center(double lon, double lat);
    int zoom() const { return m_zoom; }
    double frame_w() const { return m_frame_w; }
    double frame_h() const { return m_frame_h; }
    int min_zoom() const { return m_min_zoom; }
    int max_zoom() const { return m_max_zoom; }
    bool is_laid_out() const { return m_frame_w > 0 && m_frame_h > 0; }

    // Raises the zoom to effective_min_zoom() when below it, then clamps the centre.
    void set_frame_size(double width, double height);
    // The lowest zoom at which the world is at least as tall as the frame.
    int min_fit_zoom() const;
    // The floor zooming enforces: max(min_zoom, min_fit_zoom()).
    int effective_min_zoom() const;
    void clamp_center();

    // The centre in world pixels at the current zoom.
    QPointF center_world_px() const;
    // Not wrapped: callers that store a longitude wrap it themselves.
    LonLat local_to_lonlat(double x, double y) const;
    // On the copy of the world nearest the centre, so a point across the date
    // line from the centre lands beside it.
    QPointF lonlat_to_local(double lon, double lat) const;

    // The content follows a drag of (dx, dy): a positive dx moves the centre west.
    void pan_by_pixels(double dx, double dy);
    // Keeps the point under the anchor (default: the frame centre) fixed.
    // Nothing moves when the clamped zoom equals the current one.
    void zoom_to(int new_zoom, std::optional<double> anchor_x = std::nullopt,
                 std::optional<double> anchor_y = std::nullopt);
    // Centres on the box at the highest zoom that shows all of it with the
    // padding, else at the floor zoom. A one-point box only recentres; an
    // empty frame does nothing.
    void fit_bbox(const GeoBox& box, double padding = 1.15);

    // West to east, north to south within each column; empty for an empty frame.
    QList<TileToDraw> tiles_to_draw() const;

private:
    double m_center_lon = 0.0;
    double m_center_lat = 0.0;
    int m_zoom = DEFAULT_ZOOM;
    double m_frame_w = 0.0;
    double m_frame_h = 0.0;
    int m_min_zoom = MIN_ZOOM;
    int m_max_zoom = MAX_ZOOM;
};

} // namespace maps
