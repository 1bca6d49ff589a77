/*
 * Puts the canvas palettes around the canvas and keeps their arrangement between sessions. The
 * constructor makes the region and its two core palettes, mount() puts the region where the canvas
 * area stood and docks the palettes in it, and saving and restoring then work on that region and
 * on those of open stage windows. The Flag Timeline dock comes from a factory through
 * mount_flag_timeline(), which restore and the toggle both use. Docks are held in QPointers,
 * because their Qt parents own them and may delete them first.
 */
#include "ui/palettes/tool_palette_mount.h"

#include "config/env_switches.h"
#include "core/diagnostics/logger.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/palette_layout_controller.h"
#include "ui/palettes/palette_layout_persistence.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/canvas_tool_menu.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

#include <utility>

namespace {
Logger& log() { return get_logger(QStringLiteral("ui.palettes.mount")); }
// Looked up among the saved stage hosts, whose keys are dock object names, so it has to equal the
// object name of the dock the factory builds.
const QString FLAG_TIMELINE_NAME = QStringLiteral("flag_timeline_panel");
// Whether the Flag Timeline palette showed when the layout was saved.
const QString FLAG_TIMELINE_SHOWN_KEY = QStringLiteral("tool_palettes/flag_timeline_shown");
} // namespace

ToolPaletteMount::ToolPaletteMount(QMainWindow* window, UICanvasStage* stage, QObject* parent)
    : QObject(parent), main_window(window), canvas_stage(stage)
{
    // Made in the places they are mounted: a polished widget moved to
    // another parent is unpolished and polished again with all it holds.
    canvas_region = new CanvasRegion(stage);
    canvas_region->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    contextual_palette = new ContextualControlsPalette(canvas_region);
    annotations_palette = new AnnotationsPalette(canvas_region);
    canvas_tools_palette = contextual_palette;
}

// The panel owns the region and the region its palettes; without a panel
// they are the mount's.
ToolPaletteMount::~ToolPaletteMount()
{
    // The list copies raw pointers before the loop, so order matters: the region comes last,
    // because deleting it also deletes the palettes that are its children. With the region first,
    // the later entries would dangle.
    for (QWidget* w : {static_cast<QWidget*>(contextual_palette.data()),
                       static_cast<QWidget*>(annotations_palette.data()), static_cast<QWidget*>(canvas_region.data())})
        if (w && !w->parent())
            delete w;
}

void ToolPaletteMount::mount()
{
    // Mounts once. Without a stage it returns with m_mounted still false, so a later call can
    // still do the work.
    if (m_mounted || !canvas_stage)
        return;
    auto* column = canvas_stage->findChild<QBoxLayout*>(QStringLiteral("verticalLayout"));
    QWidget* area = canvas_stage->canvas_area_container;
    // -1 when the column or the area is missing, or the area is not directly in the column; the
    // region is then appended, if there is a column at all.
    const int index = column && area ? column->indexOf(area) : -1;
    if (index >= 0) {
        column->removeWidget(area);
        canvas_region->set_canvas_widget(area);
        column->insertWidget(index, canvas_region, 1);
    } else if (column) {
        column->addWidget(canvas_region, 1);
    }
    canvas_region_header = new CanvasRegionHeader(canvas_region);
    canvas_region->setMenuWidget(canvas_region_header);
    region_floater = new CanvasRegionFloater(canvas_region, column, canvas_region_header, main_window, this);
    region_floater->set_canvas_widget(area);
    connect(canvas_region_header, &CanvasRegionHeader::toggle_float_requested, region_floater, [f = region_floater] {
        if (f)
            f->toggle();
    });
    if (canvas_stage->canvas_toolbar_frame)
        canvas_stage->canvas_toolbar_frame->hide();
    // Both top corners go to the top area, so a bar docked there spans the full width and side
    // strips start below it.
    canvas_region->setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    canvas_region->setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    canvas_region->addDockWidget(Qt::TopDockWidgetArea, contextual_palette);
    canvas_region->addDockWidget(Qt::LeftDockWidgetArea, annotations_palette);
    // The home host latches on the first call, so the canvas region stays the home even after a
    // palette is docked into a stage window.
    contextual_palette->set_home_host(canvas_region);
    annotations_palette->set_home_host(canvas_region);
    // The Flag Timeline palette is built when first asked for (see
    // mount_flag_timeline); building it here cost a sixteenth of a start.
    // The region's controller adopts no palette: a palette becomes managed
    // when its grip drops it into a host that has one.
    if (PaletteLayoutController::enabled()) {
        log().info(QStringLiteral("palette allocator: built, adopting nothing (see _wire_layout_controller)"));
        m_layout_controller = new PaletteLayoutController(canvas_region, canvas_region);
    } else
        log().info(QStringLiteral("palette allocator: OFF (set QH_PALETTE_ALLOCATOR=1)"));
    m_mounted = true;
}

void ToolPaletteMount::host_canvas_menu(CanvasToolMenu* menu)
{
    if (!menu)
        return;
    if (QWidget* annotations = menu->annotations_widget(); annotations && annotations_palette)
        annotations_palette->host_annotations(annotations);
    if (QWidget* ops = menu->canvas_ops_widget(); ops && contextual_palette)
        contextual_palette->content->host_canvas_ops(ops);
}

void ToolPaletteMount::save_state(QSettings& settings)
{
    if (!canvas_region)
        return;
    // The shown flag is written only together with the layout, so the two describe the same
    // moment. When the layout is not saved, the earlier flag stays too.
    if (palette_layout::save_state(canvas_region, settings))
        settings.setValue(FLAG_TIMELINE_SHOWN_KEY, flag_timeline_dock && flag_timeline_dock->isVisible());
    else
        log().info(QStringLiteral("palette layout not saved: a palette is away, floating or collapsed"));
    // Maps a dock's object name to the slide whose stage window holds it. findChildren also
    // reaches nested docks, so only those whose direct parent is the region count. This part is
    // saved even when the layout above was not.
    QHash<QString, QString> hosts;
    if (stage_regions)
        for (const auto& [slide_id, region] : stage_regions())
            if (region)
                for (ToolPaletteDock* dock : region->findChildren<ToolPaletteDock*>())
                    if (dock->parent() == region)
                        hosts.insert(dock->objectName(), slide_id);
    palette_layout::save_stage_hosts(hosts, settings);
}

// A docked palette is not stranded. A floating one is when its frame is at most 20 pixels in
// either direction, or overlaps no screen's available area: a 20 by 300 frame counts as stranded,
// while a 200 by 300 frame reaching one pixel into a screen does not.
bool ToolPaletteMount::is_stranded(ToolPaletteDock* dock)
{
    if (!dock || !dock->isFloating())
        return false;
    const QRect frame = dock->frameGeometry();
    if (frame.width() <= 20 || frame.height() <= 20)
        return true;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame))
            return false;
    return true;
}

bool ToolPaletteMount::restore_state(QSettings& settings)
{
    if (!canvas_region)
        return false;
    const QHash<QString, QString> hosts = palette_layout::load_stage_hosts(settings);
    // A Flag Timeline palette left showing, or in a stage window, is wanted
    // now; a hidden one finds its saved place when it is first built. A
    // layout stored without the flag is read as showing it.
    if (settings.contains(palette_layout::DOCK_STATE_KEY) &&
        (settings.value(FLAG_TIMELINE_SHOWN_KEY, true).toBool() || hosts.contains(FLAG_TIMELINE_NAME)))
        mount_flag_timeline();
    // Comes after the Flag Timeline may have been built, so that its dock exists when the
    // arrangement is applied.
    const bool restored = palette_layout::restore_state(canvas_region, settings);
    if (restored)
        for (ToolPaletteDock* dock : canvas_region->findChildren<ToolPaletteDock*>())
            dock->end_fresh_start();
    // The two core palettes are shown whatever the saved layout says, so one hidden last time is
    // back after a restore.
    if (contextual_palette)
        contextual_palette->show();
    if (annotations_palette)
        annotations_palette->show();
    if (is_stranded(contextual_palette) || is_stranded(annotations_palette))
        restack_core_palettes();
    if (!hosts.isEmpty() && stage_regions) {
        const auto regions = stage_regions();
        // The list is taken before the loop, so moving a dock to another window does not disturb
        // it. Only the slide was stored, not the place in its window, so a moved dock goes to the
        // left area. A dock without an entry, or whose slide has no open stage, stays where it is.
        for (ToolPaletteDock* dock : canvas_region->findChildren<ToolPaletteDock*>()) {
            const QString slide = hosts.value(dock->objectName());
            for (const auto& [slide_id, region] : regions)
                if (!slide.isEmpty() && slide_id == slide && region) {
                    region->addDockWidget(Qt::LeftDockWidgetArea, dock);
                    dock->setFloating(false);
                    dock->show();
                }
        }
    }
    return restored;
}

// Brings both core palettes home from wherever they are, a stage window included: addDockWidget
// moves a dock to the window it is called on.
void ToolPaletteMount::restack_core_palettes()
{
    if (!canvas_region)
        return;
    for (ToolPaletteDock* dock : {static_cast<ToolPaletteDock*>(contextual_palette.data()),
                                  static_cast<ToolPaletteDock*>(annotations_palette.data())}) {
        if (!dock)
            continue;
        dock->setFloating(false);
    }
    if (contextual_palette)
        canvas_region->addDockWidget(Qt::TopDockWidgetArea, contextual_palette);
    if (annotations_palette)
        canvas_region->addDockWidget(Qt::LeftDockWidgetArea, annotations_palette);
    if (contextual_palette)
        contextual_palette->show();
    if (annotations_palette)
        annotations_palette->show();
}

// The color palette goes back to the right but is not shown, so a hidden one stays hidden. The
// Flag Timeline keeps its place.
void ToolPaletteMount::reset_layout()
{
    restack_core_palettes();
    if (color_palette && canvas_region) {
        color_palette->setFloating(false);
        canvas_region->addDockWidget(Qt::RightDockWidgetArea, color_palette);
    }
}

void ToolPaletteMount::set_flag_timeline_factory(FlagTimelineFactory factory)
{
    m_flag_timeline_factory = std::move(factory);
}

ToolPaletteDock* ToolPaletteMount::mount_flag_timeline()
{
    // Repeated calls answer the same dock. A factory that fails leaves the pointer null, so the
    // next call tries again, as does a call after the dock was deleted.
    if (flag_timeline_dock || !m_flag_timeline_factory || !canvas_region)
        return flag_timeline_dock;
    flag_timeline_dock = m_flag_timeline_factory(canvas_region);
    if (!flag_timeline_dock)
        return nullptr;
    flag_timeline_dock->set_home_host(canvas_region);
    // Built after the saved layout was restored, it goes where the region
    // kept its place (docking it anywhere first would forget that place).
    if (canvas_region->restoreDockWidget(flag_timeline_dock))
        flag_timeline_dock->end_fresh_start();
    else
        canvas_region->addDockWidget(Qt::LeftDockWidgetArea, flag_timeline_dock);
    return flag_timeline_dock;
}

// True for a Flag Timeline that is not built yet but has a factory, so asking does not build it;
// the factory can still fail when the palette is toggled.
bool ToolPaletteMount::has_palette(const QString& key) const
{
    return dock_for(key) || (key == QLatin1String("flag_timeline") && m_flag_timeline_factory && canvas_region);
}

ToolPaletteDock* ToolPaletteMount::dock_for(const QString& key) const
{
    if (key == QLatin1String("canvas_tools") || key == QLatin1String("contextual"))
        return contextual_palette;
    if (key == QLatin1String("annotations"))
        return annotations_palette;
    if (key == QLatin1String("color"))
        return color_palette;
    if (key == QLatin1String("flag_timeline"))
        return flag_timeline_dock;
    return nullptr;
}

bool ToolPaletteMount::toggle_palette(const QString& key)
{
    ToolPaletteDock* dock = key == QLatin1String("flag_timeline") ? mount_flag_timeline() : dock_for(key);
    if (!dock)
        return false;
    dock->setVisible(!dock->isVisible());
    return true;
}
