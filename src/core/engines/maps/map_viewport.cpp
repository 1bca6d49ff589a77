/*
 * Converts between geographic coordinates, world pixels and frame pixels for one map camera, and
 * moves that camera. The conversions run through the centre's position in world pixels at the
 * current zoom: a frame point is the centre plus its offset from the frame's middle. Panning,
 * zooming, fitting and resizing change centre or zoom first and then call clamp_center, which
 * brings the result back inside the world. Fitting and listing tiles do nothing until the frame
 * has a size.
 */
#include "core/engines/maps/map_viewport.h"

#include <algorithm>
#include <cmath>

namespace maps {

namespace {

double finite_or(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

double number_member(const QVariantMap& record, const char* key, double fallback)
{
    const QVariant value = record.value(QLatin1String(key));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : fallback;
}

// Whole zoom levels only; a zoom is truncated toward zero.
int whole_zoom(double zoom) { return int(std::clamp(std::trunc(zoom), -1.0e6, 1.0e6)); }

} // namespace

// m_max_zoom is clamped against the m_min_zoom already stored, so a maximum below the minimum
// becomes the minimum; this relies on m_min_zoom being declared first.
MapViewport::MapViewport(double center_lon, double center_lat, int zoom, double frame_w, double frame_h, int min_zoom,
                         int max_zoom)
    : m_center_lon(finite_or(center_lon, 0.0)),
      m_center_lat(clamp_lat(finite_or(center_lat, 0.0))),
      m_frame_w(finite_or(frame_w, 0.0)),
      m_frame_h(finite_or(frame_h, 0.0)),
      m_min_zoom(std::clamp(min_zoom, 0, ZOOM_LIMIT)),
      m_max_zoom(std::clamp(max_zoom, m_min_zoom, ZOOM_LIMIT))
{
    // Set in the body because m_zoom is declared ahead of the limits and would be initialised
    // before them.
    m_zoom = std::clamp(zoom, m_min_zoom, m_max_zoom);
}

MapViewport MapViewport::from_dict(const QVariantMap& record, double frame_w, double frame_h, int min_zoom,
                                   int max_zoom)
{
    return MapViewport(number_member(record, "center_lon", 0.0), number_member(record, "center_lat", 0.0),
                       whole_zoom(number_member(record, "zoom", DEFAULT_ZOOM)), frame_w, frame_h, min_zoom, max_zoom);
}

QVariantMap MapViewport::to_dict() const
{
    return {{QStringLiteral("center_lon"), m_center_lon},
            {QStringLiteral("center_lat"), m_center_lat},
            {QStringLiteral("zoom"), m_zoom}};
}

void MapViewport::set_center(double lon, double lat)
{
    // A non-finite coordinate keeps the present one, each judged by itself.
    m_center_lon = finite_or(lon, m_center_lon);
    m_center_lat = finite_or(lat, m_center_lat);
}

void MapViewport::set_frame_size(double width, double height)
{
    m_frame_w = finite_or(width, 0.0);
    m_frame_h = finite_or(height, 0.0);
    // A taller frame can raise the zoom floor; the zoom has to rise before clamping, as
    // clamp_center measures the world at m_zoom.
    m_zoom = std::max(m_zoom, effective_min_zoom());
    clamp_center();
}

int MapViewport::min_fit_zoom() const
{
    if (m_frame_h <= 0)
        return m_min_zoom;
    const double need = m_frame_h / TILE_SIZE;
    int candidate = m_min_zoom;
    if (need > 1) {
        // The smallest z with 2^z >= need, without log2's rounding.
        candidate = 0;
        // A frame 3.5 tiles tall stops at candidate 2, since 2^1 is less than 3.5 and 2^2 is not.
        while (candidate < ZOOM_LIMIT && double(qint64(1) << candidate) < need)
            ++candidate;
    }
    // The zoom range wins over the fit, so even at m_max_zoom the world may be shorter than the
    // frame.
    return std::clamp(candidate, m_min_zoom, m_max_zoom);
}

int MapViewport::effective_min_zoom() const { return std::max(m_min_zoom, min_fit_zoom()); }

void MapViewport::clamp_center()
{
    m_center_lat = clamp_lat(m_center_lat);
    m_center_lon = wrap_lon(m_center_lon);
    if (m_frame_h <= 0)
        return;
    const double world = double(map_size(m_zoom));
    const QPointF c = center_world_px();
    // Keeps half a frame between the centre and each edge: in a world 1024 high, a frame 600 high
    // allows 300 to 724. A shorter world takes its middle, because the bounds given to clamp would
    // be reversed.
    const double wanted = world <= m_frame_h ? world / 2.0
                                             : std::clamp(c.y(), m_frame_h / 2.0, world - m_frame_h / 2.0);
    // Only the latitude moves: recomputing the longitude from cx would only
    // add rounding to it.
    if (wanted != c.y())
        m_center_lat = world_px_to_lonlat(c.x(), wanted, m_zoom).lat;
}

QPointF MapViewport::center_world_px() const { return lonlat_to_world_px(m_center_lon, m_center_lat, m_zoom); }

LonLat MapViewport::local_to_lonlat(double x, double y) const
{
    const QPointF c = center_world_px();
    return world_px_to_lonlat(c.x() + x - m_frame_w / 2.0, c.y() + y - m_frame_h / 2.0, m_zoom);
}

QPointF MapViewport::lonlat_to_local(double lon, double lat) const
{
    const QPointF p = lonlat_to_world_px(lon, lat, m_zoom);
    const QPointF c = center_world_px();
    const double world = double(map_size(m_zoom));
    // Brings the difference into [-world/2, world/2): in a world 1024 wide, a point at 1000 with
    // the centre at 10 gives -34 rather than 990.
    const double dx = floored_mod(p.x() - c.x() + world / 2.0, world) - world / 2.0;
    return {dx + m_frame_w / 2.0, p.y() - c.y() + m_frame_h / 2.0};
}

void MapViewport::pan_by_pixels(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    const QPointF c = center_world_px();
    const LonLat next = world_px_to_lonlat(c.x() - dx, c.y() - dy, m_zoom);
    m_center_lon = next.lon;
    m_center_lat = next.lat;
    clamp_center();
}

void MapViewport::zoom_to(int new_zoom, std::optional<double> anchor_x, std::optional<double> anchor_y)
{
    const int target = std::clamp(new_zoom, effective_min_zoom(), m_max_zoom);
    if (target == m_zoom)
        return;
    const double ax = anchor_x && std::isfinite(*anchor_x) ? *anchor_x : m_frame_w / 2.0;
    const double ay = anchor_y && std::isfinite(*anchor_y) ? *anchor_y : m_frame_h / 2.0;
    // Resolved before m_zoom changes: the point under the anchor is found at the old zoom,
    // projected at the new one, and the centre placed so that it falls under the anchor again.
    const LonLat under = local_to_lonlat(ax, ay);
    m_zoom = target;
    const QPointF p = lonlat_to_world_px(under.lon, under.lat, m_zoom);
    const LonLat next = world_px_to_lonlat(p.x() - ax + m_frame_w / 2.0, p.y() - ay + m_frame_h / 2.0, m_zoom);
    m_center_lon = next.lon;
    m_center_lat = next.lat;
    clamp_center();
}

void MapViewport::fit_bbox(const GeoBox& box, double padding)
{
    if (!is_laid_out())
        return;
    if (!std::isfinite(box.west) || !std::isfinite(box.south) || !std::isfinite(box.east) || !std::isfinite(box.north))
        return;
    // A single point fits at any zoom, so the search below would pick the maximum; the current
    // zoom is kept instead.
    if (box.west == box.east && box.south == box.north) {
        m_center_lon = box.west;
        m_center_lat = box.south;
        clamp_center();
        return;
    }
    const int floor_zoom = effective_min_zoom();
    const auto centre_at = [&](int z, bool* fits) {
        const double world = double(map_size(z));
        const QPointF p0 = lonlat_to_world_px(box.west, box.north, z);
        const QPointF p1 = lonlat_to_world_px(box.east, box.south, z);
        double width = 0;
        double cx = 0;
        if (p1.x() >= p0.x()) {
            width = p1.x() - p0.x();
            cx = (p0.x() + p1.x()) / 2.0;
        } else {
            // The box crosses the date line: in a world 1024 wide, west at 1000 and east at 40
            // give a width of 64 and a centre of 1032, wrapped to 8.
            width = world - p0.x() + p1.x();
            cx = floored_mod((p0.x() + p1.x() + world) / 2.0, world);
        }
        const double height = std::abs(p1.y() - p0.y());
        *fits = width * padding <= m_frame_w && height * padding <= m_frame_h;
        return QPointF(cx, (p0.y() + p1.y()) / 2.0);
    };
    int chosen = floor_zoom;
    QPointF centre;
    bool found = false;
    // Walks down from the closest zoom, so the first fit is the highest one.
    for (int z = m_max_zoom; z >= floor_zoom && !found; --z) {
        bool fits = false;
        const QPointF c = centre_at(z, &fits);
        if (fits) {
            chosen = z;
            centre = c;
            found = true;
        }
    }
    if (!found) {
        bool ignored = false;
        // Nothing fits even at the floor; the box is centred there and overruns the frame.
        centre = centre_at(floor_zoom, &ignored);
    }
    m_zoom = chosen;
    const LonLat next = world_px_to_lonlat(centre.x(), centre.y(), m_zoom);
    m_center_lon = next.lon;
    m_center_lat = next.lat;
    clamp_center();
}

QList<TileToDraw> MapViewport::tiles_to_draw() const
{
    QList<TileToDraw> tiles;
    if (!is_laid_out())
        return tiles;
    const QPointF c = center_world_px();
    const qint64 n = qint64(1) << std::clamp(m_zoom, 0, ZOOM_LIMIT);
    const auto index = [](double v) { return qint64(std::floor(v / TILE_SIZE)); };
    const qint64 first_col = index(c.x() - m_frame_w / 2.0);
    const qint64 last_col = index(c.x() + m_frame_w / 2.0);
    // Rows are cut to the world, which does not repeat vertically, while columns run on and are
    // wrapped when listed.
    const qint64 first_row = std::max<qint64>(index(c.y() - m_frame_h / 2.0), 0);
    const qint64 last_row = std::min<qint64>(index(c.y() + m_frame_h / 2.0), n - 1);
    // No frame is millions of pixels across; a corrupt size must not become
    // a list of billions.
    constexpr qint64 MAX_SPAN = 1 << 16;
    if (last_row < first_row || last_col - first_col >= MAX_SPAN || last_row - first_row >= MAX_SPAN)
        return tiles;
    tiles.reserve(qsizetype((last_col - first_col + 1) * (last_row - first_row + 1)));
    // Column -1 at zoom 2 is tile column 3, but its frame_x still comes from -1, which places it
    // left of column 0.
    for (qint64 col = first_col; col <= last_col; ++col)
        for (qint64 row = first_row; row <= last_row; ++row)
            tiles.append({m_zoom, int(floored_mod(col, n)), int(row), double(col * TILE_SIZE) - c.x() + m_frame_w / 2.0,
                          double(row * TILE_SIZE) - c.y() + m_frame_h / 2.0});
    return tiles;
}

} // namespace maps
