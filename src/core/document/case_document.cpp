#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/undo/undo_manager.h"

#include <QUndoCommand>
#include <QUuid>

#include <exception>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.document.case_document"));
    return l;
}

QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// One undo step per request. It keeps the records before and after and
// writes them through the document, found by id at every step. The
// request's own write has been made: the first redo does nothing.
class DocumentCommand : public QUndoCommand
{
public:
    // `before` is none for an addition, `after` none for a removal.
    DocumentCommand(CaseDocument* document, std::optional<ObjectRecord> before, std::optional<ObjectRecord> after,
                    ChangedFlags changed, const QString& text)
        : QUndoCommand(text),
          m_document(document),
          m_before(std::move(before)),
          m_after(std::move(after)),
          m_changed(changed)
    {
    }

    void undo() override
    {
        put(m_after, m_before);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        put(m_before, m_after);
        m_done = true;
    }

private:
    void put(const std::optional<ObjectRecord>& from, const std::optional<ObjectRecord>& to)
    {
        if (!m_document)
            return;
        if (to && !from)
            m_document->write_and_announce_added(*to);
        else if (to)
            m_document->write_and_announce_changed(*to, m_changed);
        else if (from)
            m_document->delete_and_announce(from->id);
    }

    QPointer<CaseDocument> m_document;
    std::optional<ObjectRecord> m_before;
    std::optional<ObjectRecord> m_after;
    ChangedFlags m_changed;
    bool m_done = true;
};

} // namespace

CaseDocument::CaseDocument(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<SlideId>();
    qRegisterMetaType<ChangedFlags>();
    qRegisterMetaType<SlidePtr>();
}

CaseDocument::~CaseDocument() = default;

void CaseDocument::set_collaborators(const Collaborators& collaborators) { m_c = collaborators; }

void CaseDocument::remember(QUndoCommand* step, History history)
{
    // The request's own write is made; the step only remembers it.
    if (history == History::Recorded && m_c.undo)
        m_c.undo->push(step);
    else
        delete step;
}

DatabaseManager* CaseDocument::open_case() const
{
    return m_c.database && m_c.database->has_project() ? m_c.database : nullptr;
}

std::optional<ObjectRecord> CaseDocument::object(const QString& object_id) const
{
    DatabaseManager* db = open_case();
    if (!db || object_id.isEmpty())
        return std::nullopt;
    try {
        return db->objects().read_record(object_id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("reading the record of %1 failed: %2").arg(object_id, what_of(e)));
        return std::nullopt;
    }
}

bool CaseDocument::write(const ObjectRecord& record)
{
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only())
        return false;
    try {
        return db->objects().write_record(record);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("writing the record of %1 failed: %2").arg(record.id, what_of(e)));
        return false;
    }
}

bool CaseDocument::write_and_announce_added(const ObjectRecord& record)
{
    if (!write(record))
        return false;
    emit object_added(record.id);
    return true;
}

bool CaseDocument::write_and_announce_changed(const ObjectRecord& record, ChangedFlags changed)
{
    if (!write(record))
        return false;
    emit object_changed(record.id, changed);
    return true;
}

bool CaseDocument::delete_and_announce(const QString& object_id)
{
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only())
        return false;
    try {
        // A live object leaves through the registry, which forgets its items
        // and selection and deletes its rows; the rest straight from the file.
        if (m_c.registry && m_c.registry->get_controller(object_id)) {
            if (!m_c.registry->remove_node_globally(object_id))
                return false;
        } else {
            db->objects().delete_object(object_id);
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("removing %1 failed: %2").arg(object_id, what_of(e)));
        return false;
    }
    emit object_removed(object_id);
    return true;
}

bool CaseDocument::add_object(ObjectRecord record, History history)
{
    if (record.id.isEmpty())
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!record.slide.is_valid())
        record.slide = active_slide();
    if (record.kind.isEmpty() || !record.slide.is_valid() || object(record.id))
        return false;
    if (!write_and_announce_added(record))
        return false;
    remember(new DocumentCommand(this, std::nullopt, record, {}, qh::tr("Add object")), history);
    return true;
}

bool CaseDocument::move_object(const QString& object_id, const ObjectTransform& transform, History history)
{
    const std::optional<ObjectRecord> before = object(object_id);
    if (!before)
        return false;
    ObjectRecord after = *before;
    after.transform = transform;
    ChangedFlags changed = ObjectChange::Transform;
    if (transform.z != before->transform.z)
        changed |= ObjectChange::Z;
    if (!write_and_announce_changed(after, changed))
        return false;
    remember(new DocumentCommand(this, before, after, changed, qh::tr("Move object")), history);
    return true;
}

bool CaseDocument::set_section(const QString& object_id, MetadataSection section, const QVariantMap& values,
                               History history)
{
    const std::optional<ObjectRecord> before = object(object_id);
    if (!before)
        return false;
    ObjectRecord after = *before;
    after.sections[section] = values;
    if (!write_and_announce_changed(after, ObjectChange::Sections))
        return false;
    remember(new DocumentCommand(this, before, after, ObjectChange::Sections, qh::tr("Change object")), history);
    return true;
}

bool CaseDocument::remove_object(const QString& object_id, History history)
{
    const std::optional<ObjectRecord> before = object(object_id);
    if (!before || !delete_and_announce(object_id))
        return false;
    remember(new DocumentCommand(this, before, std::nullopt, {}, qh::tr("Delete object")), history);
    return true;
}

bool CaseDocument::switch_slide(const SlideId& slide)
{
    if (!slide.is_valid() || !m_c.switcher)
        return false;
    return m_c.switcher->switch_to(slide);
}

void CaseDocument::set_active_slide(const SlidePtr& slide)
{
    m_active = slide;
    emit active_slide_changed(active_slide());
}
