/*
 * Offers two buttons that act on the map bound by populate(): a checkable one that arms marker
 * placement, and one that fits the view. Clicks go to the map, and refresh() reads the button
 * states back from it, on each populate() and whenever the bound map emits markers_changed.
 */
#include "ui/widgets/map/map_page.h"

#include "core/map_object/map_object_item.h"
#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

MapPage::MapPage(ApplyTargetProvider provider, QWidget* parent) : RibbonPage(std::move(provider), parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(MARGINS);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    add_marker_btn = new QPushButton(qh::tr("+ Marker"), this);
    add_marker_btn->setCheckable(true);
    add_marker_btn->setToolTip(qh::tr("Click the map to place a marker"));
    fit_btn = new QPushButton(qh::tr("Fit"), this);
    fit_btn->setToolTip(qh::tr("Zoom to show everything placed on the map"));
    row->addWidget(add_marker_btn);
    row->addWidget(fit_btn);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    // This toggled signal also fires when code calls setChecked(), which is why refresh() blocks
    // it.
    connect(add_marker_btn, &QPushButton::toggled, this, [this](bool armed) {
        if (m_map)
            m_map->set_marker_armed(armed);
    });
    connect(fit_btn, &QPushButton::clicked, this, [this] {
        if (m_map)
            m_map->fit_to_children();
    });
    // No map is bound yet, so both buttons start disabled.
    refresh();
}

// One row of buttons.
int MapPage::declared_height(QWidget* host) { return MARGINS.top() + push_button_height(host) + MARGINS.bottom(); }

void MapPage::populate(const QList<CanvasObjectItem*>& items)
{
    // An empty list or a first item of another kind gives null, which unbinds the page.
    auto* map = items.isEmpty() ? nullptr : qobject_cast<MapObjectItem*>(items.first());
    if (map != m_map.data() || (!map && !m_map.isNull())) {
        if (m_map)
            disconnect(m_markers_link);
        m_markers_link = {};
        m_map = map;
        if (map)
            m_markers_link = connect(map, &MapObjectItem::markers_changed, this, [this](MapObjectItem* changed) {
                if (changed == m_map.data())
                    refresh();
            });
    }
    refresh();
}

void MapPage::refresh()
{
    MapObjectItem* map = m_map.data();
    add_marker_btn->setEnabled(map != nullptr);
    fit_btn->setEnabled(map && map->has_anchored_children());
    // Showing the map's armed state must not emit toggled, or the page would send that state back
    // to the map as if the user had clicked.
    const QSignalBlocker blocker(add_marker_btn);
    add_marker_btn->setChecked(map && map->marker_armed());
}
