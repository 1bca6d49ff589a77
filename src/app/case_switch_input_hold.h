#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// While it lives, the user's input reaches no window of the application:
// keys, shortcuts, mouse, wheel, touch, drops and context menus are dropped.
// A case switch taken in turns holds it, so nothing the user does between
// two turns lands in a half-closed case or one not yet rebuilt. Paints,
// timers and window events pass.
class CaseSwitchInputHold : public QObject
{
public:
    explicit CaseSwitchInputHold(QObject* parent = nullptr);
    ~CaseSwitchInputHold() override;

    static bool is_user_input(int event_type);
    // Input to this widget and its children passes: the open's own
    // progress window, whose Cancel the user must reach.
    void allow(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_allowed;
};
