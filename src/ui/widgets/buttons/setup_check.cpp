#include "ui/widgets/buttons/setup_check.h"

#include <QCheckBox>

QCheckBox* setup_check(const QString& text, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral(
        "QCheckBox { color: #d0d0d0; font-size: 12px; spacing: 8px; }"
        "QCheckBox::indicator { width: 16px; height: 16px; }"
        "QCheckBox::indicator:unchecked { background-color: #2d2d30; border: 1px solid #4a4a4e; border-radius: 3px; }"
        "QCheckBox::indicator:checked { background-color: #2e7d32; border: 1px solid #2e7d32; border-radius: 3px; }"
        "QCheckBox:disabled { color: #6a6a6a; }"));
    return box;
}
