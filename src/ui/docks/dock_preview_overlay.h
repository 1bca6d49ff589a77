#pragma once

#include <QColor>
#include <QWidget>

// The blue drop preview over everything: a translucent zone or a solid seam
// line. Its own window that never takes clicks or focus.
class DockPreviewOverlay : public QWidget
{
    Q_OBJECT
public:
    static QColor fill() { return {0, 120, 255, 110}; }
    static QColor border() { return {0, 120, 255, 230}; }

    DockPreviewOverlay();
    void show_at(const QRect& global);
    void show_line(const QRect& global);
    bool line_mode() const { return m_line_mode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place(const QRect& global);
    bool m_line_mode = false;
};
