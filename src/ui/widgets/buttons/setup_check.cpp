#include "ui/widgets/buttons/setup_check.h"

#include "core/runtime/app_paths.h"
#include "ui/widgets/theme/centre_look.h"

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
    // box is see-through, its words and empty box drawn for the page under
    // it: light on the dark theme's, dark on the light theme's.
    centre_look::follow(box, [box](bool light) {
        const QString words = light ? QStringLiteral("#1d1f22") : QStringLiteral("#d0d0d0");
        const QString empty = light ? QStringLiteral("background-color: #ffffff; border: 1px solid #8a9099;")
                                    : QStringLiteral("background-color: #2d2d30; border: 1px solid #4a4a4e;");
        const QString unavailable = light ? QStringLiteral("#9aa0a6") : QStringLiteral("#6a6a6a");
        box->setStyleSheet(
            QStringLiteral(
                "QCheckBox { color: %1; background: transparent; font-size: 12px; spacing: 8px; padding: 3px 0; }"
                "QCheckBox::indicator { width: 16px; height: 16px; }"
                "QCheckBox::indicator:unchecked { %2 border-radius: 3px; }"
                "QCheckBox::indicator:checked { background-color: #2e7d32; border: 1px solid #2e7d32; border-radius: "
                "3px; }"
                "QCheckBox:disabled { color: %3; }")
                .arg(words, empty, unavailable) +
            check_tick_rule());
    });
    return box;
}
