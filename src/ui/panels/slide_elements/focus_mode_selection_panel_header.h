#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The bar above the Slide Elements tree in focus mode: the focused object's
// name and a close button that leads out of focus mode.
class FocusModeSelectionPanelHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEIGHT = 30;
    static constexpr int BUTTON_SIZE = 28;

    explicit FocusModeSelectionPanelHeader(QWidget* parent = nullptr);

    void set_page_name(const QString& name);
    QLabel* page_label() const { return m_page_label; }
    QPushButton* exit_button() const { return m_exit_button; }

signals:
    void exit_focus_requested();

private:
    QLabel* m_page_label;
    QPushButton* m_exit_button;
};
