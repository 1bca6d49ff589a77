#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

#include <QPointer>

#include "core/map_object/map_object_item.h"
class QPushButton;

// The map's ribbon page while a map is open in the editor: arm one marker
// placement, and fit the view to everything anchored on the map.
class MapPage : public RibbonPage
{
    Q_OBJECT

public:
    static constexpr QMargins MARGINS{8, 6, 8, 6};

    explicit MapPage(ApplyTargetProvider provider = {}, QWidget* parent = nullptr);
    // Its height under `host` before it is built (see RibbonPage::group_height).
    static int declared_height(QWidget* host);

    // Binds the page to the first item (a map) or to nothing.
    void populate(const QList<CanvasObjectItem*>& items) override;
    MapObjectItem* map() const { return m_map.data(); }

    QPushButton* add_marker_btn = nullptr;
    QPushButton* fit_btn = nullptr;

private:
    void refresh();

    QPointer<MapObjectItem> m_map;
    QMetaObject::Connection m_markers_link;
};
