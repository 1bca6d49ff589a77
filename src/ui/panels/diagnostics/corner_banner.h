#pragma once

#include <QFrame>

class QHBoxLayout;

// A notice drawn over the main window, 16 pixels from its bottom-right
// corner, as a child rather than a window: it takes no keyboard focus away
// from the court work and blocks nothing. It follows the window's resizes.
class CornerBanner : public QFrame
{
    Q_OBJECT

public:
    explicit CornerBanner(QWidget* parent);

    static constexpr int MARGIN = 16;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Call once the row is filled.
    void place();
    QHBoxLayout* row() const { return m_row; }

private:
    QHBoxLayout* m_row;
};
