#include "app/video_editor_wiring.h"

#include "app/window_parts.h"
#include "app/designation_wiring.h"
#include "core/canvas/canvas_object_item.h"
#include "core/lifecycle/preload_controller.h"
#include "core/registries/dock_facade.h"
#include "core/registries/panel_spec.h"
#include "core/selection/selection_manager.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "core/video/video_controller_item.h"

#include <QBoxLayout>
#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

void register_video_editor_panel()
{
    // The dock system builds its groups before the video engine exists: the
    // catalogue gets a host, which the editor fills once the engine is there.
    register_panel_class(QStringLiteral("VideoEditorDockPanel"), [](const WidgetDeps&) -> QWidget* {
        auto* host = new QWidget;
        host->setObjectName(QStringLiteral("video_editor_host"));
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        return host;
    });
}

namespace {

// The editor's share of the window when its tab comes to the front over
// the timeline: enough for its tracks, with the slide above still usable.
constexpr double EDITOR_HEIGHT_SHARE = 0.35;

QDockWidget* dock_of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w))
            return dock;
    return nullptr;
}

// The height of the editor's dock while another tab of it is in front;
// none when the editor is in front already (its size is the user's then).
std::optional<int> height_behind_editor_tab(QWidget* host)
{
    QDockWidget* dock = dock_of(host);
    if (!host || !dock || host->isVisible() || !dock->isVisible() || dock->isFloating())
        return std::nullopt;
    return dock->height();
}

// Bringing the editor's tab forward grows the dock to what the editor would
// like, which leaves the slide a strip: the dock is held to a modest share,
// never below what it had nor below what the editor needs.
void keep_slide_room(QMainWindow& window, QWidget* host, int before)
{
    QTimer::singleShot(0, &window, [&window, guard = QPointer<QWidget>(host), before] {
        QDockWidget* dock = dock_of(guard);
        if (!dock || dock->isFloating() || dock->parentWidget() != &window)
            return;
        const int share = int(window.height() * EDITOR_HEIGHT_SHARE);
        const int target = std::max({before, share, dock->minimumSizeHint().height()});
        if (dock->height() > target)
            window.resizeDocks({dock}, {target}, Qt::Vertical);
    });
}

// The transcript editor's From/To draft shows as the ruler's pending span
// ("Check Seams" plays around its ends); a missing end takes the other. A
// designation band double-clicked selects that designation.
void follow_designation_draft(WindowParts& parts, video_editor::VideoEditorDockPanel* panel)
{
    DesignationManager* manager = parts.transcripts.designation_manager;
    if (!manager || !panel || !panel->video_page())
        return;
    QPointer<video_editor::VideoTimelineWidget> timeline(panel->video_page()->timeline());
    // A designation band double-clicked becomes the authoring selection.
    timeline->set_designation_manager(manager);
    QObject::connect(manager, &DesignationManager::draft_changed, timeline, [manager, timeline] {
        if (!timeline)
            return;
        const DesignationManager::Draft& draft = manager->draft();
        const auto from = draft.from ? draft.from : draft.to;
        const auto to = draft.to ? draft.to : draft.from;
        DesignationService* designations = manager->service();
        std::optional<DesignationService::Span> span;
        if (from && to && designations && !draft.source_id.isEmpty())
            span = designations->span_ms(draft.source_id, std::min(from->page, to->page),
                                         from->page <= to->page ? from->line : to->line, std::max(from->page, to->page),
                                         from->page <= to->page ? to->line : from->line);
        if (span)
            timeline->show_pending_designation(span->first, span->second, draft.source_id);
        else
            timeline->show_pending_designation(std::nullopt, std::nullopt);
    });
}

// The editor names the tab it raises by its catalogue id.
void raise_tab(WindowParts& parts, const QString& id)
{
    if (const std::optional<DockTab> tab = dock_tab_from_id(id); tab && parts.show_dock)
        parts.show_dock(*tab);
}

bool holds_video(const QList<CanvasObjectItem*>& items)
{
    return std::any_of(items.begin(), items.end(), [](CanvasObjectItem* item) {
        return item && (item->is_video() || qobject_cast<VideoControllerItem*>(item));
    });
}

// The editor sits behind the timeline's tab at start: it is built into its
// host when first needed, that is when its tab first shows (clicked, or
// raised from Window Tools) or when a video is first selected (the editor
// then raises its own tab, as it does for every later selection).
class EditorOnFirstNeed : public QObject
{
public:
    EditorOnFirstNeed(WindowParts& parts, QWidget* host) : QObject(host), m_window(parts), m_host(host)
    {
        host->installEventFilter(this);
        if (SelectionManager* selection = parts.core.selection_manager)
            m_selection = connect(selection, &SelectionManager::selection_changed, this,
                                  [this](const QList<CanvasObjectItem*>& items) {
                                      if (holds_video(items))
                                          build();
                                  });
    }

    void build()
    {
        if (m_built || !m_host || !m_host->layout())
            return;
        m_built = true;
        disconnect(m_selection);
        m_host->removeEventFilter(this);
        SelectionManager* selection = m_window.core.selection_manager;
        auto* docked = new video_editor::VideoEditorDockPanel(selection, m_host);
        docked->setObjectName(QStringLiteral("video_editor_panel"));
        m_host->layout()->addWidget(docked);
        // Added under a shown host, it would show only at the next turn.
        if (m_host->isVisible())
            docked->show();
        m_window.video_editor_panel = docked;
        WindowParts& parts = m_window;
        docked->set_show_dock([&parts](const QString& name) { raise_tab(parts, name); });
        follow_designation_draft(parts, docked);
        wire_video_editor_requests(parts, docked);
        // The playhead warms the filmstrip slots around it.
        if (PreloadController* preload = parts.core.preload_controller; preload && docked->video_page())
            connect(docked->video_page()->timeline(), &video_editor::VideoTimelineWidget::playhead_moved, preload,
                    &PreloadController::on_playhead_moved);
        // Built for a selected video: its tab comes to the front, as the
        // editor brings it for every later one.
        if (selection && holds_video(selection->get_selected_items()) && parts.show_dock)
            parts.show_dock(DockTab::VideoEditor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_host && event->type() == QEvent::Show)
            build();
        return false;
    }

private:
    WindowParts& m_window;
    QPointer<QWidget> m_host;
    QMetaObject::Connection m_selection;
    bool m_built = false;
};

} // namespace

void build_video_editor(WindowParts& parts)
{
    // Under the dock system the editor is a tab of its catalogue group.
    DockFacade* docks = dock_facade();
    QWidget* host = docks ? docks->get_dock(QStringLiteral("Video Editor")) : nullptr;
    if (host && host->objectName() == QLatin1String("video_editor_host") && host->layout()) {
        parts.show_dock = [&parts, guard = QPointer<QWidget>(host)](DockTab tab) {
            const bool editor = tab == DockTab::VideoEditor;
            const std::optional<int> before = editor ? height_behind_editor_tab(guard) : std::nullopt;
            if (DockFacade* d = dock_facade())
                d->show_dock(dock_id(tab));
            if (before)
                keep_slide_room(*parts.frame, guard, *before);
        };
        auto* lazy = new EditorOnFirstNeed(parts, host);
        if (host->isVisible())
            lazy->build();
        return;
    }
    register_panel_class(QStringLiteral("VideoEditorDockPanel"),
                         [selection = parts.core.selection_manager](const WidgetDeps&) -> QWidget* {
                             return new video_editor::VideoEditorDockPanel(selection);
                         });
    const PanelSpec* spec = panel_spec(QStringLiteral("Video Editor"));
    QWidget* surface = parts.canvas_surface;
    auto* column = surface ? qobject_cast<QBoxLayout*>(surface->layout()) : nullptr;
    if (!spec || !column)
        return;
    auto* panel = qobject_cast<video_editor::VideoEditorDockPanel*>(build_panel(*spec, {}));
    if (!panel)
        return;
    panel->setObjectName(QStringLiteral("video_editor_panel"));
    panel->setParent(surface);
    panel->setMaximumHeight(420);
    // Until a video is selected the column shows the presentation timeline only.
    panel->hide();
    column->addWidget(panel);
    parts.video_editor_panel = panel;
    parts.show_dock = [panel = QPointer<video_editor::VideoEditorDockPanel>(panel)](DockTab tab) {
        if (!panel)
            return;
        if (tab == DockTab::VideoEditor)
            panel->show();
        else
            panel->hide();
    };
    panel->set_show_dock([&parts](const QString& name) { raise_tab(parts, name); });
    follow_designation_draft(parts, panel);
    wire_video_editor_requests(parts, panel);
}
