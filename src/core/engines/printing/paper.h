#pragma once

// The arithmetic of a printed page, in PostScript points (1/72 inch), the
// unit of Qt's printer and PDF writer. The preview and the renderer both
// call these functions, so they cannot disagree about where marks land.

#include <QList>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <optional>

namespace qh::printing {

enum class Orientation {
    Portrait,
    Landscape,
};
inline constexpr std::array<Orientation, 2> ORIENTATIONS = {Orientation::Portrait, Orientation::Landscape};
// "portrait", "landscape".
QString to_string(Orientation orientation);
std::optional<Orientation> orientation_from_string(const QString& text);

enum class ScaleMode {
    Fit, // fill the box, up or down
    Actual, // 100 %, but shrink a source larger than the box
    Custom, // a given percentage
};
inline constexpr std::array<ScaleMode, 3> SCALE_MODES = {ScaleMode::Fit, ScaleMode::Actual, ScaleMode::Custom};
// "fit", "actual", "custom".
QString to_string(ScaleMode mode);
std::optional<ScaleMode> scale_mode_from_string(const QString& text);

// `name` is stored and is also the name of the Qt page size id, so it is
// never translated. Sizes are portrait.
struct PaperSpec
{
    QString name;
    double width_pt = 0.0;
    double height_pt = 0.0;
    friend bool operator==(const PaperSpec&, const PaperSpec&) = default;
};

// The named papers in display order.
const QList<PaperSpec>& PAPERS();
QStringList paper_names();
inline constexpr const char* DEFAULT_PAPER = "Letter";
std::optional<PaperSpec> paper_named(const QString& name);
// The Qt page size id of a name of PAPERS, so a device gets the named size
// (a driver can pick a tray for "A4") rather than a custom one.
std::optional<QPageSize::PageSizeId> page_size_id(const QString& paper_name);

// Measured in from the paper's edge, never from the device's printable
// area. The gutter is extra room on the binding edge only (left on front
// sheets, right on back sheets), kept apart from left and right so a
// hole-punch setting needs no two margins kept in step.
class Margins
{
public:
    // Half an inch on every side, no gutter.
    Margins() = default;
    // Throws std::invalid_argument("margin <field> must not be negative"),
    // fields checked in the order left, top, right, bottom, gutter.
    Margins(double left, double top, double right, double bottom, double gutter = 0.0);

    double left() const { return m_left; }
    double top() const { return m_top; }
    double right() const { return m_right; }
    double bottom() const { return m_bottom; }
    double gutter() const { return m_gutter; }

    friend bool operator==(const Margins&, const Margins&) = default;

private:
    double m_left = 36.0;
    double m_top = 36.0;
    double m_right = 36.0;
    double m_bottom = 36.0;
    double m_gutter = 0.0;
};

// The whole sheet at the origin; landscape swaps the sides.
QRectF sheet_rect(const PaperSpec& paper, Orientation orientation = Orientation::Portrait);
// The box inside the margins; `mirror` puts the gutter on the right. The
// null rectangle when the margins leave no room.
QRectF content_rect(const QRectF& sheet, const Margins& margins, bool mirror = false);
// The content box of one 0-based sheet: the gutter goes right on odd sheets.
QRectF sheet_content_rect(const QRectF& page, const Margins& margins, int sheet = 0);

// Maps `source` centred into `target`, aspect ratio kept; the identity when
// either is empty. Throws std::invalid_argument for Custom with a
// percentage of 0 or less.
QTransform fit_transform(const QRectF& source, const QRectF& target, ScaleMode mode = ScaleMode::Fit,
                         double percent = 100.0);
// Whether a quarter turn of the sheet would print the source larger.
bool auto_rotate(const QRectF& source, const QRectF& target);

} // namespace qh::printing
