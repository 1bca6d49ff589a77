/*
 * Swaps one object between two stored records. undo() and redo() both go through put(), which
 * chooses adding, changing or removing by which of the two records exists.
 */
#include "core/document/document_commands.h"

#include "core/document/case_document.h"

DocumentCommand::DocumentCommand(CaseDocument* document, std::optional<ObjectRecord> before,
                                 std::optional<ObjectRecord> after, ChangedFlags changed, const QString& text)
    : QUndoCommand(text),
      m_document(document),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_changed(changed)
{
}

void DocumentCommand::undo()
{
    put(m_after, m_before);
    m_done = false;
}

void DocumentCommand::redo()
{
    // QUndoStack::push() calls redo() at once, so m_done starts true to keep that call from
    // writing a second time.
    if (m_done)
        return; // the request wrote it
    put(m_before, m_after);
    m_done = true;
}

void DocumentCommand::put(const std::optional<ObjectRecord>& from, const std::optional<ObjectRecord>& to)
{
    // The QPointer turns null once the document is destroyed; the step then writes nothing.
    if (!m_document)
        return;
    if (to && !from)
        m_document->write_and_announce_added(*to);
    else if (to)
        m_document->write_and_announce_changed(*to, m_changed);
    else if (from)
        m_document->delete_and_announce(from->id);
}
