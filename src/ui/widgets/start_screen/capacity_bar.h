#pragma once

#include "ui/widgets/start_screen/capacity_segments.h"

#include <QColor>
#include <QWidget>

namespace start_screen {

// A flat bar: used, this operation, free. Knows only three integers; reads
// no disk. Unknown until the first set_volume: it then shows an empty frame,
// never a full bar.
class CapacityBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEIGHT = 10;
    static constexpr int SEPARATOR_PX = 1;
    static inline const QColor BG{32, 32, 32};
    static inline const QColor USED{96, 96, 96};
    static inline const QColor INCOMING{200, 200, 200};
    static inline const QColor FREE{52, 52, 52};
    static inline const QColor OVER_CAPACITY{150, 150, 150};
    static inline const QColor OUTLINE{72, 72, 72};
    // The same parts under the light theme.
    static inline const QColor LIGHT_BG{222, 225, 229};
    static inline const QColor LIGHT_USED{150, 156, 164};
    static inline const QColor LIGHT_INCOMING{64, 70, 78};
    static inline const QColor LIGHT_FREE{240, 242, 245};
    static inline const QColor LIGHT_OVER_CAPACITY{110, 116, 124};
    static inline const QColor LIGHT_OUTLINE{190, 195, 202};

    explicit CapacityBar(QWidget* parent = nullptr);

    void set_volume(qint64 total, qint64 used, qint64 incoming);
    void set_unknown();
    bool is_known() const { return m_known; }
    // The geometry as painted; -1 means the widget's width.
    Segments segments(int width = -1) const;
    bool overflows() const;

    qint64 capacity() const { return m_capacity; }
    qint64 used() const { return m_used; }
    qint64 incoming() const { return m_incoming; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_capacity = 0;
    qint64 m_used = 0;
    qint64 m_incoming = 0;
    bool m_known = false;
};

} // namespace start_screen
