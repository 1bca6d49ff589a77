/*
 * Builds a fixed-size label and line edit in one left-aligned row. The constructor and the setter
 * turn their value into text through the same helper, so a value looks alike whether given at the
 * start or later.
 */
#include "ui/widgets/inputs/labeled_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

LabeledInput::LabeledInput(const QString& label_text, const QVariant& value, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->setAlignment(Qt::AlignLeft);

    label = new QLabel(label_text, this);
    label->setObjectName(QStringLiteral("LabeledInputLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: bold;"));
    label->setFixedWidth(15);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    line_edit = new QLineEdit(value_text(value), this);
    line_edit->setFixedSize(45, 18);
    line_edit->setAlignment(Qt::AlignCenter);
    line_edit->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid #555; border-radius: 0px; font-weight: bold; font-size: 10px; }"));

    row->addWidget(label);
    row->addWidget(line_edit);
}

QString LabeledInput::text() const { return line_edit->text(); }

void LabeledInput::setText(const QVariant& value) { line_edit->setText(value_text(value)); }

QString LabeledInput::value_text(const QVariant& value)
{
    // A missing value empties the field, while a real zero still shows as 0. A type that QVariant
    // cannot convert also ends up as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}
