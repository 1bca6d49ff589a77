#include "ui/stages/stage_manager.h"

#include "core/canvas/viewport/live_view.h"
#include "core/diagnostics/logger.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/slide_capture.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stage/stage_registry.h"
#include "ui/palettes/canvas_region.h"
#include "ui/palettes/tool_palette_dock.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/stages/main_stage_parked_view.h"
#include "ui/stages/main_stage_window.h"
#include "ui/stages/read_only_slide_view.h"
#include "ui/stages/stage_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
Logger& log() { return get_logger(QStringLiteral("ui.stages.stage_manager")); }

struct Flag
{
    bool& flag;
    bool previous;
    explicit Flag(bool& f) : flag(f), previous(f) { flag = true; }
    ~Flag() { flag = previous; }
};
} // namespace

StageManager::StageManager(Host host, StageRegistry* registry, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_registry(registry ? registry : new StageRegistry(this))
{
    m_registry->register_stage(StageRegistry::MAIN_STAGE_ID, m_host.owner);
    connect(m_registry, &StageRegistry::tabs_changed, this, &StageManager::render_all);
}

StageManager::~StageManager() = default;

MainStageParkedView StageManager::main_parked() const
{
    return MainStageParkedView(m_host.canvas_region, m_host.canvas_container);
}

// ---- strips ---------------------------------------------------------------

CanvasTabBar* StageManager::bar_for(const QString& stage_id) const
{
    if (StageRegistry::is_main(stage_id))
        return m_host.main_stage ? m_host.main_stage->tab_bar : nullptr;
    StageWindow* w = m_windows.value(stage_id);
    return w ? w->tab_bar : nullptr;
}

QString StageManager::title_for(const QString& tab_id, CanvasTabBar* bar) const
{
    if (const auto hint = m_title_hints.constFind(tab_id); hint != m_title_hints.cend())
        return *hint;
    if (bar)
        if (const auto t = bar->title_of(tab_id); t && !t->isEmpty())
            return *t;
    for (const QString& stage : m_registry->stages())
        if (CanvasTabBar* other = bar_for(stage))
            if (const auto t = other->title_of(tab_id); t && !t->isEmpty())
                return *t;
    return tab_id;
}

bool StageManager::render_stage(const QString& stage_id, const QString& current)
{
    CanvasTabBar* bar = bar_for(stage_id);
    if (!bar)
        return false;
    QList<CanvasTabBar::Tab> tabs;
    const QStringList ids = m_registry->tabs_of(stage_id);
    for (const QString& id : ids)
        tabs.append({id, title_for(id, bar), m_registry->is_surface(id)});
    QString chosen = current;
    if (chosen.isEmpty())
        chosen = ids.contains(bar->current()) ? bar->current() : m_registry->current_of(stage_id).value_or(QString());
    if (!chosen.isEmpty())
        m_registry->set_current(stage_id, chosen);
    Flag rendering(m_rendering);
    bar->apply_tabs(tabs, chosen);
    return true;
}

void StageManager::render_all()
{
    for (const QString& stage : m_registry->stages())
        render_stage(stage);
}

void StageManager::track_current(const QString& stage_id, CanvasTabBar* bar)
{
    connect(bar, &CanvasTabBar::current_changed, this,
            [this, stage_id](const QString& id) { m_registry->set_current(stage_id, id); });
}

void StageManager::track_order(const QString& stage_id, CanvasTabBar* bar)
{
    connect(bar, &CanvasTabBar::tab_moved, this,
            [this, stage_id](const QString& id, int index) { m_registry->reorder(stage_id, id, index); });
}

QList<StageWindow*> StageManager::windows() const
{
    QList<StageWindow*> out;
    for (const QString& id : m_window_order)
        if (StageWindow* w = m_windows.value(id))
            out << w;
    return out;
}

QString StageManager::new_stage_id() { return QStringLiteral("stage_%1").arg(m_next_number++); }

bool StageManager::is_surface_tab(const QString& tab_id) const { return m_registry->is_surface(tab_id); }

std::optional<StageManager::StripHit> StageManager::strip_at(QPoint global) const
{
    for (const QString& stage : m_registry->stages()) {
        CanvasTabBar* bar = bar_for(stage);
        if (!bar || !bar->isVisible())
            continue;
        const QPoint local = bar->mapFromGlobal(global);
        if (bar->rect().contains(local))
            return StripHit{stage, bar, bar->drop_index_at(local.x())};
    }
    return std::nullopt;
}

void StageManager::attach_drop_hints(CanvasTabBar* bar)
{
    connect(bar, &CanvasTabBar::tab_drag_moved, this, &StageManager::show_drop_hint_at);
    connect(bar, &CanvasTabBar::tab_drag_finished, this, &StageManager::clear_drop_hints);
}

void StageManager::show_drop_hint_at(const QString&, QPoint global)
{
    const auto hit = strip_at(global);
    for (const QString& stage : m_registry->stages())
        if (CanvasTabBar* bar = bar_for(stage)) {
            if (hit && hit->bar == bar)
                bar->show_drop_hint(bar->mapFromGlobal(global).x());
            else
                bar->clear_drop_hint();
        }
}

void StageManager::clear_drop_hints()
{
    for (const QString& stage : m_registry->stages())
        if (CanvasTabBar* bar = bar_for(stage))
            bar->clear_drop_hint();
}

// ---- where the canvas is --------------------------------------------------

QString StageManager::canvas_owner() const
{
    QWidget* canvas = m_host.canvas_container;
    if (!canvas)
        return {};
    if (m_host.canvas_region && m_host.canvas_region->centralWidget() == canvas)
        return StageRegistry::MAIN_STAGE_ID;
    for (StageWindow* w : windows())
        if (w->isAncestorOf(canvas))
            return w->stage_id;
    if (m_host.canvas_floating && m_host.canvas_floating())
        return QStringLiteral("floating");
    return {};
}

bool StageManager::may_float_canvas() const
{
    const QString owner = canvas_owner();
    return owner == StageRegistry::MAIN_STAGE_ID || owner == QLatin1String("floating");
}

QWidget* StageManager::take_from_region()
{
    CanvasRegion* region = m_host.canvas_region;
    if (!region)
        return nullptr;
    QWidget* centre = region->centralWidget();
    if (m_host.canvas_container && centre != m_host.canvas_container) {
        log().warning(
            QStringLiteral("stage focus refused: the canvas is not in the main region (centre=%1) \u2014 it "
                           "is probably floating")
                .arg(centre ? QString::fromLatin1(centre->metaObject()->className()) : QStringLiteral("none")));
        return nullptr;
    }
    QWidget* taken = region->takeCentralWidget();
    if (taken)
        region->setCentralWidget(new GreyPlaceholder);
    return taken;
}

bool StageManager::give_back_to_region(QWidget* canvas)
{
    if (!canvas)
        return false;
    CanvasRegion* region = m_host.canvas_region;
    if (!region) {
        log().error(QStringLiteral("no canvas region to return the live canvas to"));
        return false;
    }
    if (QWidget* centre = region->centralWidget(); centre && centre != canvas) {
        // Only the manager's own placeholders and views are disposed of.
        const bool ours = qobject_cast<GreyPlaceholder*>(centre) || qobject_cast<ReadOnlySlideView*>(centre);
        if (!ours) {
            log().warning(QStringLiteral("canvas not returned: the region shows a %1")
                              .arg(QString::fromLatin1(centre->metaObject()->className())));
            return false;
        }
        MainStageParkedView::dispose_centre(region);
    }
    region->setCentralWidget(canvas);
    canvas->show();
    return true;
}

bool StageManager::move_canvas_to(const QString& stage_id)
{
    QWidget* canvas = nullptr;
    QString from;
    for (StageWindow* w : windows())
        if (w->holds_canvas()) {
            canvas = w->release_live_canvas();
            from = w->stage_id;
            break;
        }
    if (!canvas) {
        canvas = take_from_region();
        if (canvas)
            from = StageRegistry::MAIN_STAGE_ID;
    }
    if (!canvas)
        return false;
    bool placed = true;
    if (StageWindow* target = m_windows.value(stage_id); target && !StageRegistry::is_main(stage_id))
        target->host_live_canvas(canvas);
    else
        placed = give_back_to_region(canvas);
    if (!placed) {
        // Back where it came from: the canvas is never left unparented.
        if (StageWindow* w = m_windows.value(from))
            w->host_live_canvas(canvas);
        else if (m_host.canvas_region)
            m_host.canvas_region->setCentralWidget(canvas);
        return false;
    }
    if (!from.isEmpty() && from != stage_id)
        if (CanvasTabBar* bar = bar_for(from); bar && !bar->current().isEmpty() && !is_surface_tab(bar->current()))
            show_parked(from, bar->current());
    return true;
}

// ---- parked views ---------------------------------------------------------

bool StageManager::show_parked(const QString& stage_id, const QString& slide_id)
{
    PresentationManager* deck = m_host.presentation_manager;
    if (slide_id.isEmpty()) {
        log().debug(QStringLiteral("stage %1 has no window to park %2 in").arg(stage_id, slide_id));
        return false;
    }
    if (!deck)
        return false;
    QGraphicsScene* scene = deck->get_scene(slide_id);
    if (!scene) {
        log().info(QStringLiteral("stage %1 has no parked scene for %2 yet").arg(stage_id, slide_id));
        return false;
    }
    std::optional<QRectF> rect;
    if (m_host.canvas)
        rect = m_host.canvas->canvas_rect();
    if (StageRegistry::is_main(stage_id)) {
        if (!m_host.canvas_region)
            return false;
        main_parked().show_parked_scene(scene, rect);
        return true;
    }
    StageWindow* w = m_windows.value(stage_id);
    if (!w)
        return false;
    w->show_parked_scene(scene, rect);
    return true;
}

bool StageManager::park_after_refusal(const QString& stage_id, const QString& slide_id)
{
    PresentationManager* deck = m_host.presentation_manager;
    QGraphicsScene* scene = deck ? deck->get_scene(slide_id) : nullptr;
    if (scene && live_view_rules::has_live_view(scene)) {
        log().warning(QStringLiteral("stage %1 left empty rather than parked on %2: the editable canvas never left "
                                     "that scene, and a second view on it would break the one-canvas invariant")
                          .arg(stage_id, slide_id));
        return false;
    }
    return show_parked(stage_id, slide_id);
}

void StageManager::refresh_parked_views()
{
    if (m_settling)
        return;
    for (const QString& stage : m_registry->stages()) {
        if (m_registry->is_focused(stage))
            continue;
        const bool live = StageRegistry::is_main(stage)
            ? main_parked().is_live()
            : (m_windows.value(stage) && m_windows.value(stage)->holds_canvas());
        if (live)
            continue;
        if (CanvasTabBar* bar = bar_for(stage); bar && !bar->current().isEmpty() && !is_surface_tab(bar->current()))
            show_parked(stage, bar->current());
    }
}

// ---- focus ----------------------------------------------------------------

QString StageManager::current_slide() const
{
    return m_host.presentation_service ? m_host.presentation_service->current_slide_id : QString();
}

bool StageManager::switch_to(const QString& slide_id)
{
    PresentationService* service = m_host.presentation_service;
    PresentationManager* deck = m_host.presentation_manager;
    if (!service || slide_id.isEmpty() || is_surface_tab(slide_id))
        return false;
    if (service->current_slide_id == slide_id)
        return true;
    if (deck && deck->get_slide(slide_id)) {
        service->request_slide_switch(SlideId(slide_id));
        return service->current_slide_id == slide_id;
    }
    return false;
}

bool StageManager::focus_stage(const QString& stage_id)
{
    if (m_registry->is_focused(stage_id))
        return true;
    CanvasTabBar* bar = bar_for(stage_id);
    const QString target = bar ? bar->current() : QString();
    if (target.isEmpty())
        return false;
    if (is_surface_tab(target)) {
        log().debug(QStringLiteral("stage %1 shows a surface; no canvas handoff").arg(stage_id));
        return false;
    }
    if (StageWindow* w = m_windows.value(stage_id))
        w->release_parked_view();
    else if (StageRegistry::is_main(stage_id))
        main_parked().release_parked_view();
    Flag settling(m_settling);
    const QString previous = canvas_owner();
    if (!move_canvas_to(stage_id)) {
        log().warning(QStringLiteral("stage focus refused: no live canvas reached %1").arg(stage_id));
        park_after_refusal(stage_id, target);
        return false;
    }
    if (m_host.presentation_service) {
        switch_to(target);
        if (current_slide() != target) {
            log().warning(QStringLiteral("stage focus refused: switch to %1 did not land (still %2)")
                              .arg(target, current_slide()));
            if (!previous.isEmpty() && previous != QLatin1String("floating"))
                move_canvas_to(previous);
            show_parked(stage_id, target);
            return false;
        }
    }
    m_registry->set_focused(stage_id);
    return true;
}

bool StageManager::ensure_canvas_at(const QString& slide_id)
{
    if (m_settling)
        return false;
    const auto owner = m_registry->owner_of(slide_id);
    if (!owner || m_registry->is_focused(*owner))
        return false;
    {
        Flag settling(m_settling);
        if (!move_canvas_to(*owner))
            return false;
    }
    m_registry->set_focused(*owner);
    log().info(QStringLiteral("live canvas followed slide %1 to %2").arg(slide_id, *owner));
    return true;
}

bool StageManager::select_in_stage(const QString& stage_id, const QString& tab_id)
{
    if (is_surface_tab(tab_id)) {
        // A stage that was showing a slide puts its borrowed page back in front.
        if (StageWindow* w = m_windows.value(stage_id); w && w->hosted_surface_id() == tab_id)
            w->show_surface_page();
        return false;
    }
    if (!m_registry->is_focused(stage_id))
        return focus_stage(stage_id);
    if (StageWindow* w = m_windows.value(stage_id); w && w->holds_canvas())
        w->show_live_page();
    if (!m_host.presentation_service)
        return false;
    switch_to(tab_id);
    return true;
}

// ---- tearing and docking --------------------------------------------------

void StageManager::host_in_stage(StageWindow* window, const QString& tab_id, QWidget* page)
{
    if (!window || !page)
        return;
    // One borrowed page per window: the one it had goes home first, with its tab.
    if (window->is_hosting_surface()) {
        if (auto old = window->release_surface()) {
            if (m_host.main_stage)
                m_host.main_stage->reclaim_surface_page(old->first, old->second);
            if (old->first != tab_id)
                m_registry->add_tab(StageRegistry::MAIN_STAGE_ID, old->first);
        }
    }
    window->host_surface(tab_id, page);
}

void StageManager::carry_surface(const QString& source, const QString& target, const QString& tab_id)
{
    QWidget* page = nullptr;
    if (StageWindow* from = m_windows.value(source); from && from->hosted_surface_id() == tab_id) {
        if (auto released = from->release_surface())
            page = released->second;
    } else if (m_host.main_stage) {
        page = m_host.main_stage->lend_surface_page(tab_id);
    }
    if (!page)
        return;
    if (StageWindow* to = m_windows.value(target))
        host_in_stage(to, tab_id, page);
    else if (m_host.main_stage)
        m_host.main_stage->reclaim_surface_page(tab_id, page);
}

bool StageManager::dock_tab(const QString& stage_id, const QString& tab_id, const QString& title,
                            std::optional<int> index)
{
    const auto source = m_registry->owner_of(tab_id);
    CanvasTabBar* target_bar = bar_for(stage_id);
    if (!target_bar)
        return false;
    CanvasTabBar* source_bar = source ? bar_for(*source) : nullptr;
    m_title_hints[tab_id] = !title.isEmpty()
        ? title
        : (source_bar && source_bar->title_of(tab_id) ? *source_bar->title_of(tab_id) : tab_id);
    m_registry->add_tab(stage_id, tab_id, index);
    render_stage(stage_id, tab_id);
    m_title_hints.remove(tab_id);
    if (is_surface_tab(tab_id))
        carry_surface(source.value_or(QString()), stage_id, tab_id);
    select_in_stage(stage_id, tab_id);
    if (source && *source != stage_id)
        close_if_empty(*source);
    log().info(QStringLiteral("tab docked into %1").arg(stage_id));
    return true;
}

QObject* StageManager::drop_tab(const QString& tab_id, const QString& title, std::optional<QPoint> global)
{
    if (global) {
        if (const auto hit = strip_at(*global)) {
            if (m_registry->owner_of(tab_id) == hit->stage_id)
                return nullptr;
            dock_tab(hit->stage_id, tab_id, title, hit->index);
            return m_registry->stage(hit->stage_id);
        }
    }
    return move_to_new_stage(tab_id, title, global);
}

QPoint StageManager::placement_for(QPoint release, QSize size)
{
    QPoint p(release.x() - 120, release.y() - 20);
    QScreen* screen = QGuiApplication::screenAt(release);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    return {std::max(0, p.x()), std::max(0, p.y())};
}

void StageManager::wire_stage_strip(StageWindow* window)
{
    const QString id = window->stage_id;
    CanvasTabBar* bar = window->tab_bar;
    track_current(id, bar);
    track_order(id, bar);
    connect(bar, &CanvasTabBar::tab_selected, this, [this, id](const QString& tab) { select_in_stage(id, tab); });
    connect(bar, &CanvasTabBar::tab_close_requested, this,
            [this, id](const QString& tab) { close_tab_in_stage(id, tab); });
    QPointer<CanvasTabBar> guard(bar);
    connect(bar, &CanvasTabBar::move_to_new_stage_requested, this, [this, guard](const QString& tab) {
        move_to_new_stage(tab, guard ? guard->title_of(tab).value_or(QString()) : QString());
    });
    connect(bar, &CanvasTabBar::tab_torn_out, this, [this, guard](const QString& tab, const QPoint& point) {
        drop_tab(tab, guard ? guard->title_of(tab).value_or(QString()) : QString(), point);
    });
    connect(bar, &CanvasTabBar::new_tab_requested, this, [this, id] { new_canvas_in_stage(id); });
    attach_drop_hints(bar);
}

std::optional<QString> StageManager::successor(const QString& stage_id, const QStringList& kept) const
{
    if (stage_id.isEmpty() || kept.isEmpty())
        return std::nullopt;
    const auto current = m_registry->current_of(stage_id);
    if (current && !is_surface_tab(*current) && kept.contains(*current))
        return current;
    const QStringList list = m_registry->tabs_of(stage_id);
    const int from = current ? std::max(0, int(list.indexOf(*current))) : 0;
    for (int d = 0; d <= list.size(); ++d) {
        for (const int i : {from - d, from + d})
            if (i >= 0 && i < list.size() && kept.contains(list.at(i)))
                return list.at(i);
    }
    return kept.first();
}

void StageManager::repoint(const QString& stage_id, const QString& slide_id)
{
    if (stage_id.isEmpty() || slide_id.isEmpty() || m_registry->is_focused(stage_id))
        return;
    if (CanvasTabBar* bar = bar_for(stage_id)) {
        const bool blocked = bar->blockSignals(true);
        bar->set_current(slide_id);
        bar->blockSignals(blocked);
    }
    m_registry->set_current(stage_id, slide_id);
    show_parked(stage_id, slide_id);
}

StageWindow* StageManager::move_to_new_stage(const QString& tab_id, const QString& title, std::optional<QPoint> global)
{
    const std::optional<QString> source = m_registry->owner_of(tab_id);
    const bool surface = is_surface_tab(tab_id);
    const bool was_live = !surface && m_host.presentation_service && current_slide() == tab_id;
    const QString id = new_stage_id();
    auto* window = new StageWindow(id, m_host.owner, id.mid(6).toInt());
    CanvasTabBar* source_bar = source ? bar_for(*source) : nullptr;
    m_title_hints[tab_id] = !title.isEmpty()
        ? title
        : (source_bar && source_bar->title_of(tab_id) ? *source_bar->title_of(tab_id) : tab_id);
    m_registry->register_stage(id, window);
    m_registry->add_tab(id, tab_id);
    connect(window, &StageWindow::focus_requested, this, [this](const QString& s) { focus_stage(s); });
    connect(window, &StageWindow::closing, this, &StageManager::on_window_closing);
    m_windows.insert(id, window);
    m_window_order << id;
    wire_stage_strip(window);
    render_stage(id, tab_id);
    m_title_hints.remove(tab_id);

    QWidget* page = nullptr;
    if (StageWindow* from = source ? m_windows.value(*source) : nullptr; from && from->hosted_surface_id() == tab_id) {
        if (auto released = from->release_surface())
            page = released->second;
    } else if (surface && m_host.main_stage) {
        page = m_host.main_stage->lend_surface_page(tab_id);
    }
    if (page)
        host_in_stage(window, tab_id, page);
    else if (!surface && !was_live)
        show_parked(id, tab_id);
    if (global)
        window->move(placement_for(*global, window->size()));
    window->show();
    window->raise();
    window->activateWindow();

    QStringList kept;
    if (source)
        for (const QString& t : m_registry->tabs_of(*source))
            if (!is_surface_tab(t))
                kept << t;
    if (source && *source != id)
        close_if_empty(*source);
    const std::optional<QString> next = source ? successor(*source, kept) : std::nullopt;
    const auto stranded = [&] {
        log().warning(QStringLiteral("stage %1 kept the editable canvas: neither the switch to %2 nor the handoff to "
                                     "%3 was accepted \u2014 the canvas is probably floating, and the deck is still "
                                     "on the torn slide")
                          .arg(source.value_or(QString()), next.value_or(QStringLiteral("none")), id));
    };
    if (was_live) {
        if (next) {
            switch_to(*next);
            if (current_slide() != *next) {
                if (focus_stage(id)) {
                    log().warning(
                        QStringLiteral("stage %1 could not move off the torn slide; handed the canvas to %2 instead")
                            .arg(source.value_or(QString()), id));
                    repoint(source.value_or(QString()), *next);
                } else {
                    stranded();
                }
            } else {
                show_parked(id, tab_id);
            }
        } else if (focus_stage(id)) {
            if (source && StageRegistry::is_main(*source) && m_host.main_stage)
                m_host.main_stage->show_startup_tab();
        } else {
            stranded();
        }
    } else if (next && source && !m_registry->is_focused(*source)) {
        repoint(*source, *next);
    }
    log().info(QStringLiteral("Stage %1 created for one canvas").arg(id));
    emit stage_opened(id);
    return window;
}

bool StageManager::new_canvas_in_stage(const QString& stage_id)
{
    if (!m_registry->is_focused(stage_id) && !focus_stage(stage_id))
        return false;
    if (!m_host.presentation_service)
        return false;
    if (m_host.want_new_tab)
        m_host.want_new_tab();
    m_host.presentation_service->capture().add_slide();
    return true;
}

void StageManager::drop_slide(const QString& slide_id)
{
    const auto owner = m_registry->owner_of(slide_id);
    if (owner && !StageRegistry::is_main(*owner))
        close_tab_in_stage(*owner, slide_id);
}

void StageManager::close_tab_in_stage(const QString& stage_id, const QString& tab_id)
{
    StageWindow* w = m_windows.value(stage_id);
    if (StageRegistry::is_main(stage_id) || !w)
        return;
    if (w->hosted_surface_id() == tab_id)
        if (auto released = w->release_surface(); released && m_host.main_stage)
            m_host.main_stage->reclaim_surface_page(released->first, released->second);
    w->tab_bar->remove_tab(tab_id);
    m_registry->remove_tab(tab_id);
    if (close_if_empty(stage_id))
        return;
    if (!w->tab_bar->current().isEmpty())
        select_in_stage(stage_id, w->tab_bar->current());
}

bool StageManager::close_if_empty(const QString& stage_id)
{
    StageWindow* w = m_windows.value(stage_id);
    if (StageRegistry::is_main(stage_id) || !w || w->tab_bar->count() > 0 || !m_registry->tabs_of(stage_id).isEmpty())
        return false;
    w->close();
    return true;
}

bool StageManager::raise_host_of(const QString& tab_id)
{
    for (StageWindow* w : windows())
        if (w->hosted_surface_id() == tab_id) {
            w->show();
            w->raise();
            w->activateWindow();
            return true;
        }
    return false;
}

void StageManager::on_window_closing(const QString& stage_id)
{
    StageWindow* w = m_windows.value(stage_id);
    if (!w)
        return;
    // A live window with nowhere to send the canvas keeps it (its close is
    // refused), rather than destroying the one editable canvas with it.
    if (w->holds_canvas() && !m_host.canvas_region) {
        log().error(QStringLiteral("stage %1 not closed: no canvas region to return the live canvas to").arg(stage_id));
        return;
    }
    if (w->holds_canvas()) {
        QWidget* canvas = w->release_live_canvas();
        if (!give_back_to_region(canvas)) {
            w->host_live_canvas(canvas);
            return;
        }
    }
    m_windows.remove(stage_id);
    m_window_order.removeAll(stage_id);
    if (auto released = w->release_surface(); released && m_host.main_stage)
        m_host.main_stage->reclaim_surface_page(released->first, released->second);
    const QList<ToolPaletteDock*> sent = w->release_palettes();
    if (!sent.isEmpty())
        log().info(QStringLiteral("stage %1 closed; %2 palette(s) sent home").arg(stage_id).arg(sent.size()));
    // The slides' tabs go back to the main strip, where the slides are
    // reached again; only the window goes.
    QList<std::pair<QString, QString>> returning;
    for (const QString& tab : m_registry->tabs_of(stage_id))
        if (!is_surface_tab(tab))
            returning.append({tab, w->tab_bar->title_of(tab).value_or(QString())});
    w->deleteLater();
    const QStringList held = m_registry->unregister_stage(stage_id);
    if (!held.isEmpty())
        log().info(
            QStringLiteral("stage %1 closed with %2 tab(s); slides stay in the deck").arg(stage_id).arg(held.size()));
    if (CanvasTabBar* main_bar = bar_for(StageRegistry::MAIN_STAGE_ID))
        for (const auto& [tab, title] : std::as_const(returning))
            if (!main_bar->ids().contains(tab)) {
                m_registry->add_tab(StageRegistry::MAIN_STAGE_ID, tab);
                main_bar->add_tab(tab, title);
            }
    if (m_registry->is_focused(StageRegistry::MAIN_STAGE_ID)) {
        CanvasTabBar* bar = bar_for(StageRegistry::MAIN_STAGE_ID);
        const QString current = bar ? bar->current() : QString();
        if (!current.isEmpty() && !is_surface_tab(current) && m_host.presentation_service)
            switch_to(current);
    }
    emit stage_closed(stage_id);
}

int StageManager::close_all_stages()
{
    int count = 0;
    const QStringList order = m_window_order;
    for (const QString& id : order) {
        for (const QString& tab : m_registry->tabs_of(id))
            m_registry->remove_tab(tab);
        QPointer<StageWindow> w = m_windows.value(id);
        if (!w) {
            m_windows.remove(id);
            m_window_order.removeAll(id);
            continue;
        }
        w->tab_bar->clear_slide_tabs();
        w->close();
        ++count;
    }
    return count;
}
