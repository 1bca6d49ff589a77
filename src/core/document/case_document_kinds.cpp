// The case document's requests of the item kinds: objects placed as records
// (a stamp on a page) and the undo steps that hold those records.
#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QSet>
#include <QUndoCommand>
#include <QUuid>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.document.case_document_kinds"));
    return l;
}

// The undo step of objects added together. It keeps their records and
// writes them through the document, found by id at every step. The
// request's own write has been made: the first redo does nothing.
class AdditionsCommand : public QUndoCommand
{
public:
    AdditionsCommand(CaseDocument* document, QList<ObjectRecord> records, const QString& text)
        : QUndoCommand(text), m_document(document), m_records(std::move(records))
    {
    }

    void undo() override
    {
        if (m_document)
            for (auto it = m_records.crbegin(); it != m_records.crend(); ++it)
                m_document->delete_and_announce(it->id);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        if (m_document)
            for (const ObjectRecord& record : std::as_const(m_records))
                m_document->write_and_announce_added(record);
        m_done = true;
    }

private:
    QPointer<CaseDocument> m_document;
    QList<ObjectRecord> m_records;
    bool m_done = true;
};

} // namespace

bool CaseDocument::add_objects(QList<ObjectRecord> records, const QString& text, History history)
{
    DatabaseManager* db = open_case();
    if (records.isEmpty() || !db || db->is_read_only())
        return false;
    QSet<QString> ids;
    for (ObjectRecord& record : records) {
        if (record.id.isEmpty())
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!record.slide.is_valid())
            record.slide = active_slide();
        if (record.kind.isEmpty() || !record.slide.is_valid() || ids.contains(record.id) || object(record.id))
            return false;
        ids.insert(record.id);
    }
    bool written = true;
    try {
        db->run_in_transaction([&] {
            for (const ObjectRecord& record : std::as_const(records))
                written = db->objects().write_record(record) && written;
            if (!written)
                throw std::runtime_error("a record was refused");
        });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("adding %1 records failed: %2")
                           .arg(records.size())
                           .arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    for (const ObjectRecord& record : std::as_const(records))
        emit object_added(record.id);
    remember(new AdditionsCommand(this, records, text), history);
    return true;
}
