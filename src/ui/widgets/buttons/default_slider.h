#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// A labelled percentage slider: caption, slider and the value as "N%".
class DefaultSlider : public QWidget
{
    Q_OBJECT
public:
    explicit DefaultSlider(const QString& label_text = {}, int minimum = 0, int maximum = 100, int initial = 100,
                           QWidget* parent = nullptr);

    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QLabel* value_label = nullptr;

    int value() const;
    void setValue(int value);

signals:
    void valueChanged(int value);

private:
    void show_value(int value);
};
