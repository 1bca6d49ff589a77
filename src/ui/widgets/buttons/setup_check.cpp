#include "ui/widgets/buttons/setup_check.h"

#include "core/runtime/app_paths.h"
#include "ui/widgets/buttons/wrapping_check_box.h"
#include "ui/widgets/theme/centre_look.h"

#include <QCheckBox>
#include <QDir>

#include <utility>

QString check_tick_rule()
{
    const QString tick = app_paths::resource_path(
        {QStringLiteral("ui"), QStringLiteral("icons"), QStringLiteral("check_tick.svg")});
    return QStringLiteral("QCheckBox::indicator:checked { image: url(\"%1\"); }").arg(QDir::fromNativeSeparators(tick));
}

QCheckBox* setup_check(const QString& text, bool checked, QWidget* parent)
{
    // Its words wrap on a page too narrow for them on one line.
    auto* box = new WrappingCheckBox(text, parent);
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

QCheckBox* themed_setup_check(const QString& text, bool checked, QWidget* parent)
{
    QCheckBox* box = setup_check(text, checked, parent);
    const QString dark = box->styleSheet();
    QString light = dark;
    // The dark page's words, empty box and its edge, and unavailable words.
    for (const auto& [from, to] : {std::pair{"#d0d0d0", "#1d1f22"}, std::pair{"#2d2d30", "#ffffff"},
                                   std::pair{"#4a4a4e", "#8a9099"}, std::pair{"#6a6a6a", "#9aa0a6"}})
        light.replace(QLatin1String(from), QLatin1String(to));
    centre_look::follow(box, [box, dark, light](bool on_light) { box->setStyleSheet(on_light ? light : dark); });
    return box;
}
