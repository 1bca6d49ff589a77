#pragma once

#include <QFrame>

class QDropEvent;
class QLabel;

// The tile that stands in an empty deck: click to add a slide, or drop a
// slide dragged from another deck onto it.
class AddSlidePlaceholder : public QFrame
{
    Q_OBJECT
public:
    static constexpr int ICON_EDGE = 64;

    explicit AddSlidePlaceholder(QWidget* parent = nullptr);

    QLabel* plus_label = nullptr;
    QFrame* bottom_bar = nullptr;
    QLabel* add_slide_text = nullptr;

    // The colour only keys the icon cache; the look stays the same.
    void update_icon(const QColor& ignored = {});

signals:
    void clicked();
    void dropped(QDropEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void style_text(bool hovered);

    bool m_light_face = false;
};
