/*
 * Lays out pan arrows, zoom buttons and a level slider that drive the camera of one bound map,
 * then mirrors that camera back into the slider and the label. User input goes straight to the
 * map; the map answers with view_changed, and sync() reads the viewport again, so the controls
 * follow the map and keep no zoom level of their own. The map is held by a weak pointer, so the
 * handlers test it first and a bar without a map ignores input.
 */
#include "ui/widgets/map/map_nav_bar.h"

#include "core/map_object/map_object_item.h"
#include "core/runtime/translation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionToolButton>

#include <algorithm>

MapPanButton::MapPanButton(const QString& direction, QWidget* parent) : QToolButton(parent), m_direction(direction)
{
    setFixedSize(BTN_W, BTN_H);
    setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    setCursor(Qt::PointingHandCursor);
}

void MapPanButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double cx = r.center().x();
    const double cy = r.center().y();
    // Sizes scale with the shorter side. A 24 by 12 button gives s = 12, so the triangle reaches
    // 3.6 px from the centre along its direction and 5.04 px to either side across it.
    const double s = std::min(r.width(), r.height());
    const double along = HALF_ALONG * s;
    const double across = HALF_ACROSS * s;
    QPainterPath triangle;
    if (m_direction == QLatin1String("up") || m_direction == QLatin1String("down")) {
        // Widget y grows downwards, so "up" needs the negative sign: the tip lands at cy - 3.6 and
        // the base at cy + 3.6.
        const double sign = m_direction == QLatin1String("up") ? -1.0 : 1.0;
        triangle.moveTo(cx, cy + sign * along);
        triangle.lineTo(cx - across, cy - sign * along);
        triangle.lineTo(cx + across, cy - sign * along);
    } else {
        // Whatever is not "up", "down" or "left" is drawn pointing right.
        const double sign = m_direction == QLatin1String("left") ? -1.0 : 1.0;
        triangle.moveTo(cx + sign * along, cy);
        triangle.lineTo(cx - sign * along, cy - across);
        triangle.lineTo(cx - sign * along, cy + across);
    }
    triangle.closeSubpath();
    QColor colour = palette().color(QPalette::ButtonText);
    if (!isEnabled())
        colour.setAlpha(90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(triangle);
}

MapNavBar::MapNavBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* pad_host = new QWidget(this);
    auto* pad = new QGridLayout(pad_host);
    pad->setContentsMargins(0, 0, 0, 0);
    pad->setSpacing(0);
    struct Arrow
    {
        const char* direction;
        int row;
        int column;
        const char* tip;
    };
    // The cells form a cross in a 3 by 3 grid, with the corners and the centre left empty. The
    // tips are only marked for translation here; qh::tr() looks them up when the button is made.
    for (const Arrow& a : {Arrow{"up", 0, 1, QT_TRANSLATE_NOOP("QuillHarbor", "Pan up")},
                           Arrow{"left", 1, 0, QT_TRANSLATE_NOOP("QuillHarbor", "Pan left")},
                           Arrow{"right", 1, 2, QT_TRANSLATE_NOOP("QuillHarbor", "Pan right")},
                           Arrow{"down", 2, 1, QT_TRANSLATE_NOOP("QuillHarbor", "Pan down")}}) {
        auto* button = new MapPanButton(QString::fromLatin1(a.direction), pad_host);
        button->setToolTip(qh::tr(a.tip));
        pad->addWidget(button, a.row, a.column);
        m_pan.append(button);
        connect(button, &QToolButton::clicked, this, [this, button] {
            if (m_map)
                m_map->pan_step(button->direction());
        });
    }
    row->addWidget(pad_host);

    btn_minus = new QPushButton(this);
    btn_minus->setObjectName(QStringLiteral("ZoomMinusBtn"));
    btn_minus->setFixedSize(20, 20);
    btn_minus->setToolTip(qh::tr("Zoom out"));
    btn_minus->setCursor(Qt::PointingHandCursor);
    connect(btn_minus, &QPushButton::clicked, this, [this] {
        if (m_map)
            m_map->zoom_out();
    });
    row->addWidget(btn_minus);

    slider = new QSlider(Qt::Horizontal, this);
    slider->setFixedWidth(120);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    // Set before valueChanged is connected, so a value clamped into this first range reaches no
    // handler.
    slider->setRange(maps::MIN_ZOOM, maps::MAX_ZOOM);
    connect(slider, &QSlider::valueChanged, this, [this](int level) {
        if (m_map)
            m_map->set_zoom_level(level);
    });
    row->addWidget(slider);

    btn_plus = new QPushButton(this);
    btn_plus->setObjectName(QStringLiteral("ZoomPlusBtn"));
    btn_plus->setFixedSize(20, 20);
    btn_plus->setToolTip(qh::tr("Zoom in"));
    btn_plus->setCursor(Qt::PointingHandCursor);
    connect(btn_plus, &QPushButton::clicked, this, [this] {
        if (m_map)
            m_map->zoom_in();
    });
    row->addWidget(btn_plus);

    level_label = new QLabel(this);
    level_label->setObjectName(QStringLiteral("ZoomPercentLabel"));
    level_label->setMinimumWidth(35);
    QFont font = level_label->font();
    font.setPixelSize(11);
    level_label->setFont(font);
    row->addWidget(level_label);
}

MapPanButton* MapNavBar::pan_button(const QString& direction) const
{
    // The match is exact, and an unknown direction gives null, so callers must check the result.
    for (MapPanButton* button : m_pan)
        if (button->direction() == direction)
            return button;
    return nullptr;
}

void MapNavBar::set_map(MapObjectItem* map)
{
    // Binding the same live map again keeps its connection. Null on an unbound bar falls through,
    // which merely clears the link again.
    if (map == m_map.data() && (map || !m_map.isNull()))
        return;
    if (m_map)
        disconnect(m_view_link);
    m_view_link = {};
    m_map = map;
    if (!map)
        return;
    m_view_link = connect(map, &MapObjectItem::view_changed, this, [this](MapObjectItem* changed) {
        if (changed == m_map.data())
            sync();
    });
    // Nothing has been signalled yet for the new map, so its current view is pulled in at once.
    sync();
}

void MapNavBar::sync()
{
    MapObjectItem* map = m_map.data();
    if (!map)
        return;
    const maps::MapViewport& view = map->viewport();
    {
        // Both setters can emit valueChanged, which would call set_zoom_level() on the map being
        // read. With the slider at 3 and a new range starting at 5, setRange() alone would send
        // level 5 before setValue() had applied the real zoom.
        const QSignalBlocker blocker(slider);
        slider->setRange(view.effective_min_zoom(), view.max_zoom());
        slider->setValue(view.zoom());
    }
    level_label->setText(qh::tr("z{level}", {{QStringLiteral("level"), view.zoom()}}));
}
