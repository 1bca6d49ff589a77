#pragma once

#include "ui/panels/video_editor/layers/lane_contract.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QHBoxLayout;
class QLineEdit;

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

// The layer kind a rail stands for, as the layer model spells it; empty
// for a rail of no layer.
QString layer_kind(TrackKind kind);

// The name plate at the left of a lane row. A rail of a layer kind selects
// its layer when pressed and renames it after a double-click (Enter or
// leaving the field commits, Escape cancels).
class TrackRail : public QLabel, public AdoptableRail
{
    Q_OBJECT

public:
    TrackRail(const QString& name, TrackKind kind, QWidget* parent = nullptr);
    TrackKind kind() const { return m_kind; }

    QWidget* rail_widget() override { return this; }
    // A layer still under its kind's default name keeps the rail's own
    // label ("Desig" says more than a second "Transcript"); a name the user
    // gave shows as it is.
    void set_name(const QString& name) override;
    void set_selected(bool on) override;
    void connect_relay(LaneRelay& relay) override;
    bool is_selected() const { return m_selected; }
    // The glyph in the rail's icon cell (before the name, as on a layer
    // rail); an empty name or a missing glyph leaves the cell empty.
    void set_icon(const QString& icon);
    const QPixmap& icon() const { return m_icon; }
    void begin_rename();
    QLineEdit* name_edit() const { return m_edit; }

signals:
    void pressed(const QString& kind, Qt::KeyboardModifiers modifiers);
    void renamed(const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint_ground();
    void end_rename(bool commit);

    TrackKind m_kind;
    QString m_label;
    bool m_selected = false;
    QLineEdit* m_edit = nullptr;
    QPixmap m_icon;
};

// One row: rail, gap, lane (stretching).
QHBoxLayout* track_row(QWidget* rail, QWidget* lane);

} // namespace video_editor
