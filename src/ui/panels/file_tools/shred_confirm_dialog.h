#pragma once

#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLabel;
class QPushButton;

// The two-stage confirmation in front of every shred. Confirm and Cancel
// keep their places in both stages; the second Confirm waits out a double
// click's interval, so a double click never confirms.
class ShredConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ShredConfirmDialog(const QStringList& entries, QWidget* parent = nullptr);
    // True only when the user confirmed twice.
    static bool confirm(const QStringList& entries, QWidget* parent = nullptr);

    int stage() const { return m_stage; }
    QPushButton* confirm_button() const { return m_confirm; }
    QPushButton* cancel_button() const { return m_cancel; }

private:
    void on_confirm();

    QStringList m_entries;
    int m_stage = 1;
    QLabel* m_heading = nullptr;
    QLabel* m_body = nullptr;
    QGridLayout* m_buttons = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};
