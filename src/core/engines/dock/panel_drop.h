#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// The drop decision of a dragged panel group, from the cursor, the candidate
// groups and the host window, all in global coordinates. Pure: the drag
// controller measures the widgets and carries the decision out.
namespace panel_drop {

inline constexpr int INSERT_ZONE = 26;
inline constexpr int CORNER_ZONE = 90;
inline constexpr int LINE_THICKNESS = 4;
inline constexpr int HOST_EDGE_MARGIN = 4;

struct Candidate
{
    QString id; // the group's object name
    QRect tab_strip;
    QRect group;
};

enum class Kind { Regroup, Insert, Corner, Edge, Float };
enum class Side { Left, Right, Top, Bottom };
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct Decision
{
    Kind kind = Kind::Float;
    QString group_id; // regroup and insert
    Side side = Side::Left; // insert
    Corner corner = Corner::TopLeft; // corner
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea; // edge
    QRect rect; // seam (insert), quarter (corner), strip (edge)
    bool operator==(const Decision&) const = default;
};

// Regroup onto a tab strip under the cursor; else the nearest insert seam of
// a side not on the host's boundary; else a host corner; else a host edge;
// else float.
Decision resolve_panel_drop(const QPoint& cursor, const QList<Candidate>& candidates, const QRect& host);

} // namespace panel_drop
