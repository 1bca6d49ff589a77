#pragma once

#include "core/input/context_menu_service.h"

#include <QPointer>
#include <QString>

#include <functional>

class BatesManager;
class CanvasObjectItem;
class QObject;

// The stamps a page or picture can carry (a Bates number, an exhibit
// sticker, a form) and the canvas menu entries that place them. They work in
// every mode: a right-click stamps a page without entering focus mode.
namespace page_child_actions {

inline constexpr char ACTION_BATES[] = "bates";
inline constexpr char ACTION_EXHIBIT[] = "exhibit_sticker";
inline constexpr char ACTION_FORM[] = "form";
inline constexpr char MENU_SECTION[] = "page_children";

// A PDF page, or an item whose container says it is a page or a picture.
bool is_stampable(const CanvasObjectItem* item);
// A picture that is not a PDF page.
bool is_image(const CanvasObjectItem* item);
// Bates runs over pages apply to documents only.
bool supports_batch(const CanvasObjectItem* item);

// One offered stamp. A disabled action is offered all the same, greyed.
struct ChildAction
{
    QString id;
    QString label;
    bool enabled = true;
    QString reason;
    std::function<QObject*()> run; // performs the stamp, answers what it made
};

// Performs the stamps through the Bates manager and lists them for an item.
class PageChildActions
{
public:
    explicit PageChildActions(BatesManager* manager) : m_manager(manager) {}

    // Empty for an item that takes no stamps; else Bates, Exhibit Sticker and
    // a disabled Forms, in this order.
    QList<ChildAction> actions_for(CanvasObjectItem* item) const;
    QObject* add_bates(CanvasObjectItem* item) const;
    QObject* add_exhibit_sticker(CanvasObjectItem* item) const;

private:
    QPointer<BatesManager> m_manager;
};

// The live item of an object id (its first live copy), none for an empty or
// unknown id.
CanvasObjectItem* resolve(const QString& object_id);

// The canvas menu's stamp entries, one group in the "page_children" section.
MenuProvider make_provider(BatesManager* manager);

} // namespace page_child_actions
