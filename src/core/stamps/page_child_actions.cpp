/*
 * Decides which canvas items take stamps and turns the stamps on offer into context menu entries.
 * A right-click reaches the provider from make_provider(), which resolves the clicked object id to
 * a live item, asks PageChildActions for its actions and wraps each one as an entry. Choosing an
 * entry runs a closure that hands the item to the Bates manager. Item and manager are both held by
 * QPointer, so an entry chosen after either is gone does nothing.
 */
#include "core/stamps/page_child_actions.h"

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/stamps/bates_manager.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"

#include <exception>

namespace page_child_actions {

bool is_stampable(const CanvasObjectItem* item)
{
    if (!item)
        return false;
    if (item->is_pdf_page() || item->is_image())
        return true;
    // An item that is neither page nor picture by itself still counts when its container says so.
    const CanvasObjectContainer* c = item->container();
    return c && (c->is_pdf_page() || c->is_image());
}

bool is_image(const CanvasObjectItem* item)
{
    if (!item)
        return false;
    // A page on either side rules a picture out. After that the container's answer alone counts,
    // and the item's own is used only when it has no container.
    const CanvasObjectContainer* c = item->container();
    if (item->is_pdf_page() || (c && c->is_pdf_page()))
        return false;
    return c ? c->is_image() : item->is_image();
}

bool supports_batch(const CanvasObjectItem* item) { return is_stampable(item) && !is_image(item); }

QList<ChildAction> PageChildActions::actions_for(CanvasObjectItem* item) const
{
    if (!is_stampable(item))
        return {};
    // The closures can outlive this call and the item, so they hold a guarded pointer and a copy
    // of this object, not `this`.
    QPointer<CanvasObjectItem> target(item);
    const PageChildActions self = *this;
    ChildAction bates{QString::fromLatin1(ACTION_BATES), qh::tr("Bates"), true, {}, [self, target]() -> QObject* {
                          return target ? self.add_bates(target) : nullptr;
                      }};
    ChildAction sticker{
        QString::fromLatin1(ACTION_EXHIBIT), qh::tr("Exhibit Sticker"), true, {}, [self, target]() -> QObject* {
            return target ? self.add_exhibit_sticker(target) : nullptr;
        }};
    ChildAction form{QString::fromLatin1(ACTION_FORM), qh::tr("Forms"), false, qh::tr("Not yet available."), {}};
    return {bates, sticker, form};
}

QObject* PageChildActions::add_bates(CanvasObjectItem* item) const
{
    if (!m_manager || !item)
        return nullptr;
    return m_manager->add_bates(item);
}

QObject* PageChildActions::add_exhibit_sticker(CanvasObjectItem* item) const
{
    if (!m_manager || !item)
        return nullptr;
    return m_manager->add_exhibit_sticker(item);
}

CanvasObjectItem* resolve(const QString& object_id)
{
    if (object_id.isEmpty())
        return nullptr;
    // A lookup that throws is treated like an unknown id: the click gets no stamp entries.
    try {
        MatrixSlideObjects* matrix = context().matrix;
        const CloneList* clones = matrix ? matrix->get_controller(object_id) : nullptr;
        if (!clones)
            return nullptr;
        for (const QPointer<CanvasObjectItem>& clone : *clones)
            if (clone)
                return clone.data();
    } catch (const std::exception&) {
    }
    return nullptr;
}

MenuProvider make_provider(BatesManager* manager)
{
    const PageChildActions actions(manager);
    return [actions](const ClickContext& click) -> QList<MenuEntry> {
        CanvasObjectItem* item = resolve(click.hit_object_id);
        if (!is_stampable(item))
            return {};
        QList<MenuEntry> entries;
        for (const ChildAction& action : actions.actions_for(item)) {
            MenuEntry entry;
            entry.label = action.label;
            entry.enabled = action.enabled;
            entry.reason = action.reason;
            entry.section = QString::fromLatin1(MENU_SECTION);
            // A menu action returns nothing, so the stamp that run() answers is dropped here.
            // Forms has no run, and its entry stays without an action.
            if (action.run)
                entry.action = [run = action.run] { run(); };
            entries << entry;
        }
        return entries;
    };
}

} // namespace page_child_actions
