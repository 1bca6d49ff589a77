#pragma once

#include <QList>
#include <QMargins>
#include <QString>

class QFont;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// The only inline style of a group label; its colour comes from the theme's
// rule for "CanvasGroupLabel", so one rule restyles every group.
inline constexpr const char* GROUP_LABEL_FONT_QSS = "font-size: 10px; font-weight: bold;";

// The font GROUP_LABEL_FONT_QSS gives a group label under `base`.
QFont group_label_font(const QFont& base);

struct GroupLayout
{
    QVBoxLayout* column = nullptr;
    QHBoxLayout* row = nullptr;
};

// A small bold label centred above a row of controls, attached to `host`.
// The canvas tool menu and every contextual control build their groups
// here, so both read as one system.
GroupLayout build_group_layout(QWidget* host, const QString& label, const QList<QWidget*>& controls,
                               const QMargins& margins = QMargins(8, 0, 8, 0), int label_spacing = 2,
                               int row_spacing = 4);
