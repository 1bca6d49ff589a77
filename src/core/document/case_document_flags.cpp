// The case document's requests of the flag timelines: objects taken off
// their slide as one step of their records.
#include "core/document/case_document.h"

#include <QPointer>
#include <QUndoCommand>

#include <utility>

namespace {

// The undo step of objects taken away together. It keeps their records,
// parents first, and writes them through the document, found by id at
// every step. The request's own removal has been made: the first redo does
// nothing.
class RemovalsCommand : public QUndoCommand
{
public:
    RemovalsCommand(CaseDocument* document, QList<ObjectRecord> records, const QString& text)
        : QUndoCommand(text), m_document(document), m_records(std::move(records))
    {
    }

    void undo() override
    {
        if (m_document)
            for (const ObjectRecord& record : std::as_const(m_records))
                m_document->write_and_announce_added(record);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        if (m_document)
            for (auto it = m_records.crbegin(); it != m_records.crend(); ++it)
                m_document->delete_and_announce(it->id);
        m_done = true;
    }

private:
    QPointer<CaseDocument> m_document;
    QList<ObjectRecord> m_records;
    bool m_done = true;
};

} // namespace

bool CaseDocument::remove_objects(const QStringList& object_ids, const QString& text)
{
    if (object_ids.isEmpty())
        return false;
    // Each object, then what stands on it, each before what stands on it.
    QList<ObjectRecord> records;
    for (const QString& id : object_ids) {
        std::optional<ObjectRecord> record = object(id);
        if (!record)
            return false;
        records.append(std::move(*record));
    }
    for (qsizetype at = 0; at < records.size(); ++at)
        for (const ObjectRecord& record : objects_on(records.at(at).slide))
            if (record.parent == records.at(at).id && !object_ids.contains(record.id))
                records.append(record);
    QList<ObjectRecord> removed;
    for (auto it = records.crbegin(); it != records.crend(); ++it)
        if (delete_and_announce(it->id))
            removed.prepend(*it);
    if (removed.isEmpty())
        return false;
    remember(new RemovalsCommand(this, removed, text), History::Recorded);
    return true;
}
