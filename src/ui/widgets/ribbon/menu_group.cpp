/*
 * Stacks a small title over a row of controls inside a host widget and returns both layouts, so
 * callers can go on adding to them.
 */
#include "ui/widgets/ribbon/menu_group.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QFont group_label_font(const QFont& base)
{
    QFont font = base;
    // Size and weight repeat GROUP_LABEL_FONT_QSS by hand; change both together, or text measured
    // with this font will not match the label.
    font.setPixelSize(10);
    font.setBold(true);
    return font;
}

GroupLayout build_group_layout(QWidget* host, const QString& label, const QList<QWidget*>& controls,
                               const QMargins& margins, int label_spacing, int row_spacing)
{
    GroupLayout group;
    // This becomes the host's own layout, so the host must not have one yet.
    group.column = new QVBoxLayout(host);
    group.column->setContentsMargins(margins);
    group.column->setSpacing(label_spacing);
    auto* title = new QLabel(label, host);
    title->setObjectName(QStringLiteral("CanvasGroupLabel"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QString::fromLatin1(GROUP_LABEL_FONT_QSS));
    group.column->addWidget(title);
    group.row = new QHBoxLayout;
    group.row->setContentsMargins(0, 0, 0, 0);
    group.row->setSpacing(row_spacing);
    group.column->addLayout(group.row);
    for (QWidget* control : controls)
        if (control)
            group.row->addWidget(control);
    return group;
}
