#pragma once

#include <QCheckBox>

// The kit's light checkbox look, fixed in code.
class DefaultCheckbox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DefaultCheckbox(const QString& text = {}, QWidget* parent = nullptr);

    void apply_style();
};
