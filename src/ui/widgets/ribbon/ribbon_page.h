#pragma once

#include "ui/panels/focus_bars/focus_mode_toolbar.h"

#include <QList>
#include <QString>
#include <QWidget>

class CanvasObjectItem;

// A contextual ribbon page: shown for a kind of selected object and bound
// to the selection through `populate`. Until the ribbon exists the window
// shows its pages in the column above the canvas.
class RibbonPage : public QWidget
{
    Q_OBJECT

public:
    explicit RibbonPage(const QString& key, QWidget* parent = nullptr) : QWidget(parent), page_key(key) {}
    QString key() const { return page_key; }
    // Whether the page applies to the selection; the host shows it then.
    virtual bool applies_to(const QList<CanvasObjectItem*>& items) const = 0;
    virtual void populate(const QList<CanvasObjectItem*>& items) = 0;

private:
    QString page_key;
};

// FocusModeToolbar, the base of every focus bar, lives with the focus bars.
