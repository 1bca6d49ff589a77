// The case document's requests of the item kinds: objects placed as records
// (a stamp on a page) and the undo steps that hold those records.
#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QHash>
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

// The undo step of one object put in another's place: the records of what
// left (an object and what stood on it, parents first) and of what came.
class ReplacementCommand : public QUndoCommand
{
public:
    ReplacementCommand(CaseDocument* document, QList<ObjectRecord> left, QList<ObjectRecord> came, const QString& text)
        : QUndoCommand(text), m_document(document), m_left(std::move(left)), m_came(std::move(came))
    {
    }

    void undo() override
    {
        swap(m_came, m_left);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        swap(m_left, m_came);
        m_done = true;
    }

private:
    void swap(const QList<ObjectRecord>& out, const QList<ObjectRecord>& in)
    {
        if (!m_document)
            return;
        for (auto it = out.crbegin(); it != out.crend(); ++it)
            m_document->delete_and_announce(it->id);
        for (const ObjectRecord& record : in)
            m_document->write_and_announce_added(record);
    }

    QPointer<CaseDocument> m_document;
    QList<ObjectRecord> m_left;
    QList<ObjectRecord> m_came;
    bool m_done = true;
};

// The undo step of a deletion: the records of what left (the objects the
// user chose and what stood on them, parents first). Undone, they are
// written and built again and what was chosen is selected again, where it
// shows; redone, they leave again.
class RemovalCommand : public QUndoCommand
{
public:
    RemovalCommand(CaseDocument* document, QList<ObjectRecord> left, QStringList chosen, const QString& text)
        : QUndoCommand(text), m_document(document), m_left(std::move(left)), m_chosen(std::move(chosen))
    {
    }

    void undo() override
    {
        if (m_document) {
            for (const ObjectRecord& record : std::as_const(m_left))
                m_document->write_and_announce_added(record);
            if (MatrixSlideObjects* registry = m_document->collaborators().registry)
                for (qsizetype i = 0; i < m_chosen.size(); ++i)
                    registry->select(m_chosen.at(i), i == 0);
        }
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        if (m_document)
            for (auto it = m_left.crbegin(); it != m_left.crend(); ++it)
                m_document->delete_and_announce(it->id);
        m_done = true;
    }

private:
    QPointer<CaseDocument> m_document;
    QList<ObjectRecord> m_left;
    QStringList m_chosen;
    bool m_done = true;
};

} // namespace

bool CaseDocument::replace_object(const QString& old_id, const QString& new_id, const QString& text)
{
    const std::optional<ObjectRecord> old = object(old_id);
    const std::optional<ObjectRecord> came = object(new_id);
    if (!old || !came || old_id == new_id)
        return false;
    // The old object, then what stands on it, each before what stands on it.
    QList<ObjectRecord> left{*old};
    const QList<ObjectRecord> slide = objects_on(old->slide);
    for (qsizetype at = 0; at < left.size(); ++at)
        for (const ObjectRecord& record : slide)
            if (record.parent == left.at(at).id && record.id != new_id)
                left.append(record);
    for (auto it = left.crbegin(); it != left.crend(); ++it)
        if (!delete_and_announce(it->id) && it->id == old_id)
            return false;
    remember(new ReplacementCommand(this, left, {*came}, text), History::Recorded);
    return true;
}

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

bool CaseDocument::adopt_added(const QStringList& object_ids, const QList<ObjectEdit>& edits, const QString& text)
{
    if (object_ids.isEmpty())
        return false;
    for (const QString& id : object_ids)
        if (!object(id))
            return false;
    // Where they stand now, written once; not a step of its own.
    if (!edits.isEmpty())
        change_objects(edits, text, History::NotRecorded);
    // Each with what was made on it (a map's pins), parents first.
    QList<ObjectRecord> records;
    for (const QString& id : object_ids)
        if (std::optional<ObjectRecord> record = object(id))
            records.append(std::move(*record));
    for (qsizetype at = 0; at < records.size(); ++at)
        for (const ObjectRecord& record : objects_on(records.at(at).slide))
            if (record.parent == records.at(at).id && !object_ids.contains(record.id))
                records.append(record);
    remember(new AdditionsCommand(this, records, text), History::Recorded);
    return true;
}

namespace {

// Where an object showed, set over the place its record keeps (its
// sections stay as stored).
void set_over(ObjectRecord& record, const ObjectEdit& edit)
{
    ObjectTransform& place = record.transform;
    place.rel_pos = edit.rel_pos.value_or(place.rel_pos);
    place.rel_size = edit.rel_size.value_or(place.rel_size);
    place.rel_rect = edit.rel_rect.value_or(place.rel_rect);
    place.rotation = edit.rotation.value_or(place.rotation);
}

} // namespace

bool CaseDocument::remove_objects(const QList<ObjectEdit>& places, const QString& text)
{
    DatabaseManager* db = open_case();
    if (places.isEmpty() || !db || db->is_read_only())
        return false;
    QList<ObjectRecord> left;
    QSet<QString> listed;
    try {
        for (const ObjectEdit& place : places) {
            if (listed.contains(place.object_id))
                continue;
            std::optional<ObjectRecord> record = object(place.object_id);
            // An object shown on other slides too hands its home over when
            // it leaves; that is not a removal of records.
            if (!record || !db->objects().get_placements_for_object(place.object_id).isEmpty())
                return false;
            listed.insert(record->id);
            left.append(std::move(*record));
        }
        // What stands on them, each after what it stands on.
        QHash<QString, QList<ObjectRecord>> slides;
        for (qsizetype at = 0; at < left.size(); ++at) {
            const SlideId slide = left.at(at).slide;
            if (!slides.contains(slide.value()))
                slides.insert(slide.value(), objects_on(slide));
            for (const ObjectRecord& record : slides.value(slide.value()))
                if (record.parent == left.at(at).id && !listed.contains(record.id)) {
                    if (!db->objects().get_placements_for_object(record.id).isEmpty())
                        return false;
                    listed.insert(record.id);
                    left.append(record);
                }
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("reading what %1 removal(s) take failed: %2")
                           .arg(places.size())
                           .arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    // Each comes back as it showed when it left.
    for (ObjectRecord& record : left)
        for (const ObjectEdit& place : places)
            if (place.object_id == record.id)
                set_over(record, place);
    for (auto it = left.crbegin(); it != left.crend(); ++it)
        if (!delete_and_announce(it->id) && it->id == left.first().id)
            return false;
    QStringList chosen;
    for (const ObjectEdit& place : places)
        if (!chosen.contains(place.object_id))
            chosen.append(place.object_id);
    remember(new RemovalCommand(this, left, chosen, text), History::Recorded);
    return true;
}
