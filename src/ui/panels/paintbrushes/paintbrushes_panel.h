#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class DefaultButton;
class LabeledInput;
class PaintbrushControls;
class QButtonGroup;

// The dock panel that picks the brush type and size. It only shows and
// writes the shared paintbrush controls; showing their state never writes
// it back.
class PaintbrushesPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MIN_SIZE = 1;
    static constexpr int MAX_SIZE = 500;

    explicit PaintbrushesPanel(PaintbrushControls* controls, QWidget* parent = nullptr);

    DefaultButton* type_button(const QString& type) const { return m_buttons.value(type); }
    LabeledInput* size_input() const { return m_size; }

private:
    void show_state();
    void on_size_text(const QString& text);

    QPointer<PaintbrushControls> m_controls;
    QHash<QString, DefaultButton*> m_buttons;
    QButtonGroup* m_group = nullptr;
    LabeledInput* m_size = nullptr;
};
