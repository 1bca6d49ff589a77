/*
 * Gathers plain facts about a scene's views and its focused item, lets text_edit_rules judge them,
 * and turns the verdict back into Qt objects. The three text queries share one gathering step, so
 * they judge by the same facts. Nothing is kept between calls.
 */
#include "core/canvas/viewport/live_view.h"

#include "core/engines/ui/text_edit_rules.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMetaMethod>
#include <QTextCursor>

namespace live_view_rules {
namespace {

QString type_name(const QGraphicsItem* item)
{
    // Only a QGraphicsObject has a class name to report; a plain rectangle item reads as
    // "QGraphicsItem(type 3)".
    if (const QGraphicsObject* object = item->toGraphicsObject())
        return QString::fromLatin1(object->metaObject()->className());
    return QStringLiteral("QGraphicsItem(type %1)").arg(item->type());
}

bool has_range_api(const QGraphicsItem* owner)
{
    const QGraphicsObject* object = owner ? owner->toGraphicsObject() : nullptr;
    if (!object)
        return false;
    const QMetaObject* meta = object->metaObject();
    // The count takes in inherited methods, but the meta-object lists just signals, slots and
    // invokables. The name alone is compared, whatever the parameters.
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).name() == "set_range_highlight_undoable")
            return true;
    }
    // An owner without this property yields an invalid variant, which reads as false.
    return object->property("has_range_highlight").toBool();
}

struct Gathered
{
    text_edit_rules::FocusFacts facts;
    QGraphicsTextItem* editor = nullptr;
};

Gathered gather(const QGraphicsScene* scene)
{
    // Each early return leaves the later facts at their defaults.
    Gathered g;
    g.facts.has_scene = scene != nullptr;
    if (!scene)
        return g;
    QGraphicsItem* focus = scene->focusItem();
    g.facts.has_focus_item = focus != nullptr;
    if (!focus)
        return g;
    g.facts.focus_type_name = type_name(focus);
    g.editor = qgraphicsitem_cast<QGraphicsTextItem*>(focus);
    // qgraphicsitem_cast compares type numbers, so it misses a text item subclass with its own
    // type(); qobject_cast still finds it.
    if (!g.editor && focus->toGraphicsObject())
        g.editor = qobject_cast<QGraphicsTextItem*>(focus->toGraphicsObject());
    g.facts.focus_is_text_editor = g.editor != nullptr;
    if (!g.editor)
        return g;
    g.facts.has_selection = g.editor->textCursor().hasSelection();
    QGraphicsItem* owner = g.editor->parentItem();
    g.facts.has_owner = owner != nullptr;
    if (owner) {
        g.facts.owner_type_name = type_name(owner);
        g.facts.owner_has_range_api = has_range_api(owner);
    }
    return g;
}

} // namespace

QGraphicsView* live_view(const QGraphicsScene* scene)
{
    if (!scene)
        return nullptr;
    const QList<QGraphicsView*> views = scene->views();
    QList<bool> interactive;
    interactive.reserve(views.size());
    for (const QGraphicsView* view : views)
        interactive.append(view->isInteractive());
    // The flags were appended in view order, so the index found fits both lists.
    const auto index = text_edit_rules::live_view_index(interactive);
    return index ? views.at(*index) : nullptr;
}

bool has_live_view(const QGraphicsScene* scene) { return live_view(scene) != nullptr; }

QWidget* live_window(const QGraphicsScene* scene)
{
    QGraphicsView* view = live_view(scene);
    return view ? view->window() : nullptr;
}

bool text_edit_has_focus(const QGraphicsScene* scene)
{
    return text_edit_rules::text_edit_has_focus(gather(scene).facts);
}

std::optional<LiveTextRange> text_selection(const QGraphicsScene* scene)
{
    const Gathered g = gather(scene);
    if (!text_edit_rules::has_text_range(g.facts))
        return std::nullopt;
    // This relies on has_text_range refusing facts without an editor, as the pointer is not
    // checked again. After a backward selection the anchor lies behind the position, so both are
    // handed over.
    const QTextCursor cursor = g.editor->textCursor();
    const auto range = text_edit_rules::range_from_cursor(cursor.anchor(), cursor.position());
    return LiveTextRange{g.editor->parentItem(), range.start, range.length};
}

QString why_no_selection(const QGraphicsScene* scene) { return text_edit_rules::why_no_selection(gather(scene).facts); }

} // namespace live_view_rules
