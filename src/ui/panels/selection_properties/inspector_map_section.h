#pragma once

#include "core/map_object/map_object_item.h"
#include "core/services/maps/marker_file.h"

#include <QFutureWatcher>

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class UndoManager;
#include "core/selection/selection_manager.h"

// The inspector's rows for a map: where it looks, its name, a coordinate
// search, zoom and pan, its pins and everything else anchored on it (in path
// order, reorderable by drag), removal, slide links and GeoJSON exchange; for
// an object standing on a map, whether it is pinned to its place. The map
// does the work; the section follows its signals and keeps no copy.
class InspectorMapSection : public QWidget
{
    Q_OBJECT

public:
    // (parent, title, filter, suggested name) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    explicit InspectorMapSection(QWidget* parent = nullptr);

    // A map shows the map rows; an object on a map (not a pin) the pin
    // toggle; anything else hides both.
    void set_item(CanvasObjectItem* item);
    void set_selection_manager(SelectionManager* manager);
    // Where a row's removal becomes a step; none: the row stays.
    void set_undo_manager(UndoManager* undo);
    void set_open_chooser(FileChooser chooser) { m_open_chooser = std::move(chooser); }
    void set_save_chooser(FileChooser chooser) { m_save_chooser = std::move(chooser); }
    // What the panel shows after a removal selects the map again.
    void set_show_item(std::function<void(CanvasObjectItem*)> show) { m_show_item = std::move(show); }

    MapObjectItem* map() const { return m_map.data(); }
    QLabel* location_label() const { return m_location; }
    QLineEdit* name_box() const { return m_name; }
    QLineEdit* find_box() const { return m_find; }
    QLabel* zoom_label() const { return m_zoom; }
    QPushButton* zoom_in_button() const { return m_plus; }
    QPushButton* zoom_out_button() const { return m_minus; }
    QPushButton* remove_button() const { return m_remove; }
    QPushButton* import_button() const { return m_import; }
    bool importing() const { return m_import_watch.isRunning(); }
    QPushButton* export_button() const { return m_export; }
    QListWidget* contents_list() const { return m_list; }
    QComboBox* link_combo() const { return m_link; }
    QCheckBox* pin_toggle() const { return m_pin; }
    QCheckBox* online_box() const { return m_online; }
    QWidget* map_rows() const { return m_rows; }
    QPushButton* pan_button(const QString& direction) const;

    // Latitudes and longitudes as the panel shows them: at most 4 decimals,
    // shortest form, at least one decimal (20.0, 40.6892).
    static QString coordinate_text(double value);

private:
    void show_fit_available(const MapObjectItem& map);
    void follow(MapObjectItem* map);
    void refresh_rows();
    void rebuild_list();
    void refresh_link(CanvasObjectItem* child);
    CanvasObjectItem* child_of_row(int row) const;
    void on_row_chosen();
    void on_link_chosen();
    void schedule_reorder();
    void on_remove();
    void on_import();
    void on_import_read();
    void on_export();
    void on_pin_toggled(bool on);

    QPointer<MapObjectItem> m_map;
    QPointer<CanvasObjectItem> m_child;
    QPointer<MapObjectItem> m_child_map;
    QList<QMetaObject::Connection> m_links;
    QPointer<SelectionManager> m_selection;
    QPointer<UndoManager> m_undo;
    FileChooser m_open_chooser;
    FileChooser m_save_chooser;
    std::function<void(CanvasObjectItem*)> m_show_item;
    bool m_refreshing = false;

    QWidget* m_rows = nullptr;
    QLabel* m_location = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_find = nullptr;
    QPushButton* m_minus = nullptr;
    QLabel* m_zoom = nullptr;
    QPushButton* m_plus = nullptr;
    QLabel* m_centre = nullptr;
    QCheckBox* m_online = nullptr;
    QList<QPushButton*> m_pan;
    QComboBox* m_layer = nullptr;
    QPushButton* m_marker = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_fit = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_import = nullptr;
    QProgressBar* m_import_progress = nullptr;
    QFutureWatcher<marker_file::Result> m_import_watch;
    // The map the file was chosen for: the selection may move on meanwhile.
    QPointer<MapObjectItem> m_import_map;
    QPushButton* m_export = nullptr;
    QComboBox* m_link = nullptr;
    QCheckBox* m_pin = nullptr;
};
