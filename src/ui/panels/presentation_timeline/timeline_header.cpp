/*
 * Builds a deck's header row, a collapse toggle followed by an editable title, and turns their
 * signals into toggled and title_changed. Colours come from two face callbacks, one for the row
 * and one for its children, each setting complete sheets for the light or dark face.
 */
#include "ui/panels/presentation_timeline/timeline_header.h"

#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "ui/widgets/theme/centre_look.h"

#include <QHBoxLayout>
#include <QStyleOption>
#include <QPainter>
#include <QToolButton>

TimelineHeader::TimelineHeader(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimelineHeader"));
    setFixedHeight(28);
    // A plain QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The row's own face before anything is made in it: a sheet set on the
    // row afterwards polishes its button and title again.
    centre_look::follow(this, [this](bool light) {
        setStyleSheet(light ? QStringLiteral("QWidget#TimelineHeader { background: #dfe2e6;"
                                             " border-top: 1px solid #c4c8ce; border-bottom: 1px solid #c4c8ce; }")
                            : QStringLiteral("QWidget#TimelineHeader { background: #3d3d3d; border-top: 1px solid #555;"
                                             " border-bottom: 1px solid #222; }"));
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(5);

    toggle_btn = new QToolButton(this);
    toggle_btn->setCheckable(true);
    // Set before the toggled connection below exists, so building the header in its expanded state
    // emits nothing.
    toggle_btn->setChecked(true);
    toggle_btn->setFixedSize(20, 20);
    toggle_btn->setArrowType(Qt::DownArrow);
    layout->addWidget(toggle_btn);

    label = new LabeledInputTitleRename(title, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch(1);
    // Registered after the toggle and the title are made, because the callback dereferences both.
    centre_look::follow(this, [this](bool light) {
        if (light) {
            toggle_btn->setStyleSheet(
                QStringLiteral("QToolButton { border: none; background: transparent; color: #2a2d31; }"));
            label->set_label_style(
                QStringLiteral("font-weight: bold; color: #1d1f22; font-size: 14px; background: transparent;"));
            label->set_edit_style(
                QStringLiteral("font-weight: bold; color: #1d1f22; font-size: 14px; background: #ffffff;"
                               " border: 1px solid #b8bdc4;"));
            return;
        }
        toggle_btn->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; color: #eee; }"));
        label->set_label_style(
            QStringLiteral("font-weight: bold; color: white; font-size: 14px; background: transparent;"));
        label->set_edit_style(QStringLiteral(
            "font-weight: bold; color: white; font-size: 14px; background: #555; border: 1px solid #777;"));
    });

    connect(toggle_btn, &QToolButton::toggled, this, [this](bool checked) {
        // The arrow changes before the signal goes out, so a listener already finds it matching:
        // down for expanded, right for collapsed.
        toggle_btn->setArrowType(checked ? Qt::DownArrow : Qt::RightArrow);
        emit toggled(checked);
    });
    connect(label, &LabeledInputTitleRename::editingFinished, this, [this](const QString& text) {
        // A blank name is not announced, and others go out trimmed: "  Intro " is sent as "Intro",
        // while three spaces send nothing.
        if (!text.trimmed().isEmpty())
            emit title_changed(text.trimmed());
    });
}
