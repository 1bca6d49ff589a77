#include "core/image_tools/text_edit_commands.h"

#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"

ChangeTextDocumentCommand::ChangeTextDocumentCommand(const QString& object_id, QString html_before, QString html_after,
                                                     const QString& description, MatrixSlideObjects* registry)
    : QUndoCommand(description),
      m_object_id(object_id),
      m_before(std::move(html_before)),
      m_after(std::move(html_after)),
      m_registry(registry)
{
}

TextBoxItem* ChangeTextDocumentCommand::find_box(const QString& object_id, MatrixSlideObjects* registry)
{
    MatrixSlideObjects* objects = registry ? registry : context().matrix.data();
    if (!objects || object_id.isEmpty())
        return nullptr;
    const CloneList* clones = objects->get_controller(object_id);
    if (!clones)
        return nullptr;
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (auto* box = qobject_cast<TextBoxItem*>(live.data()))
            return box;
    return nullptr;
}

void ChangeTextDocumentCommand::restore(const QString& html)
{
    if (TextBoxItem* box = find_box(m_object_id, m_registry))
        if (box->document()->toHtml() != html)
            box->set_html(html);
}

void ChangeTextDocumentCommand::redo() { restore(m_after); }

void ChangeTextDocumentCommand::undo() { restore(m_before); }
