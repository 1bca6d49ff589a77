/*
 * Builds the context-menu entry for a right click on a PDF page object. The clicked id is resolved
 * through the injected lookup, and a miss, a different kind of object or an exception gives an
 * empty list. The entry carries only the file path and a guarded manager pointer, so choosing it
 * later does not touch the canvas object again.
 */
#include "core/services/ocr/ocr_menu_provider.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/identity/id_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/ocr/ocr_manager.h"

OcrMenuProvider::OcrMenuProvider(OcrManager* manager, Lookup find) : given_manager(manager), lookup(std::move(find))
{
    // Calling an empty std::function throws, so a missing lookup becomes one that finds nothing.
    if (!lookup)
        lookup = [](const QString&) -> QObject* { return nullptr; };
}

QList<MenuEntry> OcrMenuProvider::operator()(const ClickContext& click) const
{
    if (click.hit_object_id.isEmpty())
        return {};
    QString path;
    try {
        auto* object = qobject_cast<CanvasObjectItem*>(lookup(click.hit_object_id));
        if (!object || !object->is_pdf_page())
            return {};
        path = object->file_path();
    } catch (...) {
        return {};
    }
    if (path.isEmpty())
        return {};
    QPointer<OcrManager> manager = given_manager;
    if (!manager)
        return {};
    MenuEntry entry;
    entry.label = qh::tr("Make Searchable (OCR)");
    entry.section = QStringLiteral("ocr");
    entry.action = [manager, path] {
        if (manager)
            manager->request(path, {}, true);
    };
    return {entry};
}
