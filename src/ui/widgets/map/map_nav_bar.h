#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include "core/map_object/map_object_item.h"
class QLabel;
class QPushButton;
class QSlider;

// One arrow of the map navigation bar's pan pad: a small button with a
// filled triangle pointing its way.
class MapPanButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int BTN_W = 24;
    static constexpr int BTN_H = 12;
    static constexpr double HALF_ALONG = 0.3;
    static constexpr double HALF_ACROSS = 0.42;

    MapPanButton(const QString& direction, QWidget* parent = nullptr);
    QString direction() const { return m_direction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_direction;
};

// The map editor's pan and zoom cluster, in place of the canvas zoom slider:
// a pan pad, zoom out, a level slider, zoom in and the level ("z12"). It acts
// on the bound map's own camera; the canvas zoom is left alone.
class MapNavBar : public QWidget
{
    Q_OBJECT

public:
    explicit MapNavBar(QWidget* parent = nullptr);

    // Binds the bar to a map, or detaches it (the controls keep what they showed).
    void set_map(MapObjectItem* map);
    MapObjectItem* map() const { return m_map.data(); }
    MapPanButton* pan_button(const QString& direction) const;

    QPushButton* btn_minus = nullptr;
    QSlider* slider = nullptr;
    QPushButton* btn_plus = nullptr;
    QLabel* level_label = nullptr;

private:
    void sync();

    QPointer<MapObjectItem> m_map;
    QList<MapPanButton*> m_pan;
    QMetaObject::Connection m_view_link;
};
