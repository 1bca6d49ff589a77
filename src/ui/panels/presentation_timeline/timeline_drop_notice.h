#pragma once

#include <QObject>

class QMimeData;

// Deck lists take only their own slide drags; a file dragged onto the panel
// is refused there, and this tells the user where files go instead. It
// watches the panel, which sees every drag its lists and add tiles refuse.
class TimelineDropNotice : public QObject
{
    Q_OBJECT

public:
    explicit TimelineDropNotice(QObject* parent = nullptr);

    static QString text();
    // True for a drag the timeline refuses but a user would expect it to take.
    static bool explains(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
