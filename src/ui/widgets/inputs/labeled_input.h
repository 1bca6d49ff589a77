#pragma once

#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;

// A compact field for a short value: a letter-sized label beside a small
// centred line edit (canvas size and position, inspector, colour fields).
class LabeledInput : public QWidget
{
    Q_OBJECT
public:
    explicit LabeledInput(const QString& label_text, const QVariant& value = {}, QWidget* parent = nullptr);

    QLabel* label = nullptr;
    QLineEdit* line_edit = nullptr;

    QString text() const;
    // Any value is shown as text.
    void setText(const QVariant& value);
    QLineEdit* lineEdit() const { return line_edit; }

    static QString value_text(const QVariant& value);
};
