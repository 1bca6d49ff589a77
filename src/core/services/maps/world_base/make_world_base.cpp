// Renders the world base map pack at build time: land and sea in Web
// Mercator tiles of zoom 0 to 5, from the low-resolution GSHHG shorelines
// that Debian's gmt-gshhg-low carries, written as an MBTiles file.
//
//   qh_make_world_base <binned_GSHHS_l.nc> <world_base.mbtiles>
//
// The shorelines come cut into bins of the globe. In each bin every piece of
// shore runs from one edge of the bin to another (or closes on itself), and
// the bin tells whether each of its corners is land. Crossing a shore always
// turns land into water or back, so a bin is filled even-odd: each piece
// closed along the bin's edge, plus the whole bin when its south-west corner
// is land by that count.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

extern "C" {
#include <netcdf.h>
#include <sqlite3.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int MAX_ZOOM = 5;
constexpr int TILE = 256;
constexpr double MAX_LAT = 85.0511287798066;
const QColor SEA(170, 211, 223);
// Land far enough from the grey of a map's stand-ins not to be taken for one.
const QColor LAND(214, 226, 188);
const QColor SHORE(140, 150, 160);

// Antarctica comes twice: its ice front, and the grounding line behind the
// ice shelves (level 6). The map shows the ice front, as an atlas does.
constexpr int GROUNDING_LINE = 6;

struct Shore
{
    std::vector<QPointF> points; // lon, lat
};

struct Bin
{
    double west = 0;
    double south = 0;
    bool land = false; // the whole bin is filled, before its shores
    std::vector<QPolygonF> rings; // lon, lat, each closed
    std::vector<Shore> shores;
};

class NetCdf
{
public:
    explicit NetCdf(const char* path) { m_ok = nc_open(path, NC_NOWRITE, &m_id) == NC_NOERR; }
    ~NetCdf()
    {
        if (m_ok)
            nc_close(m_id);
    }
    NetCdf(const NetCdf&) = delete;
    NetCdf& operator=(const NetCdf&) = delete;
    bool ok() const { return m_ok; }

    std::optional<std::vector<int>> ints(const char* name) const
    {
        int var = 0;
        if (nc_inq_varid(m_id, name, &var) != NC_NOERR)
            return std::nullopt;
        std::vector<int> out(length(var));
        if (nc_get_var_int(m_id, var, out.data()) != NC_NOERR)
            return std::nullopt;
        return out;
    }

    std::string text(const char* attribute) const
    {
        size_t n = 0;
        if (nc_inq_attlen(m_id, NC_GLOBAL, attribute, &n) != NC_NOERR)
            return {};
        std::string out(n, '\0');
        if (nc_get_att_text(m_id, NC_GLOBAL, attribute, out.data()) != NC_NOERR)
            return {};
        while (!out.empty() && out.back() == '\0')
            out.pop_back();
        return out;
    }

private:
    size_t length(int var) const
    {
        int dims = 0;
        nc_inq_varndims(m_id, var, &dims);
        std::vector<int> ids(size_t(std::max(dims, 1)));
        nc_inq_vardimid(m_id, var, ids.data());
        size_t total = 1;
        for (int i = 0; i < dims; ++i) {
            size_t n = 0;
            nc_inq_dimlen(m_id, ids[size_t(i)], &n);
            total *= n;
        }
        return total;
    }

    int m_id = -1;
    bool m_ok = false;
};

// Where a point on the bin's edge lies going counter-clockwise from its
// south-west corner, 0 to 4 (one per side); none inside the bin.
std::optional<double> around(double u, double v)
{
    if (v <= 0.0)
        return u;
    if (u >= 1.0)
        return 1.0 + v;
    if (v >= 1.0)
        return 3.0 - u;
    if (u <= 0.0)
        return 4.0 - v;
    return std::nullopt;
}

QPointF corner(int k) // 0 south-west, 1 south-east, 2 north-east, 3 north-west
{
    static const QPointF corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return corners[k % 4];
}

struct Report
{
    int bins = 0;
    int shores = 0;
    int points = 0;
    int corner_mismatches = 0;
};

// Every bin of the file, its shores closed into rings; none when the file
// is not a binned shoreline file.
std::optional<std::vector<Bin>> read_bins(const NetCdf& nc, Report& report)
{
    const auto size = nc.ints("Bin_size_in_minutes");
    const auto nx = nc.ints("N_bins_in_360_longitude_range");
    const auto first_seg = nc.ints("Id_of_first_segment_in_a_bin");
    const auto node_levels = nc.ints("Embedded_node_levels_in_a_bin");
    const auto nseg = nc.ints("N_segments_in_a_bin");
    const auto seg_info = nc.ints("Embedded_npts_levels_exit_entry_for_a_segment");
    const auto first_pt = nc.ints("Id_of_first_point_in_a_segment");
    const auto dx = nc.ints("Relative_longitude_from_SW_corner_of_bin");
    const auto dy = nc.ints("Relative_latitude_from_SW_corner_of_bin");
    if (!size || !nx || !first_seg || !node_levels || !nseg || !seg_info || !first_pt || !dx || !dy || size->empty() ||
        nx->empty() || (*nx)[0] <= 0)
        return std::nullopt;
    const double degrees = (*size)[0] / 60.0;
    const auto land_level = [](int level) { return level >= 5 || level % 2 == 1; };
    std::vector<Bin> bins(nseg->size());
    for (size_t b = 0; b < bins.size(); ++b) {
        Bin& bin = bins[b];
        bin.west = double(int(b) % (*nx)[0]) * degrees;
        if (bin.west >= 180.0)
            bin.west -= 360.0;
        bin.south = 90.0 - double(int(b) / (*nx)[0] + 1) * degrees;
        const auto info = uint16_t((*node_levels)[b]);
        const int levels[4] = {(info >> 9) & 7, (info >> 6) & 7, (info >> 3) & 7, info & 7};
        const auto to_lonlat = [&](const QPointF& uv) {
            return QPointF(bin.west + uv.x() * degrees, bin.south + uv.y() * degrees);
        };
        // Whether each corner lies inside the piece of the bin a ring cuts
        // off, counted for every ring: with the corner's own level it tells
        // what the bin is before its shores.
        int inside[4] = {0, 0, 0, 0};
        for (int s = (*first_seg)[b]; s < (*first_seg)[b] + (*nseg)[b]; ++s) {
            const int packed = (*seg_info)[size_t(s)];
            const int n = packed >> 9;
            if (((packed >> 6) & 7) == GROUNDING_LINE || n < 2)
                continue;
            std::vector<QPointF> uv;
            uv.reserve(size_t(n));
            for (int i = 0; i < n; ++i) {
                const size_t p = size_t((*first_pt)[size_t(s)] + i);
                uv.emplace_back(double(uint16_t((*dx)[p])) / 65535.0, double(uint16_t((*dy)[p])) / 65535.0);
            }
            Shore shore;
            for (const QPointF& p : uv)
                shore.points.push_back(to_lonlat(p));
            bin.shores.push_back(shore);
            ++report.shores;
            report.points += n;
            QPolygonF ring;
            for (const QPointF& p : uv)
                ring << to_lonlat(p);
            const std::optional<double> from = around(uv.front().x(), uv.front().y());
            const std::optional<double> to = around(uv.back().x(), uv.back().y());
            const bool closed = uv.front() == uv.back() || !from || !to;
            if (!closed) {
                // Back along the edge, counter-clockwise from where the shore
                // leaves the bin to where it came in.
                const double end = *from > *to ? *from : *from + 4.0;
                for (int k = 1; k <= 8; ++k)
                    if (double(k) > *to && double(k) < end) {
                        // A corner the walk passes lies in the piece cut off.
                        ring << to_lonlat(corner(k));
                        ++inside[k % 4];
                    }
            }
            ring << ring.front();
            bin.rings.push_back(ring);
        }
        const bool south_west = land_level(levels[0]);
        bin.land = south_west != (inside[0] % 2 == 1);
        // The other corners must agree, or the file is not read right.
        for (int k = 1; k < 4; ++k)
            if ((bin.land != (inside[k] % 2 == 1)) != land_level(levels[k]))
                ++report.corner_mismatches;
        ++report.bins;
    }
    return bins;
}

// Web Mercator: world pixels at `zoom` from the north-west corner.
QPointF project(const QPointF& lonlat, int zoom)
{
    const double world = TILE * std::ldexp(1.0, zoom);
    const double lat = std::clamp(lonlat.y(), -MAX_LAT, MAX_LAT) * std::numbers::pi / 180.0;
    const double x = (lonlat.x() + 180.0) / 360.0 * world;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * world;
    return {x, y};
}

// Bins are filled even-odd, so a ring and its bin's rectangle overlap where
// they cancel out; drawn with antialiasing, such a stretch beside an empty
// bin would leave a seam on the bin's edge. Land is therefore drawn without
// antialiasing at four times the size, where every sample is exactly in or
// out, and averaged down; the shore line is drawn smooth on top.
constexpr int SAMPLES = 4;

QByteArray render_tile(const std::vector<Bin>& bins, double degrees, int zoom, int tx, int ty)
{
    const QRectF tile(double(tx) * TILE, double(ty) * TILE, TILE, TILE);
    QPainterPath land;
    land.setFillRule(Qt::OddEvenFill);
    QPainterPath shore;
    const auto projected = [zoom](const auto& points) {
        QPolygonF out;
        out.reserve(qsizetype(points.size()));
        for (const QPointF& p : points)
            out << project(p, zoom);
        return out;
    };
    for (const Bin& bin : bins) {
        const QRectF box = QRectF(project({bin.west, bin.south + degrees}, zoom),
                                  project({bin.west + degrees, bin.south}, zoom))
                               .normalized();
        if (!box.adjusted(-2, -2, 2, 2).intersects(tile))
            continue;
        if (bin.land)
            land.addRect(box);
        for (const QPolygonF& ring : bin.rings)
            land.addPolygon(projected(ring));
        for (const Shore& s : bin.shores)
            shore.addPolygon(projected(s.points));
    }
    QImage fine(TILE * SAMPLES, TILE * SAMPLES, QImage::Format_RGB32);
    fine.fill(SEA);
    {
        QPainter painter(&fine);
        painter.scale(SAMPLES, SAMPLES);
        painter.translate(-tile.topLeft());
        painter.fillPath(land, LAND);
    }
    QImage image = fine.scaled(TILE, TILE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-tile.topLeft());
        painter.strokePath(shore, QPen(SHORE, zoom < 2 ? 0.5 : 0.8));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "qh_make_world_base: %s\n", error ? error : "sqlite error");
    sqlite3_free(error);
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qh_make_world_base <binned_GSHHS_l.nc> <world_base.mbtiles>\n");
        return 2;
    }
    const NetCdf nc(argv[1]);
    if (!nc.ok()) {
        std::fprintf(stderr, "qh_make_world_base: cannot open %s\n", argv[1]);
        return 1;
    }
    Report report;
    const std::optional<std::vector<Bin>> bins = read_bins(nc, report);
    const auto size = nc.ints("Bin_size_in_minutes");
    if (!bins || !size || report.shores == 0) {
        std::fprintf(stderr, "qh_make_world_base: %s is not a binned shoreline file\n", argv[1]);
        return 1;
    }
    if (report.corner_mismatches > 0) {
        std::fprintf(stderr, "qh_make_world_base: %d bin corners disagree with their shores\n",
                     report.corner_mismatches);
        return 1;
    }
    const double degrees = (*size)[0] / 60.0;

    // Written beside the destination and renamed over it when complete.
    const QString destination = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QDir().mkpath(QFileInfo(destination).absolutePath());
    const QString part = destination + QStringLiteral(".part");
    QFile::remove(part);
    sqlite3* db = nullptr;
    if (sqlite3_open(part.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "qh_make_world_base: cannot write %s\n", qPrintable(part));
        sqlite3_close(db);
        return 1;
    }
    bool ok = exec(db,
                   "PRAGMA journal_mode=OFF; BEGIN;"
                   "CREATE TABLE metadata (name TEXT, value TEXT);"
                   "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
                   "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);");
    const std::string version = nc.text("version");
    const std::string attribution = "Coastlines: GSHHG " + (version.empty() ? std::string("2.3") : version) + " (LGPL)";
    const std::pair<const char*, std::string> metadata[] = {
        {"name", "World base"},
        {"type", "baselayer"},
        {"version", "1"},
        {"description", "Land and sea from the GSHHG low-resolution shorelines"},
        {"format", "png"},
        {"minzoom", "0"},
        {"maxzoom", std::to_string(MAX_ZOOM)},
        {"bounds", "-180,-85.0511,180,85.0511"},
        {"center", "0,20,1"},
        {"attribution", attribution},
    };
    sqlite3_stmt* meta = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO metadata VALUES (?, ?)", -1, &meta, nullptr) == SQLITE_OK;
    for (const auto& [name, value] : metadata) {
        if (!ok)
            break;
        sqlite3_bind_text(meta, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(meta, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(meta) == SQLITE_DONE;
        sqlite3_reset(meta);
    }
    sqlite3_finalize(meta);
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO tiles VALUES (?, ?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    int tiles = 0;
    for (int zoom = 0; ok && zoom <= MAX_ZOOM; ++zoom) {
        const int n = 1 << zoom;
        for (int x = 0; ok && x < n; ++x)
            for (int y = 0; ok && y < n; ++y) {
                const QByteArray png = render_tile(*bins, degrees, zoom, x, y);
                sqlite3_bind_int(insert, 1, zoom);
                sqlite3_bind_int(insert, 2, x);
                sqlite3_bind_int(insert, 3, n - 1 - y); // rows count from the south
                sqlite3_bind_blob(insert, 4, png.constData(), int(png.size()), SQLITE_TRANSIENT);
                ok = !png.isEmpty() && sqlite3_step(insert) == SQLITE_DONE;
                sqlite3_reset(insert);
                ++tiles;
            }
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT;");
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    if (!ok) {
        QFile::remove(part);
        std::fprintf(stderr, "qh_make_world_base: writing %s failed\n", qPrintable(part));
        return 1;
    }
    QFile::remove(destination);
    if (!QFile::rename(part, destination)) {
        QFile::remove(part);
        std::fprintf(stderr, "qh_make_world_base: cannot name %s\n", qPrintable(destination));
        return 1;
    }
    std::printf("world base: %d tiles of zoom 0-%d from %d shores (%d points) in %d bins\n", tiles, MAX_ZOOM,
                report.shores, report.points, report.bins);
    return 0;
}
