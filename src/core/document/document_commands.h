#pragma once

#include "core/models/object_record.h"

#include <QPointer>
#include <QUndoCommand>

#include <optional>

class CaseDocument;

// One undo step per document request. Each keeps the records before and
// after and writes them through the document, found by id at every step.
class DocumentCommand : public QUndoCommand
{
public:
    // `before` is none for an addition, `after` none for a removal. The
    // request's own write has been made: the first redo does nothing.
    DocumentCommand(CaseDocument* document, std::optional<ObjectRecord> before, std::optional<ObjectRecord> after,
                    ChangedFlags changed, const QString& text);

    void undo() override;
    void redo() override;

private:
    void put(const std::optional<ObjectRecord>& from, const std::optional<ObjectRecord>& to);

    QPointer<CaseDocument> m_document;
    std::optional<ObjectRecord> m_before;
    std::optional<ObjectRecord> m_after;
    ChangedFlags m_changed;
    bool m_done = true;
};
