/*
 * Undo steps for text boxes, covering a whole document, box-level properties and plain text. The
 * steps hold object ids instead of item pointers and look the box up again through find_box on
 * undo and redo, so a box that is gone turns the step into a no-op. Property and content steps
 * capture the box's HTML while being constructed, so they must be built before the change is
 * applied; the document step is handed both states by its caller.
 */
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
    // Without an explicit registry the current context's matrix is read at lookup time, so the
    // result can differ between calls.
    MatrixSlideObjects* objects = registry ? registry : context().matrix.data();
    if (!objects || object_id.isEmpty())
        return nullptr;
    const CloneList* clones = objects->get_controller(object_id);
    if (!clones)
        return nullptr;
    // The first live text box among the clones wins. A deleted clone leaves a null QPointer, which
    // qobject_cast turns into null, so it is skipped like an object of another type.
    for (const QPointer<CanvasObjectItem>& live : *clones)
        if (auto* box = qobject_cast<TextBoxItem*>(live.data()))
            return box;
    return nullptr;
}

void ChangeTextDocumentCommand::restore(const QString& html)
{
    // QUndoStack::push runs redo at once; when the box already holds the target HTML, the
    // comparison avoids replacing the document for nothing.
    if (TextBoxItem* box = find_box(m_object_id, m_registry))
        if (box->document()->toHtml() != html)
            box->set_html(html);
}

void ChangeTextDocumentCommand::redo() { restore(m_after); }

void ChangeTextDocumentCommand::undo() { restore(m_before); }

ChangeTextPropertiesCommand::ChangeTextPropertiesCommand(const QStringList& object_ids,
                                                         const QList<QVariantMap>& old_properties,
                                                         QVariantMap new_properties, const QString& description,
                                                         MatrixSlideObjects* registry)
    : QUndoCommand(description), m_object_ids(object_ids), m_new(std::move(new_properties)), m_registry(registry)
{
    for (qsizetype i = 0; i < m_object_ids.size(); ++i) {
        // A single old map is shared by all ids: three ids with one map get three copies.
        // Otherwise maps pair by index, and a missing one becomes an empty map that restores no
        // property.
        m_old.append(old_properties.size() == 1 ? old_properties.first() : old_properties.value(i));
        const TextBoxItem* box = ChangeTextDocumentCommand::find_box(m_object_ids.at(i), m_registry);
        // An empty string marks a box that was not found and keeps this list aligned with the ids;
        // toHtml gives markup even for an empty document.
        m_html_before.append(box ? box->document()->toHtml() : QString());
    }
}

void ChangeTextPropertiesCommand::apply_properties(TextBoxItem& box, const QVariantMap& p)
{
    // A key that is absent leaves its property as it is, so partial maps are fine.
    if (p.contains(QStringLiteral("font_family")))
        box.set_font_family(p.value(QStringLiteral("font_family")).toString());
    if (p.contains(QStringLiteral("font_size")))
        box.set_font_size(p.value(QStringLiteral("font_size")).toInt());
    if (p.contains(QStringLiteral("bold")))
        box.set_bold(p.value(QStringLiteral("bold")).toBool());
    if (p.contains(QStringLiteral("italic")))
        box.set_italic(p.value(QStringLiteral("italic")).toBool());
    if (p.contains(QStringLiteral("underline")))
        box.set_underline(p.value(QStringLiteral("underline")).toBool());
    if (p.contains(QStringLiteral("strikeout")))
        box.set_strikeout(p.value(QStringLiteral("strikeout")).toBool());
    // Stored as the integer of the Qt flags, for example 33 for left and top.
    if (p.contains(QStringLiteral("alignment")))
        box.set_alignment(Qt::Alignment(p.value(QStringLiteral("alignment")).toInt()));
    if (p.contains(QStringLiteral("color")))
        box.set_color(p.value(QStringLiteral("color")).value<QColor>());
}

void ChangeTextPropertiesCommand::redo()
{
    for (const QString& id : std::as_const(m_object_ids))
        if (TextBoxItem* box = ChangeTextDocumentCommand::find_box(id, m_registry))
            apply_properties(*box, m_new);
}

void ChangeTextPropertiesCommand::undo()
{
    for (qsizetype i = 0; i < m_object_ids.size(); ++i) {
        TextBoxItem* box = ChangeTextDocumentCommand::find_box(m_object_ids.at(i), m_registry);
        if (!box)
            continue;
        // The box's own flags go back too, or the stored content would keep
        // the new ones over the old document.
        apply_properties(*box, m_old.at(i));
        // The HTML goes in after the setters so that the captured document is the last thing
        // written.
        if (!m_html_before.at(i).isEmpty())
            box->set_html(m_html_before.at(i));
    }
}

ChangeTextContentCommand::ChangeTextContentCommand(const QString& object_id, QString old_text, QString new_text,
                                                   const QString& description, MatrixSlideObjects* registry)
    : QUndoCommand(description),
      m_object_id(object_id),
      m_old_text(std::move(old_text)),
      m_new_text(std::move(new_text)),
      m_registry(registry)
{
    if (const TextBoxItem* box = ChangeTextDocumentCommand::find_box(m_object_id, m_registry))
        m_html_before = box->document()->toHtml();
}

void ChangeTextContentCommand::redo()
{
    if (TextBoxItem* box = ChangeTextDocumentCommand::find_box(m_object_id, m_registry))
        box->set_text(m_new_text);
}

void ChangeTextContentCommand::undo()
{
    TextBoxItem* box = ChangeTextDocumentCommand::find_box(m_object_id, m_registry);
    if (!box)
        return;
    // The HTML brings back formatting too; the plain old text is the fallback when no box was
    // found at construction.
    if (!m_html_before.isEmpty())
        box->set_html(m_html_before);
    else
        box->set_text(m_old_text);
}
