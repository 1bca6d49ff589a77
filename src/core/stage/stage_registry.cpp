/*
 * Keeps the tab lists, tab kinds, current tabs and focus of the stages in hashes keyed by id
 * strings. A stage has to be registered before it can hold tabs or focus; calls naming an unknown
 * one change nothing. Moving a tab goes through detach, which also picks a new current tab for the
 * stage that loses it. Signals go out once the fields are updated, so a slot that reads back sees
 * the finished state.
 */
#include "core/stage/stage_registry.h"

#include "core/registries/surface_spec.h"

StageRegistry::StageRegistry(QObject* parent) : QObject(parent) {}

QString StageRegistry::derived_kind(const QString& tab_id)
{
    // Asked for each new tab, so once per slide switch.
    return surfaces::is_utility(tab_id) ? SURFACE_KIND : SLIDE_KIND;
}

void StageRegistry::register_stage(const QString& stage_id, QObject* stage)
{
    // Registering a known id again only swaps the object: its tabs, place in the order and focus
    // stay, and no signal is sent.
    if (is_registered(stage_id)) {
        m_objects[stage_id] = stage;
        return;
    }
    m_order << stage_id;
    m_objects[stage_id] = stage;
    m_tabs[stage_id] = {};
    // The first stage takes the focus, so there is a focused one as long as any stage is
    // registered.
    if (!m_focused)
        m_focused = stage_id;
    emit stages_changed();
}

QStringList StageRegistry::unregister_stage(const QString& stage_id)
{
    if (!is_registered(stage_id))
        return {};
    // Taken out before the signals, as the tabs no longer have an owner by then; the caller gets
    // them back to place elsewhere.
    const QStringList held = m_tabs.take(stage_id);
    m_order.removeAll(stage_id);
    m_objects.remove(stage_id);
    m_current.remove(stage_id);
    for (const QString& tab : held)
        m_kinds.remove(tab);
    // Focus falls to the earliest registered stage left, or to none after the last one goes.
    if (m_focused && *m_focused == stage_id) {
        if (m_order.isEmpty()) {
            m_focused.reset();
        } else {
            m_focused = m_order.first();
            emit focus_changed(*m_focused);
        }
    }
    emit stages_changed();
    if (!held.isEmpty())
        emit tabs_changed();
    return held;
}

QObject* StageRegistry::stage(const QString& stage_id) const { return m_objects.value(stage_id).data(); }

// Leaves the tab's kind alone and emits nothing: callers go on to place or forget the tab and then
// signal once.
void StageRegistry::detach(const QString& stage_id, const QString& tab_id)
{
    QStringList& list = m_tabs[stage_id];
    const int i = list.indexOf(tab_id);
    if (i < 0)
        return;
    list.removeAt(i);
    // The right neighbour becomes current, or the left one at the end: from [a, b, c], removing b
    // at 1 gives c, removing c at 2 gives min(2, 1) = 1, which is b.
    if (m_current.value(stage_id) == tab_id) {
        if (list.isEmpty())
            m_current.remove(stage_id);
        else
            m_current[stage_id] = list.at(std::min(i, int(list.size()) - 1));
    }
}

void StageRegistry::add_tab(const QString& stage_id, const QString& tab_id, std::optional<int> index,
                            const QString& kind)
{
    if (!is_registered(stage_id))
        return;
    if (m_tabs[stage_id].contains(tab_id)) {
        if (index)
            reorder(stage_id, tab_id, *index);
        return;
    }
    // Any owner found here is another stage, since a tab already on this one returned above.
    if (const auto owner = owner_of(tab_id))
        detach(*owner, tab_id);
    m_kinds[tab_id] = kind.isEmpty() ? derived_kind(tab_id) : kind;
    QStringList& list = m_tabs[stage_id];
    // An index at or past the end appends, and a negative one inserts at the front.
    if (index && *index < list.size())
        list.insert(std::max(0, *index), tab_id);
    else
        list.append(tab_id);
    emit tabs_changed();
}

bool StageRegistry::reorder(const QString& stage_id, const QString& tab_id, int index)
{
    if (!is_registered(stage_id))
        return false;
    QStringList& list = m_tabs[stage_id];
    const int i = list.indexOf(tab_id);
    if (i < 0)
        return false;
    // The list holds at least this tab, so the upper bound is never below 0. With three tabs,
    // index 7 becomes 2.
    const int target = std::clamp(index, 0, int(list.size()) - 1);
    if (target == i)
        return false;
    list.move(i, target);
    emit tabs_changed();
    return true;
}

bool StageRegistry::set_tabs(const QString& stage_id, const QStringList& tab_ids)
{
    if (!is_registered(stage_id))
        return false;
    if (m_tabs.value(stage_id) == tab_ids)
        return false;
    // Tabs taken from other stages keep their recorded kind, as the loop below derives one only
    // where none is stored.
    for (const QString& tab : tab_ids)
        if (const auto owner = owner_of(tab); owner && *owner != stage_id)
            detach(*owner, tab);
    for (const QString& old : m_tabs.value(stage_id))
        if (!tab_ids.contains(old))
            m_kinds.remove(old);
    m_tabs[stage_id] = tab_ids;
    for (const QString& tab : tab_ids)
        if (!m_kinds.contains(tab))
            m_kinds[tab] = derived_kind(tab);
    // The current tab survives if the new list still has it; otherwise the first tab takes over.
    if (!tab_ids.contains(m_current.value(stage_id))) {
        if (tab_ids.isEmpty())
            m_current.remove(stage_id);
        else
            m_current[stage_id] = tab_ids.first();
    }
    emit tabs_changed();
    return true;
}

std::optional<QString> StageRegistry::remove_tab(const QString& tab_id)
{
    const auto owner = owner_of(tab_id);
    if (!owner)
        return std::nullopt;
    detach(*owner, tab_id);
    m_kinds.remove(tab_id);
    emit tabs_changed();
    return owner;
}

bool StageRegistry::is_surface(const QString& tab_id) const
{
    // A tab no stage holds has no recorded kind, so it is judged by its id alone.
    const auto hit = m_kinds.constFind(tab_id);
    return (hit != m_kinds.cend() ? *hit : derived_kind(tab_id)) == SURFACE_KIND;
}

std::optional<QString> StageRegistry::current_of(const QString& stage_id) const
{
    const auto hit = m_current.constFind(stage_id);
    if (hit == m_current.cend())
        return std::nullopt;
    return *hit;
}

bool StageRegistry::set_current(const QString& stage_id, const QString& tab_id)
{
    // Refuses a tab this stage does not hold, which keeps the current tab a member of its list.
    // Nothing is emitted; the result tells the caller of a change.
    if (!m_tabs.value(stage_id).contains(tab_id) || m_current.value(stage_id) == tab_id)
        return false;
    m_current[stage_id] = tab_id;
    return true;
}

std::optional<QString> StageRegistry::owner_of(const QString& tab_id) const
{
    for (const QString& stage_id : m_order)
        if (m_tabs.value(stage_id).contains(tab_id))
            return stage_id;
    return std::nullopt;
}

std::optional<QString> StageRegistry::focused_stage() const { return m_focused; }

bool StageRegistry::set_focused(const QString& stage_id)
{
    if (!is_registered(stage_id) || is_focused(stage_id))
        return false;
    m_focused = stage_id;
    emit focus_changed(stage_id);
    return true;
}
