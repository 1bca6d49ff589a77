#include "ui/widgets/buttons/setup_check.h"

#include "core/runtime/app_paths.h"

#include <QCheckBox>
#include <QDir>

QString check_tick_rule()
{
    const QString tick = app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("icons"), QStringLiteral("check_tick.svg")});
    return QStringLiteral("QCheckBox::indicator:checked { image: url(\"%1\"); }").arg(QDir::fromNativeSeparators(tick));
}

QCheckBox* setup_check(const QString& text, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(checked);
    box->setCursor(Qt::PointingHandCursor);
    // The padding keeps boxes stacked without spacing from touching; the
    // box is see-through, as its light words are made for the dark page
    // under it in every theme.
    box->setStyleSheet(
        QStringLiteral(
            "QCheckBox { color: #d0d0d0; background: transparent; font-size: 12px; spacing: 8px; padding: 3px 0; }"
            "QCheckBox::indicator { width: 16px; height: 16px; }"
            "QCheckBox::indicator:unchecked { background-color: #2d2d30; border: 1px solid #4a4a4e; border-radius: 3px; }"
            "QCheckBox::indicator:checked { background-color: #2e7d32; border: 1px solid #2e7d32; border-radius: 3px; }"
            "QCheckBox:disabled { color: #6a6a6a; }") +
        check_tick_rule());
    return box;
}
