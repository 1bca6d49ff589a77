/*
 * Builds the canvas panel and keeps its controls in step with the canvas, the selection and the
 * stage mode. Typed positions and sizes are checked here, then leave as signals, except for an
 * object pinned to a map, whose anchor is rewritten on the spot. In the other direction, selection
 * changes, object moves and canvas resizes refill the fields. The bottom row is shared: the map
 * editor and the transcript bar hide some of its widgets and show their own in the room that
 * frees. Toolbars that open above the canvas push it down, so the vertical scroll value is shifted
 * by the same height.
 */
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

#include "core/canvas/geo_anchors.h"
#include "core/map_object/map_object_item.h"
#include "ui/widgets/map/map_name_edit.h"
#include "ui/widgets/map/map_nav_bar.h"

#include "core/canvas/canvas_object_item.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/ui/zoom_math.h"
#include "core/grid_system/dynamic_grid_overlay.h"
#include "core/grid_system/grid_overlay.h"
#include "core/grid_system/grid_system.h"
#include "core/modes/mode_stage_manager.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"
#include "ui/panels/canvas_stage/canvas_quadrant_controls.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/canvas_stage/zoom_controller.h"
#include "ui/panels/canvas_stage/zoom_slider.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/inputs/labeled_input.h"
#include "ui/widgets/switches/toggle_slider_switch.h"
#include "ui/widgets/theme/centre_look.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

Logger& logger = get_logger("ui.panels.canvas_stage.ui_canvas_stage");

// Surrounding blanks are dropped, so " 12.5 " gives 12.5. The conversion also accepts "inf" and
// "nan", which is why the finite check follows it; empty or partly numeric text gives no value.
std::optional<double> finite_number(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The result of one lookup, used at once and not stored. Both pointers are borrowed from the
// scene, and the anchor is the one read at that moment.
struct PinnedChild
{
    CanvasObjectItem* child = nullptr;
    MapObjectItem* map = nullptr;
    maps::GeoAnchor anchor;
};

// A child of a map that carries a geo anchor: its X/Y are a longitude and a
// latitude, and a typed value re-pins it rather than moving it on the stage
// (the map would only put it back on its next re-projection).
std::optional<PinnedChild> pinned_child(QGraphicsItem* item)
{
    // Only a direct child of a map counts. Each cast passes null on, so a null item, a plain
    // graphics item or an object outside a map all end in the same early return.
    auto* child = qobject_cast<CanvasObjectItem*>(item ? item->toGraphicsObject() : nullptr);
    auto* map = child ? qobject_cast<MapObjectItem*>(child->parentObject()) : nullptr;
    if (!map)
        return std::nullopt;
    // An anchor that cannot be read is treated like a missing one: the fields then show stage
    // coordinates, and a typed position goes out as coordinates_changed.
    try {
        if (const std::optional<maps::GeoAnchor> anchor = geo_anchors::read_anchor(child))
            return PinnedChild{child, map, *anchor};
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("anchor of %1 unreadable: %2")
                         .arg(child->object_id(), redact_text(QString::fromUtf8(e.what()))));
    }
    return std::nullopt;
}

} // namespace

// The order matters in the second half: the bottom row creates the grid button, the zoom slider
// and the line edits that the later steps use. The widgets are made as children in the panel's
// tree and are destroyed with it.
UICanvasStage::UICanvasStage(QWidget* parent, bool with_tool_menu) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Form_CanvasStage"));
    resize(919, 476);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));

    // The order of the addWidget calls on the vertical layout is the order from top to bottom:
    // toolbar frame, document frame, canvas area, bottom controls.
    canvas_toolbar_frame = new QFrame(this);
    canvas_toolbar_frame->setObjectName(QStringLiteral("UI_canvas_Toolbar"));
    auto* toolbar_layout = new QHBoxLayout(canvas_toolbar_frame);
    toolbar_layout->setObjectName(QStringLiteral("horizLay_CanvasTools"));
    toolbar_layout->setContentsMargins(0, 0, 0, 0);
    vertical->addWidget(canvas_toolbar_frame);

    auto* framewin = new QFrame(this);
    framewin->setObjectName(QStringLiteral("horFrame_framewin"));
    framewin->setMaximumHeight(40);
    auto* framewin_layout = new QHBoxLayout(framewin);
    framewin_layout->setContentsMargins(0, 0, 0, 0);
    auto* doc_prop = new QFrame(framewin);
    doc_prop->setObjectName(QStringLiteral("HorzFrame_DocProp"));
    doc_prop->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    framewin_layout->addWidget(doc_prop);
    vertical->addWidget(framewin);

    // The canvas area: focus bar slot over the row with the canvas host.
    canvas_area_container = new QWidget(this);
    canvas_area_container->setObjectName(QStringLiteral("canvas_area_container"));
    // An overlay toolbar lies on this container without being in its layout, so eventFilter has to
    // see each resize to keep the bar as wide as the container.
    canvas_area_container->installEventFilter(this);
    canvas_area_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas_area_layout = new QVBoxLayout(canvas_area_container);
    canvas_area_layout->setContentsMargins(0, 0, 0, 0);
    canvas_area_layout->setSpacing(0);
    canvas_row_widget = new QWidget(canvas_area_container);
    canvas_row_layout = new QHBoxLayout(canvas_row_widget);
    canvas_row_layout->setContentsMargins(0, 0, 0, 0);
    canvas_row_layout->setSpacing(0);
    canvas_host = new QGraphicsView(canvas_row_widget);
    canvas_host->setObjectName(QStringLiteral("graphicsView_slideCanvas"));
    canvas_host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_host->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_host->setFrameShape(QFrame::NoFrame);
    canvas_row_layout->addWidget(canvas_host, 60);
    // It sits above the canvas row and stays hidden until set_focus_toolbar fills it. The Maximum
    // height policy keeps it at the height of its bar, and the row's stretch of 1 takes the rest.
    focus_toolbar_container = new QWidget(canvas_area_container);
    focus_toolbar_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    focus_toolbar_layout = new QVBoxLayout(focus_toolbar_container);
    focus_toolbar_layout->setContentsMargins(0, 0, 0, 0);
    focus_toolbar_layout->setSpacing(0);
    focus_toolbar_container->hide();
    canvas_area_layout->addWidget(focus_toolbar_container);
    canvas_area_layout->addWidget(canvas_row_widget, 1);
    vertical->addWidget(canvas_area_container, 1);

    auto* controls = new QFrame(this);
    controls->setObjectName(QStringLiteral("Frame_CanvasControls"));
    controls->setMaximumHeight(40);
    controls->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    vertical->addWidget(controls);

    if (with_tool_menu) {
        canvas_tool_menu = new CanvasToolMenu(this);
        canvas_tool_menu->hide();
    }

    // Made in the host it lives in: a view moved there by the layout would
    // polish its scroll bars again.
    pdf_canvas = new GlobalStageCanvas(canvas_host);
    // The surround round the white stage follows the centre column's face.
    centre_look::follow(pdf_canvas, [view = pdf_canvas, dark = pdf_canvas->backgroundBrush()](bool light) {
        // The dark brush was copied from the view before any change, so leaving the light look
        // brings back the surround the canvas started with. An equal brush is not set again.
        const QBrush surround = light ? QBrush(centre_look::light_surround()) : dark;
        if (view->backgroundBrush() != surround)
            view->setBackgroundBrush(surround);
    });
    AppContext& ctx = context();
    if (ctx.mode_stage_manager)
        pdf_canvas->set_stage_manager(ctx.mode_stage_manager);
    // Filled only while empty: a further panel leaves the canvas that is already registered in
    // place.
    if (ctx.canvas.isNull())
        ctx.canvas = pdf_canvas;
    // The form's view only hosts the canvas; it never shows a scene itself.
    auto* host_layout = new QVBoxLayout(canvas_host);
    host_layout->setContentsMargins(0, 0, 0, 0);
    host_layout->addWidget(pdf_canvas);

    build_bottom_row(controls);
    // Brings the flag, the button text and the grid itself to the same starting state.
    set_grid_enabled(false);

    zoom_controller = new ZoomController(pdf_canvas, zoom_slider, this);

    if (ModeStageManager* stage = ctx.mode_stage_manager) {
        // The switch is already wired to set_mode in build_bottom_row. Without the blocker,
        // showing the current mode would set it again, and a mode other than Canvas, which shows
        // as off, would be turned into PageViewer.
        const QSignalBlocker block(slide_toggle);
        slide_toggle->setChecked(stage->current_mode() == StageMode::Canvas);
        connect(stage, &ModeStageManager::mode_changed, this, [this](StageMode mode) {
            const QSignalBlocker blocker(slide_toggle);
            slide_toggle->setChecked(mode == StageMode::Canvas);
        });
    }

    connect(lineEdit_Xaxis, &QLineEdit::returnPressed, this, &UICanvasStage::enter_position);
    connect(lineEdit_Yaxis, &QLineEdit::returnPressed, this, &UICanvasStage::enter_position);
    connect(lineEdit_CanvasWidth, &QLineEdit::returnPressed, this, &UICanvasStage::enter_size);
    connect(lineEdit_CanvasHeight, &QLineEdit::returnPressed, this, &UICanvasStage::enter_size);
    connect(pdf_canvas, &GlobalStageCanvas::canvas_resized, this, &UICanvasStage::refresh_size_fields);
    // canvas_resized reports later changes only, so the first values are filled in by hand.
    refresh_size_fields(pdf_canvas->canvas_width(), pdf_canvas->canvas_height());
    // The selection manager is looked up when the signal arrives, so this link can be made before
    // connect_to_manager has been called; until then moves are ignored.
    connect(pdf_canvas, &GlobalStageCanvas::item_position_changed, this, [this](QGraphicsItem* item, double, double) {
        auto* canvas_item = qobject_cast<CanvasObjectItem*>(item ? item->toGraphicsObject() : nullptr);
        if (m_selection_manager && canvas_item && m_selection_manager->is_selected(canvas_item))
            show_item_position(item);
    });
    connect(pdf_canvas, &GlobalStageCanvas::item_geometry_changed, this, [this](QGraphicsItem* item) {
        auto* canvas_item = qobject_cast<CanvasObjectItem*>(item ? item->toGraphicsObject() : nullptr);
        // Only the last selected object drives the readout here. It is matched by object id, not
        // by pointer.
        CanvasObjectItem* last = m_selection_manager ? m_selection_manager->get_last_selected() : nullptr;
        if (canvas_item && last && canvas_item->object_id() == last->object_id())
            show_item_position(item);
    });
}

void UICanvasStage::build_bottom_row(QFrame* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horLayout_ZoomDoc"));
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(5);

    quadrant_controls = new CanvasQuadrantControls(row);
    // The four line edits belong to the inputs inside quadrant_controls; the panel only keeps
    // shortcuts to them.
    lineEdit_CanvasWidth = quadrant_controls->w_input->lineEdit();
    lineEdit_CanvasHeight = quadrant_controls->h_input->lineEdit();
    lineEdit_Xaxis = quadrant_controls->x_input->lineEdit();
    lineEdit_Yaxis = quadrant_controls->y_input->lineEdit();

    toggle_container = new QWidget(row);
    toggle_container->setFixedHeight(40);
    auto* toggle_layout = new QVBoxLayout(toggle_container);
    toggle_layout->setContentsMargins(5, 0, 10, 0);
    toggle_layout->setSpacing(2);
    toggle_layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* toggle_label = new QLabel(qh::tr("Slide Canvas"), toggle_container);
    toggle_label->setObjectName(QStringLiteral("CanvasToggleLabel"));
    toggle_label->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: bold;"));
    slide_toggle = new ToggleSliderSwitch(toggle_container);
    toggle_layout->addWidget(toggle_label);
    toggle_layout->addWidget(slide_toggle);
    // The manager is fetched on each toggle and not captured, so one that is set after the panel
    // was built is still used. Without one, the switch changes nothing but itself.
    connect(slide_toggle, &QAbstractButton::toggled, this, [](bool checked) {
        if (ModeStageManager* stage = context().mode_stage_manager)
            stage->set_mode(checked ? StageMode::Canvas : StageMode::PageViewer);
    });

    zoom_slider = new ZoomSlider(row);
    stage_grid = new DefaultBtnDropdown(row, qh::tr("Grid Off"), {}, qh::tr("Toggle Grid"), qh::tr("Grid Options"), 60,
                                        30, 30);
    // As wide as the longer of its two states reads in the language shown;
    // its frame and the whole button grow with it.
    stage_grid->main_button->ensurePolished();
    // Read after ensurePolished, because a style sheet can change the button's font only when the
    // button is polished; earlier metrics could measure the wrong font.
    const QFontMetrics grid_metrics(stage_grid->main_button->font());
    // The longer text plus 16 pixels of room, less the present width. With a text of 70 and a
    // button of 60 this gives 70 + 16 - 60 = 26, and button, frame and whole control each grow by
    // 26. Zero or less leaves the widths alone.
    const int grid_grow = std::max(grid_metrics.horizontalAdvance(qh::tr("Grid On")),
                                   grid_metrics.horizontalAdvance(qh::tr("Grid Off"))) +
        16 - stage_grid->main_button->width();
    if (grid_grow > 0) {
        stage_grid->main_button->setFixedWidth(stage_grid->main_button->width() + grid_grow);
        stage_grid->frame->setFixedWidth(stage_grid->frame->width() + grid_grow);
        stage_grid->setFixedWidth(stage_grid->width() + grid_grow);
    }
    // A click flips the state held in grid_enabled, while the menu entries below set a definite
    // state whatever it was before.
    connect(stage_grid, &DefaultBtnDropdown::clicked, this, &UICanvasStage::toggle_grid);
    stage_grid->add_menu_action(qh::tr("Grid On"), [this]() { set_grid_enabled(true); });
    stage_grid->add_menu_action(qh::tr("Grid Off"), [this]() { set_grid_enabled(false); });
    stage_grid->add_menu_separator();
    stage_grid->add_menu_action(qh::tr("Snap On"), [this]() { set_snap_enabled(true); });
    stage_grid->add_menu_action(qh::tr("Snap Off"), [this]() { set_snap_enabled(false); });

    layout->addWidget(toggle_container);
    layout->addWidget(quadrant_controls);
    layout->addWidget(stage_grid);
    layout->addStretch(1);
    // The empty stretch before it has the same factor, so the slider and the gap share the spare
    // width of the row.
    layout->addWidget(zoom_slider, 1);
}

// Runs on the first opening of the map editor; later calls return at once because the container
// exists. The row is not stored, so it is found again as the parent of toggle_container.
void UICanvasStage::build_map_row()
{
    QWidget* row = toggle_container ? toggle_container->parentWidget() : nullptr;
    auto* layout = row ? qobject_cast<QBoxLayout*>(row->layout()) : nullptr;
    if (map_name_container || !layout)
        return;
    map_name_container = new QWidget(row);
    map_name_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* map_layout = new QHBoxLayout(map_name_container);
    map_layout->setContentsMargins(5, 0, 10, 0);
    map_layout->setSpacing(5);
    map_close_btn = new QToolButton(map_name_container);
    map_close_btn->setObjectName(QStringLiteral("MapEditorCloseBtn"));
    map_close_btn->setText(QString::fromUtf8("\u2715"));
    map_close_btn->setFixedSize(18, 18);
    map_close_btn->setCursor(Qt::PointingHandCursor);
    map_close_btn->setToolTip(qh::tr("Exit Map Editor  (Esc)"));
    map_close_btn->setStyleSheet(
        QStringLiteral("QToolButton { border: none; font-size: 12px; color: rgba(230,230,230,180); }"
                       "QToolButton:hover { color: rgba(255,120,120,230); }"));
    // The button only announces the wish to leave. The row changes back when show_map_editor is
    // called with null.
    connect(map_close_btn, &QToolButton::clicked, this, &UICanvasStage::map_exit_requested);
    map_name_edit = new MapNameEdit(qh::tr("World Map Name"), map_name_container);
    map_name_edit->setObjectName(QStringLiteral("MapEditorNameEdit"));
    map_layout->addWidget(map_close_btn, 0, Qt::AlignTop);
    map_layout->addWidget(map_name_edit);
    map_name_container->hide();
    connect(map_name_edit, &MapNameEdit::editingFinished, this, [this] {
        // The pointer is guarded and is null when no map is being edited, so an editing end that
        // arrives after the map has closed or been destroyed renames nothing.
        if (m_edited_map)
            m_edited_map->set_name(map_name_edit->text());
    });
    map_nav_bar = new MapNavBar(row);
    map_nav_bar->hide();
    // In their places in the row: the name after the slide-canvas switch,
    // the navigation bar after the zoom slider.
    layout->insertWidget(layout->indexOf(toggle_container) + 1, map_name_container, 19);
    // The position is looked up afresh, since the insertion above has already moved the zoom
    // slider one place along.
    layout->insertWidget(layout->indexOf(zoom_slider) + 1, map_nav_bar);
}

// Takes over a map, switches straight from one map to another, or with null returns to the canvas
// controls.
void UICanvasStage::show_map_editor(MapObjectItem* map)
{
    // The link to the previous map goes first, so that a later rename of that map cannot write
    // into the name box of the new one. Disconnecting an empty link does no harm.
    disconnect(m_map_name_link);
    m_map_name_link = {};
    m_edited_map = map;
    const bool on = map != nullptr;
    if (on)
        build_map_row();
    // One set is hidden before the other is shown: each show lays the window
    // out at once, and both sets together are wider than the row, so the
    // window would grow to hold them and keep that width afterwards.
    const auto show_slide_row = [this](bool shown) {
        toggle_container->setVisible(shown);
        quadrant_controls->setVisible(shown);
        zoom_slider->setVisible(shown);
    };
    const auto show_map_row = [this](bool shown) {
        // These widgets do not exist until a map has been opened once, and a call with null may
        // come before that.
        if (!map_name_container)
            return;
        map_name_container->setVisible(shown);
        map_nav_bar->setVisible(shown);
    };
    if (on) {
        show_slide_row(false);
        show_map_row(true);
    } else {
        show_map_row(false);
        show_slide_row(true);
    }
    if (!map_nav_bar)
        return;
    // Null is passed on as well, so that closing the editor also takes the map away from the
    // navigation bar.
    map_nav_bar->set_map(map);
    if (!map)
        return;
    {
        // Filling the box from the map must not look like an edit to whoever listens to the box.
        const QSignalBlocker blocker(map_name_edit);
        map_name_edit->setText(map->name());
    }
    // Renames made elsewhere reach the box through this link. A name typed in the box can come
    // back the same way; the comparison ends that round trip and leaves the text and cursor
    // untouched.
    m_map_name_link = connect(map, &MapObjectItem::name_changed, map_name_edit, [this](const QString& name) {
        if (map_name_edit->text() == name)
            return;
        const QSignalBlocker blocker(map_name_edit);
        map_name_edit->setText(name);
    });
}

// The bar becomes a child of the bottom row, placed right after the grid button. A null bar
// changes nothing.
void UICanvasStage::host_transcript_bar(QWidget* bar)
{
    QWidget* row = stage_grid ? stage_grid->parentWidget() : nullptr;
    auto* layout = row ? qobject_cast<QBoxLayout*>(row->layout()) : nullptr;
    if (!bar || !layout)
        return;
    // An explicit hide also keeps the layout from showing the bar when it is inserted into the
    // visible row; show_transcript_bar decides when it appears.
    bar->hide();
    // The row never widens the window: the bar takes the room there is.
    bar->setSizePolicy(QSizePolicy::Ignored, bar->sizePolicy().verticalPolicy());
    // The factor of 100 stands against 1 for the empty stretch, so once the zoom slider is hidden
    // the bar gets nearly all the spare width.
    layout->insertWidget(layout->indexOf(stage_grid) + 1, bar, 100);
    m_transcript_bar = bar;
}

void UICanvasStage::show_transcript_bar(bool on)
{
    // Without a hosted bar, or after it has been destroyed, the controls stay as they are; hiding
    // them would leave a gap with nothing in it.
    if (!m_transcript_bar)
        return;
    // The zoom slider gives its room too: the whole bar fits a window that
    // leaves the canvas panel little more than its own width.
    quadrant_controls->setVisible(!on);
    stage_grid->setVisible(!on);
    zoom_slider->setVisible(!on);
    m_transcript_bar->setVisible(on);
}

void UICanvasStage::set_grid_enabled(bool on)
{
    // The flag and the button text change even when there is no grid to switch, so toggle_grid
    // still alternates.
    grid_enabled = on;
    stage_grid->set_main_text(on ? qh::tr("Grid On") : qh::tr("Grid Off"));
    try {
        GridSystem* grid = pdf_canvas ? pdf_canvas->grid() : nullptr;
        if (!grid)
            return;
        // Read before set_on, since afterwards the two would agree. Snap follows the grid only on
        // a real change: with the grid on and snap turned off by hand, choosing "Grid On" again
        // leaves snap off, while going from off to on turns it on.
        const bool changed = grid->is_on() != on;
        grid->set_on(on);
        if (changed)
            grid->set_snap_enabled(on);
    } catch (const std::exception& e) {
        // Caught here because the call comes from button and menu signals, and Qt does not support
        // exceptions that travel through its signal delivery.
        logger.error(
            QStringLiteral("UICanvasStage: set_grid_enabled failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

// Sets snap alone: neither the grid's visible state nor the button text changes, and without a
// grid the call does nothing.
void UICanvasStage::set_snap_enabled(bool on)
{
    try {
        if (GridSystem* grid = pdf_canvas ? pdf_canvas->grid() : nullptr)
            grid->set_snap_enabled(on);
    } catch (const std::exception& e) {
        logger.error(
            QStringLiteral("UICanvasStage: set_snap_enabled failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}

void UICanvasStage::enter_position()
{
    const auto x = finite_number(lineEdit_Xaxis->text());
    const auto y = finite_number(lineEdit_Yaxis->text());
    // Return in either field submits both, so one bad or empty field rejects the pair and no
    // half-changed position goes out.
    if (!x || !y) {
        logger.warning(QStringLiteral("UICanvasStage: Invalid coordinate value."));
        return;
    }
    QGraphicsItem* last = m_selection_manager ? m_selection_manager->get_last_selected() : nullptr;
    if (const std::optional<PinnedChild> pinned = pinned_child(last)) {
        // For a pinned child X is the longitude and Y the latitude. Only these two are replaced;
        // kind and z0 are carried over from the anchor that was read.
        geo_anchors::write_anchor(pinned->child, maps::make_anchor(*x, *y, pinned->anchor.kind, pinned->anchor.z0));
        // Writing the anchor only records the place; re-projecting puts the child there at once.
        pinned->map->reproject_children();
        return;
    }
    // The panel moves nothing itself in this case; the move is left to whoever receives the
    // signal.
    emit coordinates_changed(*x, *y);
}

// Both fields must hold whole numbers, so "800.5" is refused. Parsing to 64 bits lets an oversized
// entry such as 5000000000 reach the clamp, where a 32-bit parse would reject it.
void UICanvasStage::enter_size()
{
    bool ok_w = false, ok_h = false;
    const qlonglong width = lineEdit_CanvasWidth->text().trimmed().toLongLong(&ok_w);
    const qlonglong height = lineEdit_CanvasHeight->text().trimmed().toLongLong(&ok_h);
    if (!ok_w || !ok_h) {
        logger.warning(QStringLiteral("UICanvasStage: Invalid canvas size value."));
        return;
    }
    emit canvas_size_requested(zoom_math::clamp_canvas_size(width), zoom_math::clamp_canvas_size(height));
}

// Sizes are rounded to whole numbers, so 799.6 shows as 800. Setting the text does not raise
// returnPressed, so a refresh cannot start a new size request.
void UICanvasStage::refresh_size_fields(double width, double height)
{
    lineEdit_CanvasWidth->setText(QString::number(static_cast<qlonglong>(std::lround(width))));
    lineEdit_CanvasHeight->setText(QString::number(static_cast<qlonglong>(std::lround(height))));
}

// The manager is not owned. It is held by a guarded pointer, so after its destruction the position
// handlers find no selection and leave the fields alone.
void UICanvasStage::connect_to_manager(SelectionManager* manager)
{
    m_selection_manager = manager;
    if (!manager)
        return;
    connect(manager, &SelectionManager::selection_changed, this, [this](const QList<CanvasObjectItem*>& items) {
        // With nothing selected the links to the former object are dropped too, or its later moves
        // would still be listened to.
        if (items.isEmpty() || !items.last()) {
            follow(nullptr);
            lineEdit_Xaxis->clear();
            lineEdit_Yaxis->clear();
            return;
        }
        follow(items.last());
        show_item_position(items.last());
    });
}

// Moves the readout's links to one object, or to none when given null. The old links are cut
// first, so at most one object is followed and choosing the same one twice does not double its
// updates.
void UICanvasStage::follow(CanvasObjectItem* item)
{
    for (const QMetaObject::Connection& c : std::as_const(m_followed))
        disconnect(c);
    m_followed.clear();
    if (!item)
        return;
    const auto refresh = [this](CanvasObjectItem* moved) {
        // Tested at each signal and not just when the links are made, because the selection may
        // have changed in between.
        if (m_selection_manager && m_selection_manager->get_last_selected() == moved)
            show_item_position(moved);
    };
    // The coordinates that come with the signal are ignored: show_item_position reads the place
    // again, since a pinned child needs longitude and latitude instead.
    m_followed << connect(item, &CanvasObjectItem::position_changed, this,
                          [refresh](CanvasObjectItem* moved, double, double) { refresh(moved); })
               << connect(item, &CanvasObjectItem::geometry_changed, this, refresh);
}

void UICanvasStage::show_item_position(QGraphicsItem* item)
{
    // A map itself gets empty fields, as does a null item.
    if (!item || qobject_cast<MapObjectItem*>(item->toGraphicsObject())) {
        lineEdit_Xaxis->clear();
        lineEdit_Yaxis->clear();
        return;
    }
    if (const std::optional<PinnedChild> pinned = pinned_child(item)) {
        // Five decimals of a degree are about one metre on the ground at the equator; stage
        // positions below need only two.
        lineEdit_Xaxis->setText(QString::number(pinned->anchor.lon, 'f', 5));
        lineEdit_Yaxis->setText(QString::number(pinned->anchor.lat, 'f', 5));
    } else {
        // The scene position, not the one relative to a parent, so a nested object without an
        // anchor also shows its place on the stage.
        const QPointF pos = item->scenePos();
        lineEdit_Xaxis->setText(QString::number(pos.x(), 'f', 2));
        lineEdit_Yaxis->setText(QString::number(pos.y(), 'f', 2));
    }
    // A value too long for the field shows its start: the sign is never scrolled away.
    lineEdit_Xaxis->setCursorPosition(0);
    lineEdit_Yaxis->setCursorPosition(0);
}

// Puts the bar above the canvas and hides the one shown before. The canvas moves down by the bar's
// height, and the scroll value rises by as much so the content seems to stay still: from 120 with
// a bar of 36 it goes to 156.
void UICanvasStage::set_focus_toolbar(QWidget* bar)
{
    if (!bar)
        return;
    m_focus_toolbar = bar;
    QScrollBar* scroll = pdf_canvas->verticalScrollBar();
    // Taken before any layout change, because a new view height can alter the scroll range and
    // with it the value.
    const int before = scroll ? scroll->value() : 0;
    while (QLayoutItem* item = focus_toolbar_layout->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != bar)
            widget->hide();
        // Deletes only the layout's item. The widget stays alive as a hidden child of the
        // container and can be set again.
        delete item;
    }
    focus_toolbar_layout->addWidget(bar);
    bar->show();
    focus_toolbar_container->show();
    if (scroll) {
        // Layouts normally run later, from the event loop. Run now, they give the view its new
        // height and range first; a scroll bar cuts a value outside its range.
        focus_toolbar_layout->activate();
        canvas_area_layout->activate();
        const int height = focus_toolbar_container->sizeHint().height();
        if (height > 0)
            scroll->setValue(before + height);
    }
}

// The reverse of set_focus_toolbar: 156 with a bar of 36 returns to 120. The bar is hidden along
// with its container, not removed or deleted.
void UICanvasStage::restore_normal_toolbar()
{
    m_focus_toolbar = nullptr;
    QScrollBar* scroll = pdf_canvas->verticalScrollBar();
    const int before = scroll ? scroll->value() : 0;
    // Must be read before hiding. A container that is already hidden counts as 0, so a repeated
    // call does not scroll the canvas.
    const int height = focus_toolbar_container->isHidden() ? 0 : focus_toolbar_container->height();
    focus_toolbar_container->hide();
    if (height > 0 && scroll) {
        canvas_area_layout->activate();
        scroll->setValue(before - height);
    }
}

// Unlike the focus toolbar, this bar is in no layout: it lies on top of the container, which
// becomes its parent, and a top margin of the same height keeps the canvas clear of it.
void UICanvasStage::set_overlay_toolbar(QWidget* bar)
{
    if (!bar)
        return;
    m_overlay_toolbar = bar;
    bar->setParent(canvas_area_container);
    // A widget without a layout or a hint of its own reports -1, and then 40 is used.
    const int height = bar->sizeHint().height() > 0 ? bar->sizeHint().height() : 40;
    bar->setGeometry(0, 0, canvas_area_container->width(), height);
    bar->raise();
    // Needed even for a bar that was visible, since setParent hides a widget.
    bar->show();
    canvas_area_layout->setContentsMargins(0, height, 0, 0);
    if (QScrollBar* scroll = pdf_canvas->verticalScrollBar()) {
        const int before = scroll->value();
        canvas_area_layout->activate();
        scroll->setValue(before + height);
    }
}

void UICanvasStage::hide_overlay_toolbar()
{
    // Kept before the bar is hidden and forgotten, as the scroll value has to go back by this
    // height. Without a bar it is 0 and the canvas is not scrolled.
    const int height = m_overlay_toolbar ? m_overlay_toolbar->height() : 0;
    if (m_overlay_toolbar)
        m_overlay_toolbar->hide();
    m_overlay_toolbar = nullptr;
    canvas_area_layout->setContentsMargins(0, 0, 0, 0);
    if (height > 0) {
        if (QScrollBar* scroll = pdf_canvas->verticalScrollBar()) {
            const int before = scroll->value();
            canvas_area_layout->activate();
            scroll->setValue(before - height);
        }
    }
}

// Only the width follows the container; the bar keeps its height, which the top margin was set to
// match. A missing or hidden bar is left alone.
void UICanvasStage::fit_overlay_width()
{
    if (m_overlay_toolbar && m_overlay_toolbar->isVisible())
        m_overlay_toolbar->setGeometry(0, 0, canvas_area_container->width(), m_overlay_toolbar->height());
}

void UICanvasStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit_overlay_width();
}

bool UICanvasStage::eventFilter(QObject* watched, QEvent* event)
{
    // The container can change size while the panel does not, for instance when a frame above it
    // is hidden, so resizeEvent alone would miss it. The event is only observed and still goes on
    // to the container.
    if (watched == canvas_area_container && event->type() == QEvent::Resize)
        fit_overlay_width();
    return QWidget::eventFilter(watched, event);
}
