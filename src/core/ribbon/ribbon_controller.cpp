/*
 * Decides which contextual page the palette offers and shows, from the selection and the focused
 * object. A selection change picks a key and fills its page; a focus change either locks one page
 * or unlocks switching and runs the selection steps again. Each path that shows a page ends in
 * fill, whose remembered key lets repeats during a batch update be skipped.
 */
#include "core/ribbon/ribbon_controller.h"

#include "config/env_switches.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/ribbon/ribbon_palette.h"
#include "core/ribbon/ribbon_tabs.h"
#include "core/runtime/translation.h"
#include "core/selection/selection_manager.h"

using namespace ribbon_tabs;

RibbonController::RibbonController(RibbonPalette* palette, SelectionManager* selection, ModeManager* modes,
                                   MatrixSlideObjects* registry, QObject* parent)
    : QObject(parent),
      m_palette(palette),
      m_selection(selection),
      m_modes(modes),
      m_registry(registry),
      m_wired(palette && selection && modes),
      m_text_page(env_switches::ribbon_text_enabled())
{
    if (m_palette)
        m_last_shown = m_palette->current_tab_key();
    if (!m_wired)
        return;
    connect(selection, &SelectionManager::selection_changed, this, &RibbonController::on_selection_changed);
    connect(modes, &ModeManager::focus_item_changed, this, &RibbonController::on_focus_item_changed);
}

QList<CanvasObjectItem*> RibbonController::current_selection() const
{
    return m_selection ? m_selection->get_selected_items() : QList<CanvasObjectItem*>{};
}

bool RibbonController::batch_running() const { return m_registry && m_registry->is_batch_updating(); }

void RibbonController::fill(const QString& key, const QList<CanvasObjectItem*>& items)
{
    m_palette->populate_page(key, items);
    m_last_shown = key;
    // An empty list gives null here, so a cleared selection is remembered as having no first
    // object.
    m_last_first = items.value(0);
}

void RibbonController::reevaluate()
{
    if (m_wired)
        on_selection_changed(current_selection());
}

void RibbonController::on_selection_changed(const QList<CanvasObjectItem*>& items)
{
    // m_wired is fixed at construction, while m_modes empties itself when the manager is
    // destroyed, so both are tested. m_palette is a plain pointer and must outlive the controller.
    if (!m_wired || !m_modes)
        return;
    // Any focused object but a flag timeline freezes the page.
    if (QObject* focused = m_modes->focused_item(); focused && !is_flag_timeline(focused))
        return;
    QString key = tab_for(items);
    if ((key == TEXT && !m_text_page) || key == VIDEO)
        key = CANVAS;
    // An image selection offers "canvas" and "image"; a mixed one offers "canvas" alone.
    m_palette->set_available_tabs(key == CANVAS ? QStringList{CANVAS} : QStringList{CANVAS, key});
    m_palette->set_active_tab(key);
    // During a drag the selection changes often; the same page is not
    // rewritten each time. A press on another object of the same kind
    // opens a batch too, and the page must show that object.
    if (batch_running() && key == m_last_shown && items.value(0) == m_last_first.data())
        return;
    fill(key, items);
}

void RibbonController::lock_on(const QString& key, const QList<CanvasObjectItem*>& items)
{
    m_palette->set_available_tabs({key});
    // The palette ignores set_active_tab while switching is locked, and an earlier focus may have
    // left it locked, so it is opened for this one call.
    m_palette->set_tab_switching_enabled(true);
    m_palette->set_active_tab(key);
    m_palette->set_tab_switching_enabled(false);
    fill(key, items);
}

void RibbonController::on_focus_item_changed(QObject* item)
{
    if (!m_wired)
        return;
    // Cleared on every focus change, so the transcript text does not stay when another object
    // takes focus.
    m_palette->set_watermark_override(std::nullopt);
    auto* object = qobject_cast<CanvasObjectItem*>(item);
    if (item && is_map(item)) {
        lock_on(MAP, {object});
        return;
    }
    if (item && is_transcript(item)) {
        lock_on(TRANSCRIPT, {object});
        m_palette->set_watermark_override(qh::tr("Transcript Editor"));
        return;
    }
    // Tested before tab_for, which answers "canvas" for a page and would never lock the PDF
    // ribbon.
    if (object && object->is_pdf_page()) {
        lock_on(PDF, {object});
        return;
    }
    if (object) {
        // Focus locks the text page whatever the text switch says.
        const QString key = tab_for({object});
        if (key == TEXT || key == IMAGE) {
            lock_on(key, {object});
            return;
        }
    }
    // Unlocking comes first, or the tab chosen by the selection steps would be ignored.
    m_palette->set_tab_switching_enabled(true);
    on_selection_changed(current_selection());
}

void RibbonController::on_user_tab_selected(const QString& key)
{
    // Any focused object blocks a user's pick, a flag timeline included, although that one lets
    // selection changes through.
    if (!m_wired || (m_modes && m_modes->focused_item()))
        return;
    if (batch_running() && key == m_last_shown)
        return;
    fill(key, current_selection());
}
