#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QMimeData;
class QMouseEvent;
class QWidget;

// A resource page's card dragged out of its list: a left press arms it, a
// move past the platform's drag distance with the button held starts it.
class CardDrag
{
public:
    void press(const QMouseEvent* event);
    // True once per press, for the move that should start the drag.
    bool starts(const QMouseEvent* event);

    // Drags `mime` from `card` under a picture of the card fitted into
    // `picture`, held at its centre; returns when the drop is done.
    static void run(QWidget* card, QMimeData* mime, QSize picture);

private:
    std::optional<QPoint> m_press;
};
