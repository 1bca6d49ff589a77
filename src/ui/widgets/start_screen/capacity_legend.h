#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace start_screen {

// The three-caption key above a capacity bar, in the bar's segment order
// (used, this operation, free), tied to it by placement only.
class CapacityLegend : public QWidget
{
    Q_OBJECT
public:
    explicit CapacityLegend(QWidget* parent = nullptr);

    // The centre caption shows exactly when its text is not empty.
    void set_texts(const QString& left, const QString& centre, const QString& right);

    QLabel* left_label() const { return m_left; }
    QLabel* centre_label() const { return m_centre; }
    QLabel* right_label() const { return m_right; }

private:
    QLabel* m_left = nullptr;
    QLabel* m_centre = nullptr;
    QLabel* m_right = nullptr;
};

} // namespace start_screen
