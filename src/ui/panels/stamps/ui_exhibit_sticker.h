#pragma once

#include <QWidget>

// The Exhibit Sticker Viewer: a placeholder panel that names itself and
// shows nothing else yet.
class UIExhibitSticker : public QWidget
{
    Q_OBJECT

public:
    explicit UIExhibitSticker(QWidget* parent = nullptr);
};
