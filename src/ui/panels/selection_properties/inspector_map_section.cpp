/*
 * Shows a map's name, view, contents list and GeoJSON exchange, or, for an item lying on a map
 * that is not a marker, a single pin box. set_item picks between the two and follow ties the rows
 * to one map, whose signals lead back into refresh_rows and rebuild_list. Edits go to the map
 * through its own methods, and the rows are then read again from it. m_refreshing is raised while
 * code fills the widgets, so that their change signals are not taken for user edits. List entries
 * carry object ids rather than pointers, and child_of_row turns a row back into an item whenever
 * one is needed.
 */
#include "ui/panels/selection_properties/inspector_map_section.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include "core/canvas/geo_anchors.h"
#include "core/map_object/map_marker_item.h"
#include "core/canvas/slide_link.h"
#include "core/presentation/presentation_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "core/undo/delete_item_command.h"
#include "core/undo/undo_manager.h"
#include "core/services/maps/live_tile_cache.h"
#include "core/services/maps/map_settings.h"
#include "ui/widgets/dialogs/file_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Each list entry keeps its object's id and kind under these roles: child_of_row finds the item by
// the id, and schedule_reorder uses the kind to skip entries that are not markers.
constexpr int ID_ROLE = Qt::UserRole + 1;
constexpr int KIND_ROLE = Qt::UserRole + 2;

// How one kind of map content looks in the list; the kind must equal the "kind" string in the
// map's contents rows, and the fallback names an entry whose label is empty.
struct KindLook
{
    const char* kind;
    const char* prefix;
    const char* fallback;
};

// QT_TRANSLATE_NOOP only marks the words for translation; look_of translates them on each call,
// because a constexpr table is built before any language is loaded.
constexpr KindLook KIND_LOOKS[] = {{"marker", "*", QT_TRANSLATE_NOOP("QuillHarbor", "Marker")},
                                   {"image", "[img]", QT_TRANSLATE_NOOP("QuillHarbor", "Image")},
                                   {"pdf", "[doc]", QT_TRANSLATE_NOOP("QuillHarbor", "Document")},
                                   {"video", "[vid]", QT_TRANSLATE_NOOP("QuillHarbor", "Video")},
                                   {"shape", "[shape]", QT_TRANSLATE_NOOP("QuillHarbor", "Shape")}};

// Returns the prefix and the translated fallback label; a kind missing from the table still gets a
// bullet and "Item", so its row is never blank.
std::pair<QString, QString> look_of(const QString& kind)
{
    for (const KindLook& look : KIND_LOOKS)
        if (kind == QLatin1String(look.kind))
            return {QString::fromLatin1(look.prefix), qh::tr(look.fallback)};
    return {QStringLiteral("•"), qh::tr("Item")};
}

QString online_tip()
{
    return qh::tr("Fetch higher-detail map tiles from the internet as you zoom, and cache them with "
                  "the case so the show still runs offline.");
}

QString no_server_tip()
{
    return qh::tr("No map tile server is set up on this computer: maps show the installed map packs and the "
                  "tiles already cached with the case.");
}

// The fixed width lines up the fields of successive rows; 40 px is the usual column and "Links
// to:" asks for 56.
QLabel* caption(const QString& text, QWidget* parent, int width = 40)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(width);
    return label;
}

// The last parameter is unused and there so that the open and save choosers can be called with the
// same four arguments.
QString default_open(QWidget* parent, const QString& title, const QString& filter, const QString&)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, title, file_dialogs::start_folder(), filter);
    file_dialogs::remember(chosen);
    return chosen;
}

// The suggested file name is joined to the start folder, so the dialog opens there with the name
// filled in. The result is empty when the user cancels.
QString default_save(QWidget* parent, const QString& title, const QString& filter, const QString& suggested)
{
    const QString start = file_dialogs::start_folder() + QLatin1Char('/') + suggested;
    const QString chosen = QFileDialog::getSaveFileName(parent, title, start, filter);
    file_dialogs::remember(chosen);
    return chosen;
}

} // namespace

QString InspectorMapSection::coordinate_text(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

// Builds all rows once and hides them; set_item later decides what is visible. The handlers look
// at m_map when they run, so they need no reconnecting when another map is shown.
InspectorMapSection::InspectorMapSection(QWidget* parent)
    : QWidget(parent), m_open_chooser(default_open), m_save_chooser(default_save)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    m_rows = new QWidget(this);
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Adds one horizontal line to the rows. An indent of 44 is the 40 px caption plus the 4 px
    // spacing, which puts a line without a caption under the fields of the others.
    const auto row_of = [this, rows](int indent = 0) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(indent, 0, 0, 0);
        line->setSpacing(4);
        rows->addLayout(line);
        return line;
    };

    m_location = new QLabel(m_rows);
    m_location->setWordWrap(true);
    QFont bold = m_location->font();
    bold.setWeight(QFont::DemiBold);
    m_location->setFont(bold);
    rows->addWidget(m_location);

    QHBoxLayout* name_row = row_of();
    name_row->addWidget(caption(qh::tr("Name:"), m_rows));
    m_name = new QLineEdit(m_rows);
    m_name->setFixedWidth(200);
    m_name->setPlaceholderText(qh::tr("Name this map"));
    name_row->addWidget(m_name);
    name_row->addStretch(1);

    QHBoxLayout* find_row = row_of();
    find_row->addWidget(caption(qh::tr("Find:"), m_rows));
    m_find = new QLineEdit(m_rows);
    m_find->setFixedWidth(200);
    m_find->setPlaceholderText(qh::tr("Lat, lon or /map place"));
    find_row->addWidget(m_find);
    find_row->addStretch(1);

    QHBoxLayout* zoom_row = row_of();
    zoom_row->addWidget(caption(qh::tr("Zoom:"), m_rows));
    m_minus = new QPushButton(QStringLiteral("\u2212"), m_rows);
    m_minus->setFixedWidth(28);
    m_minus->setToolTip(qh::tr("Zoom out"));
    m_zoom = new QLabel(QStringLiteral("—"), m_rows);
    m_zoom->setFixedWidth(28);
    m_zoom->setAlignment(Qt::AlignCenter);
    m_plus = new QPushButton(QStringLiteral("+"), m_rows);
    m_plus->setFixedWidth(28);
    m_plus->setToolTip(qh::tr("Zoom in"));
    // 28 px buttons: the theme's button padding would leave their sign no room.
    for (QPushButton* sign : {m_minus, m_plus})
        sign->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 2px; }"));
    zoom_row->addWidget(m_minus);
    zoom_row->addWidget(m_zoom);
    zoom_row->addWidget(m_plus);
    zoom_row->addStretch(1);

    m_centre = new QLabel(m_rows);
    m_centre->setStyleSheet(QStringLiteral("color: #888; font-size: 11px;"));
    row_of(44)->addWidget(m_centre);

    m_online = new QCheckBox(qh::tr("Load detailed tiles online"), m_rows);
    m_online->setToolTip(online_tip());
    rows->addWidget(m_online);

    QHBoxLayout* pan_row = row_of();
    pan_row->addWidget(caption(qh::tr("Pan:"), m_rows));
    auto* pad_host = new QWidget(m_rows);
    auto* pad = new QGridLayout(pad_host);
    pad->setContentsMargins(0, 0, 0, 0);
    pad->setSpacing(2);
    // The theme's button padding would leave a 26 px arrow no room for its glyph.
    pad_host->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 2px; }"));
    struct Arrow
    {
        const char* glyph;
        const char* tip;
        const char* direction;
        int row;
        int column;
    };
    // The direction word travels as a property of the button: the click handler hands it to
    // pan_step, and pan_button finds the button by it.
    for (const Arrow& a : {Arrow{"↑", QT_TRANSLATE_NOOP("QuillHarbor", "Pan north"), "up", 0, 1},
                           Arrow{"←", QT_TRANSLATE_NOOP("QuillHarbor", "Pan west"), "left", 1, 0},
                           Arrow{"→", QT_TRANSLATE_NOOP("QuillHarbor", "Pan east"), "right", 1, 2},
                           Arrow{"↓", QT_TRANSLATE_NOOP("QuillHarbor", "Pan south"), "down", 2, 1}}) {
        auto* button = new QPushButton(QString::fromUtf8(a.glyph), pad_host);
        // Wide enough for the arrow in the current font: a 10 px glyph gives 22 and is raised to
        // 26, a 20 px glyph gives 32.
        button->setFixedSize(std::max(26, button->fontMetrics().horizontalAdvance(button->text()) + 12), 24);
        button->setToolTip(qh::tr(a.tip));
        button->setProperty("direction", QString::fromLatin1(a.direction));
        pad->addWidget(button, a.row, a.column);
        m_pan.append(button);
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (m_map) {
                m_map->pan_step(button->property("direction").toString());
                refresh_rows();
            }
        });
    }
    pan_row->addWidget(pad_host);
    pan_row->addStretch(1);

    QHBoxLayout* layer_row = row_of();
    layer_row->addWidget(caption(qh::tr("Layer:"), m_rows));
    m_layer = new QComboBox(m_rows);
    m_layer->setFixedWidth(140);
    m_layer->addItem(qh::tr("Standard"), QStringLiteral("osm_standard"));
    m_layer->setEnabled(false); // one layer: nothing to choose
    layer_row->addWidget(m_layer);
    layer_row->addStretch(1);

    QHBoxLayout* pins_row = row_of();
    pins_row->addWidget(caption(qh::tr("Pins:"), m_rows));
    m_marker = new QPushButton(qh::tr("+ Marker"), m_rows);
    m_marker->setCheckable(true);
    m_marker->setToolTip(qh::tr("Click the map to place a marker"));
    m_remove = new QPushButton(qh::tr("Remove"), m_rows);
    m_remove->setToolTip(qh::tr("Remove the selected marker"));
    m_fit = new QPushButton(qh::tr("Fit"), m_rows);
    m_fit->setToolTip(qh::tr("Zoom to show everything placed on the map"));
    pins_row->addWidget(m_marker);
    pins_row->addWidget(m_remove);
    pins_row->addWidget(m_fit);
    pins_row->addStretch(1);

    m_list = new QListWidget(m_rows);
    m_list->setFixedWidth(240);
    m_list->setMaximumHeight(96);
    // Rows can be dragged within this list alone; the drop changes just the widget, and
    // schedule_reorder carries the new order over to the map.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setToolTip(qh::tr("Drag to reorder — the dotted path follows this order"));
    rows->addWidget(m_list);

    QHBoxLayout* exchange_row = row_of(44);
    m_import = new QPushButton(qh::tr("Import"), m_rows);
    m_import->setToolTip(qh::tr("Import markers from a GeoJSON file"));
    m_export = new QPushButton(qh::tr("Export"), m_rows);
    m_export->setToolTip(qh::tr("Export markers to a GeoJSON file"));
    m_import_progress = new QProgressBar(m_rows);
    // A range of 0 to 0 makes the bar a busy indicator, since the read reports no progress.
    m_import_progress->setRange(0, 0);
    m_import_progress->setFixedWidth(80);
    m_import_progress->setTextVisible(false);
    m_import_progress->setToolTip(qh::tr("Reading markers…"));
    m_import_progress->hide();
    exchange_row->addWidget(m_import);
    exchange_row->addWidget(m_export);
    exchange_row->addWidget(m_import_progress);
    exchange_row->addStretch(1);
    // The watcher reports through the event loop of its own thread, so on_import_read may touch
    // the widgets although the file is read asynchronously.
    connect(&m_import_watch, &QFutureWatcher<marker_file::Result>::finished, this,
            &InspectorMapSection::on_import_read);

    QHBoxLayout* link_row = row_of(44);
    link_row->addWidget(caption(qh::tr("Links to:"), m_rows, 56));
    m_link = new QComboBox(m_rows);
    m_link->setFixedWidth(180);
    m_link->setToolTip(qh::tr("In show mode, clicking this item jumps to the chosen slide"));
    m_link->setEnabled(false);
    link_row->addWidget(m_link);
    link_row->addStretch(1);
    outer->addWidget(m_rows);

    m_pin = new QCheckBox(qh::tr("Pin to map location"), this);
    m_pin->setToolTip(qh::tr("On: pinned to a place — moves and scales with the map. Off: overlay — stays fixed on "
                             "the map frame as you pan and zoom."));
    outer->addWidget(m_pin);
    m_rows->hide();
    m_pin->hide();
    hide();

    // editingFinished comes on Return and on loss of focus, so the map is renamed once per edit
    // and not on every key.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        if (m_map && !m_refreshing)
            m_map->set_name(m_name->text());
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_find->text().trimmed();
        if (!m_map || text.isEmpty())
            return;
        m_map->search(text);
        refresh_rows();
    });
    connect(m_plus, &QPushButton::clicked, this, [this] {
        if (m_map) {
            m_map->zoom_in();
            refresh_rows();
        }
    });
    connect(m_minus, &QPushButton::clicked, this, [this] {
        if (m_map) {
            m_map->zoom_out();
            refresh_rows();
        }
    });
    connect(m_fit, &QPushButton::clicked, this, [this] {
        if (m_map) {
            m_map->fit_to_children();
            refresh_rows();
        }
    });
    // rebuild_list also sets this button from the map's armed state; without the guard that would
    // be sent back to the map as a new request.
    connect(m_marker, &QPushButton::toggled, this, [this](bool armed) {
        if (m_map && !m_refreshing)
            m_map->set_marker_armed(armed);
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_refreshing)
            on_row_chosen();
    });
    // Double-clicking a row centres the map on that item. An item without an anchor has no place
    // to go to and is ignored. set_view takes the longitude first.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* entry) {
        CanvasObjectItem* child = child_of_row(m_list->row(entry));
        if (!m_map || !child)
            return;
        if (const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(child)) {
            m_map->set_view(anchor->lon, anchor->lat);
            refresh_rows();
        }
    });
    // A drop inside the list can reach the model as a move or as an insertion followed by a
    // removal, so all three signals are watched; schedule_reorder copes with the states in
    // between.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &InspectorMapSection::schedule_reorder);
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, &InspectorMapSection::schedule_reorder);
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this, &InspectorMapSection::schedule_reorder);
    connect(m_link, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_refreshing)
            on_link_chosen();
    });
    connect(m_online, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing)
            return;
        // The user's setting, not the case's: every map follows it.
        map_settings::ONLINE_TILES.write(on ? QStringLiteral("true") : QStringLiteral("false"));
        // The map's own cache: tiles that failed are asked for again.
        if (LiveTileCache* online = m_map ? m_map->tile_services().online : nullptr; online && on)
            online->reset_failures();
        // Repaints this map at once in either case, so that the switch shows without a pan or
        // zoom.
        if (m_map)
            m_map->update();
    });
    connect(m_remove, &QPushButton::clicked, this, &InspectorMapSection::on_remove);
    connect(m_import, &QPushButton::clicked, this, &InspectorMapSection::on_import);
    connect(m_export, &QPushButton::clicked, this, &InspectorMapSection::on_export);
    connect(m_pin, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            on_pin_toggled(on);
    });
}

// Finds a pan button by its direction word, "up", "down", "left" or "right"; null for any other
// word.
QPushButton* InspectorMapSection::pan_button(const QString& direction) const
{
    for (QPushButton* button : m_pan)
        if (button->property("direction").toString() == direction)
            return button;
    return nullptr;
}

// Chooses the mode from the item: a map shows the rows, a child of a map that is not a marker
// shows the pin box, and anything else, null included, hides the section. Each branch resets what
// the others set, so a map and a pinned child are never held together.
void InspectorMapSection::set_item(CanvasObjectItem* item)
{
    if (auto* map = qobject_cast<MapObjectItem*>(item)) {
        m_child = nullptr;
        m_child_map = nullptr;
        m_pin->hide();
        // follow must come first, because refresh_rows and rebuild_list read m_map.
        follow(map);
        refresh_rows();
        rebuild_list();
        m_rows->show();
        show();
        return;
    }
    // From here on the item is not a map, so the old map is let go; its signals must not refill
    // rows that are hidden.
    follow(nullptr);
    m_rows->hide();
    auto* parent_map = item ? qobject_cast<MapObjectItem*>(item->parentObject()) : nullptr;
    // Markers are left out: the pin box is offered for other children alone.
    if (parent_map && !qobject_cast<MapMarkerItem*>(item)) {
        m_child = item;
        m_child_map = parent_map;
        // Showing the present state must not run on_pin_toggled, which would anchor the item
        // afresh or clear its anchor.
        m_refreshing = true;
        m_pin->setChecked(geo_anchors::read_anchor(item).has_value());
        m_refreshing = false;
        m_pin->show();
        show();
        return;
    }
    m_child = nullptr;
    m_child_map = nullptr;
    m_pin->hide();
    hide();
}

// Makes the map the one the rows speak for and drops the connections to the previous one. Null
// just disconnects.
void InspectorMapSection::follow(MapObjectItem* map)
{
    // The same map again keeps its connections, so repeated calls do not stack them up. Null goes
    // on, which also clears the links left when the map was deleted and m_map turned null by
    // itself.
    if (map == m_map.data() && map)
        return;
    for (const QMetaObject::Connection& c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_map = map;
    if (!map)
        return;
    m_links << connect(map, &MapObjectItem::view_changed, this, [this](MapObjectItem* changed) {
        if (changed == m_map.data())
            refresh_rows();
    });
    // Both signals change what the list shows, so they share one handler; a view change leaves the
    // list alone and goes to refresh_rows.
    for (auto signal : {&MapObjectItem::markers_changed, &MapObjectItem::contents_changed})
        m_links << connect(map, signal, this, [this](MapObjectItem* changed) {
            if (changed == m_map.data())
                rebuild_list();
        });
}

// Reads name, place, zoom and online state from the map into the rows. It does not touch the list,
// so it can run on every pan or zoom step without losing the chosen row.
void InspectorMapSection::refresh_rows()
{
    MapObjectItem* map = m_map.data();
    if (!map)
        return;
    const maps::MapViewport& view = map->viewport();
    const QString lat = coordinate_text(view.center_lat());
    const QString lon = coordinate_text(view.center_lon());
    // The address has priority when the map has one; otherwise the centre's coordinates stand in
    // for it.
    m_location->setText(
        !map->address().isEmpty()
            ? map->address()
            : qh::tr("Location: {lat}, {lon}", {{QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}}));
    m_refreshing = true;
    // While the user is typing in the name box its text is left alone; a view change would
    // otherwise overwrite a half-typed name.
    if (!m_name->hasFocus())
        m_name->setText(map->name());
    m_refreshing = false;
    m_zoom->setText(QString::number(view.zoom()));
    unavailable_control::set_available(m_plus, map->can_zoom_in(), qh::tr("The map is at its closest zoom."));
    unavailable_control::set_available(m_minus, map->can_zoom_out(), qh::tr("The map is at its widest zoom."));
    show_fit_available(*map);
    m_centre->setText(qh::tr("Center: {lat}, {lon}", {{QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}}));
    // Setting the box would otherwise fire its toggled handler, which writes the user's setting
    // and can reset the tile cache's failures.
    m_refreshing = true;
    m_online->setChecked(map_settings::online_tiles_on());
    m_refreshing = false;
    // Without a server the box could switch nothing on: say why instead.
    const bool server = map_settings::tile_server_set();
    m_online->setEnabled(server);
    m_online->setToolTip(server ? online_tip() : no_server_tip());
}

// Called from both refresh_rows and rebuild_list, since the answer depends on what lies on the map
// and either may run alone.
void InspectorMapSection::show_fit_available(const MapObjectItem& map)
{
    unavailable_control::set_available(m_fit, map.has_anchored_children(),
                                       qh::tr("Nothing is placed on the map yet: add a marker to fit to."));
}

// Refills the list from the map's contents rows. The guard covers the whole refill: clearing and
// adding rows would otherwise look like a drag to schedule_reorder and like a choice to
// on_row_chosen.
void InspectorMapSection::rebuild_list()
{
    MapObjectItem* map = m_map.data();
    if (!map)
        return;
    m_refreshing = true;
    m_list->clear();
    for (const QVariantMap& row : map->contents_rows()) {
        const QString kind = row.value(QStringLiteral("kind")).toString();
        const auto [prefix, fallback] = look_of(kind);
        QString label = row.value(QStringLiteral("label")).toString();
        if (label.isEmpty())
            label = fallback;
        // A missing or null coordinate shows as "?", so it is not mistaken for a real 0.0.
        const auto coordinate = [&](const char* key) {
            const QVariant v = row.value(QLatin1String(key));
            return v.isValid() && !v.isNull() ? coordinate_text(v.toDouble()) : QStringLiteral("?");
        };
        auto* entry = new QListWidgetItem(qh::tr("{prefix} {label}  {lat}, {lon}",
                                                 {{QStringLiteral("prefix"), prefix},
                                                  {QStringLiteral("label"), label},
                                                  {QStringLiteral("lat"), coordinate("lat")},
                                                  {QStringLiteral("lon"), coordinate("lon")}}));
        entry->setData(ID_ROLE, row.value(QStringLiteral("id")));
        entry->setData(KIND_ROLE, kind);
        // An empty or unreadable colour name gives an invalid QColor, and the entry then keeps the
        // theme's text colour.
        const QColor colour(row.value(QStringLiteral("color")).toString());
        if (colour.isValid())
            entry->setForeground(colour);
        // Only markers have an order to change, so other entries cannot be dragged; they are also
        // skipped when the order is read back.
        if (kind != QLatin1String("marker"))
            entry->setFlags(entry->flags() & ~Qt::ItemIsDragEnabled);
        m_list->addItem(entry);
    }
    const bool any = m_list->count() > 0;
    const QString none = qh::tr("No markers on this map yet: add one with + Marker.");
    unavailable_control::set_available(m_remove, any, none);
    unavailable_control::set_available(m_export, any, none);
    m_marker->setChecked(map->marker_armed());
    show_fit_available(*map);
    m_refreshing = false;
    // Clearing the list dropped its current row while the signals were ignored, so the link box is
    // brought into line here. With no current row it is emptied to "(none)" and disabled.
    refresh_link(child_of_row(m_list->currentRow()));
}

// Looks the entry's id up among the map's direct children. It returns null for row -1, without a
// map, or when the object has gone since the list was filled, so callers must test the result.
CanvasObjectItem* InspectorMapSection::child_of_row(int row) const
{
    QListWidgetItem* entry = row >= 0 ? m_list->item(row) : nullptr;
    if (!m_map || !entry)
        return nullptr;
    const QString id = entry->data(ID_ROLE).toString();
    // toGraphicsObject gives null for plain graphics items, and qobject_cast passes that null on,
    // so such children are skipped.
    for (QGraphicsItem* raw : m_map->childItems())
        if (auto* child = qobject_cast<CanvasObjectItem*>(raw->toGraphicsObject()); child && child->object_id() == id)
            return child;
    return nullptr;
}

// Selects the row's item on the canvas, when there is a selection manager, and shows its link; a
// row without an item just disables the link box.
void InspectorMapSection::on_row_chosen()
{
    CanvasObjectItem* child = child_of_row(m_list->currentRow());
    if (child && m_selection)
        m_selection->select_item(child, true);
    refresh_link(child);
}

// Refills the slide box from the deck and picks the child's link. Entry 0 is "(none)" and carries
// no data, so the second slide of a deck is entry 2. A null child leaves the box filled but
// disabled.
void InspectorMapSection::refresh_link(CanvasObjectItem* child)
{
    m_refreshing = true;
    m_link->clear();
    m_link->addItem(qh::tr("(none)"));
    QStringList ids;
    if (PresentationManager* deck = context().presentation_manager) {
        for (const SlidePtr& slide : deck->slides()) {
            if (!slide)
                continue;
            // The label falls back from the friendly name to the title and then to the id, so an
            // untitled slide can still be told apart. The link itself is always matched by id, not
            // by label.
            const QString label = !slide->friendly_name.isEmpty() ? slide->friendly_name
                : !slide->title.isEmpty()                         ? slide->title
                                                                  : slide->id;
            m_link->addItem(label, slide->id);
            ids << slide->id;
        }
    }
    m_link->setEnabled(child != nullptr);
    if (child) {
        const QString target = slide_link::read_link(child);
        // -1 stands for both "no link" and "slide not found"; the next test separates them, and
        // both end at entry 0.
        const int at = target.isEmpty() ? -1 : m_link->findData(target);
        if (!target.isEmpty() && at < 0 && context().presentation_manager) {
            // The linked slide has left the deck: the link goes with it.
            slide_link::write_link(child, QVariant());
        }
        m_link->setCurrentIndex(at < 0 ? 0 : at);
    }
    m_refreshing = false;
}

// Acts on the row that is current now. "(none)" has no data, so choosing it passes an invalid
// QVariant to choose_link.
void InspectorMapSection::on_link_chosen()
{
    CanvasObjectItem* child = child_of_row(m_list->currentRow());
    if (!child)
        return;
    slide_link::choose_link(child, m_link->currentData(), qh::tr("Link to slide"));
}

// Waits for the event loop before reading the list: in the middle of a drop an entry may be
// present twice or not at all, and the order can be trusted only once the drop is over.
void InspectorMapSection::schedule_reorder()
{
    if (m_refreshing)
        return;
    QPointer<InspectorMapSection> self(this);
    // One drop can queue several of these calls. Each reads the list as it is when it runs, so the
    // later ones merely repeat the same order.
    QTimer::singleShot(0, this, [self] {
        if (!self || self->m_refreshing || !self->m_map)
            return;
        QHash<QString, MapMarkerItem*> by_id;
        for (MapMarkerItem* marker : self->m_map->markers())
            by_id.insert(marker->object_id(), marker);
        QList<MapMarkerItem*> order;
        for (int i = 0; i < self->m_list->count(); ++i) {
            QListWidgetItem* entry = self->m_list->item(i);
            if (entry->data(KIND_ROLE).toString() != QLatin1String("marker"))
                continue;
            // An id unknown to the map means that the list is out of date; the whole reorder is
            // given up rather than applied in part.
            if (MapMarkerItem* marker = by_id.value(entry->data(ID_ROLE).toString()))
                order.append(marker);
            else
                return;
        }
        // The list must hold as many marker entries as the map has markers. With three markers, an
        // order of two or four entries is dropped, so a reorder can neither lose a marker nor name
        // one twice.
        if (!order.isEmpty() && order.size() == by_id.size())
            self->m_map->reorder_markers(order);
    });
}

// Deletes the current row's item through an undo command, then selects the map and shows it again,
// so the panel does not stay on an item that has left.
void InspectorMapSection::on_remove()
{
    CanvasObjectItem* child = child_of_row(m_list->currentRow());
    if (!child)
        return;
    // The kind is settled before the command is pushed, because the child must not be relied on
    // afterwards.
    const bool marker = qobject_cast<MapMarkerItem*>(child) != nullptr;
    // A guarded copy of its own: pushing the command can change the selection and with it m_map,
    // while the steps below still need the map the item was on.
    QPointer<MapObjectItem> map = m_map;
    if (QGraphicsScene* scene = child->scene()) {
        if (m_undo)
            m_undo->push(new DeleteItemCommand({child}, scene, m_selection,
                                               marker ? qh::tr("Remove marker") : qh::tr("Remove from map")));
    }
    if (!map)
        return;
    if (marker)
        map->reorder_markers(map->markers());
    else
        map->notify_contents_changed();
    if (m_selection)
        m_selection->select_item(map, true);
    // With a handler set, the owner decides how the map is shown; without one the section switches
    // to it directly.
    if (m_show_item)
        m_show_item(map);
    else
        set_item(map);
}

// Asks for a file and starts reading it in the background; on_import_read finishes the work. A
// second import is refused while one is running, since there is a single watcher and a single
// remembered map.
void InspectorMapSection::on_import()
{
    if (!m_map || m_import_watch.isRunning())
        return;
    const QString title = qh::tr("Import markers");
    const QString path = m_open_chooser(this, title, qh::tr("GeoJSON (*.geojson *.json)"), {});
    // The dialog runs its own event loop, so the map may have been deleted or replaced while it
    // was open; hence the second test of m_map.
    if (path.isEmpty() || !m_map)
        return;
    // The import belongs to the map it was started from, even if another item is selected before
    // the read ends.
    m_import_map = m_map;
    m_import->setEnabled(false);
    m_import_progress->show();
    m_import_watch.setFuture(marker_file::read_async(path));
}

// Restores the button and hides the busy bar before anything can return, so every outcome leaves
// the import usable again.
void InspectorMapSection::on_import_read()
{
    m_import->setEnabled(true);
    m_import_progress->hide();
    // A future that ended without a result must not be asked for one; an empty Result stands in
    // for it.
    const marker_file::Result result = m_import_watch.future().resultCount() ? m_import_watch.result()
                                                                             : marker_file::Result{};
    MapObjectItem* map = m_import_map.data();
    m_import_map.clear();
    const QString title = qh::tr("Import markers");
    if (!result.error.isEmpty()) {
        QMessageBox::warning(this, title,
                             qh::tr("Could not import markers: {error}", {{QStringLiteral("error"), result.error}}));
        return;
    }
    // The map was deleted during the read, so there is nowhere to put the rows and they are
    // dropped.
    if (!map)
        return;
    if (map->import_rows(result.rows) == 0)
        QMessageBox::information(this, title, qh::tr("That file contained no map points."));
}

// Writes the markers' GeoJSON as UTF-8 to the chosen path. As in on_import, the map is tested
// again after the dialog.
void InspectorMapSection::on_export()
{
    if (!m_map)
        return;
    const QString title = qh::tr("Export markers");
    const QString path = m_save_chooser(this, title, qh::tr("GeoJSON (*.geojson *.json)"),
                                        QStringLiteral("markers.geojson"));
    if (path.isEmpty() || !m_map)
        return;
    QSaveFile file(path);
    const QByteArray bytes = m_map->export_markers().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed open, a
    // short write or a failed commit leaves an existing file as it was. The tests run in that
    // order and stop at the first failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        QMessageBox::warning(
            this, title, qh::tr("Could not export markers: {error}", {{QStringLiteral("error"), file.errorString()}}));
}

// Pinning gives the child an anchor on the map, unpinning takes it away. The anchor's kind and z0
// are kept in the "pin_footprint" property meanwhile, so pinning again restores them at the item's
// new place: unpinned with z0 12 and dragged elsewhere, it gets the new longitude and latitude but
// z0 12 again.
void InspectorMapSection::on_pin_toggled(bool on)
{
    CanvasObjectItem* child = m_child.data();
    MapObjectItem* map = m_child_map.data();
    if (!child || !map)
        return;
    if (on) {
        // Read before anchoring. An item that was not unpinned here has no footprint and keeps the
        // anchor that anchor_child gave it.
        const QVariant footprint = child->property("pin_footprint");
        map->anchor_child(child);
        if (footprint.isValid())
            if (const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(child)) {
                const QVariantMap remembered = footprint.toMap();
                geo_anchors::write_anchor(
                    child,
                    maps::make_anchor(anchor->lon, anchor->lat,
                                      maps::anchor_kind_from_string(remembered.value("kind").toString()),
                                      remembered.value("z0").toInt()));
                // The anchor was changed after anchor_child had run, so the children are projected
                // again to match it.
                map->reproject_children();
            }
        // Setting an invalid QVariant removes the dynamic property, so an old footprint cannot be
        // applied a second time.
        child->setProperty("pin_footprint", QVariant());
        return;
    }
    // The footprint has to be taken before clear_anchor, while there is still an anchor to read.
    if (const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(child))
        child->setProperty("pin_footprint",
                           QVariantMap{{QStringLiteral("kind"), maps::to_string(anchor->kind)},
                                       {QStringLiteral("z0"), anchor->z0}});
    geo_anchors::clear_anchor(child);
}

// The section does not own either manager. Without a selection manager the canvas selection is
// left alone.
void InspectorMapSection::set_selection_manager(SelectionManager* manager) { m_selection = manager; }
void InspectorMapSection::set_undo_manager(UndoManager* undo) { m_undo = undo; }
