#pragma once

#include <QColor>
#include <QLabel>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QHBoxLayout;

namespace video_editor {

// Every lane sits behind a rail of exactly this width, then this gap.
inline constexpr int RAIL_WIDTH = 150;
inline constexpr int RAIL_GAP = 4;

// What a rail stands for.
enum class TrackKind { None, Transcript, Media, Video, Audio, Annotation };

// hh:mm:ss, milliseconds dropped (never rounded up).
QString fmt_timecode(qint64 ms);
// A row's field, or none when the key is missing or null.
std::optional<QVariant> field(const QVariantMap& row, const QString& key);
// A designation's band colour: its one colour under the case scheme, with
// the lane's own transparency.
QColor designation_band_color(const QVariantMap& row, const QVariantList& scheme);

// The name plate at the left of a lane row.
class TrackRail : public QLabel
{
    Q_OBJECT

public:
    TrackRail(const QString& name, TrackKind kind, QWidget* parent = nullptr);
    TrackKind kind() const { return m_kind; }

private:
    TrackKind m_kind;
};

// One row: rail, gap, lane (stretching).
QHBoxLayout* track_row(QWidget* rail, QWidget* lane);

} // namespace video_editor
