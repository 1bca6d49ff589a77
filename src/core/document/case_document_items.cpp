// The case document's requests of the stage's items and of their commands:
// a rename, and the rows a deletion's undo puts back.

#include "core/document/case_document.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/object_row_store.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/undo/undo_manager.h"

#include <QUndoCommand>

#include <exception>
#include <stdexcept>

namespace {

// Carries item edits into the stored case along two paths. Renames and interaction entries load an
// ObjectRecord, change one section of that copy and hand it to write_and_announce_changed, while
// restored rows, placements and slide rows go straight to the open database's object store. A
// rename is the one request here that records an undo step of its own. restore_removed and
// store_placement log a database exception and return false, whereas write_slide_rows lets it
// through to its caller. serve_commands ties these requests, and others of the document, to the
// registry as callbacks.
Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.document.case_document_items"));
    return l;
}

// One key for both write_name and stored_name: if the two differed, a rename would be written
// where it is never read back.
const QString& user_name_key()
{
    static const QString key = QStringLiteral("user_name");
    return key;
}

// Writes the name into the object's identity section through the document,
// then tells the registry's listeners (the inspector, Slide Elements, the
// callouts page), which follow names by the registry's notice.
bool write_name(CaseDocument& document, const QString& object_id, const QString& name)
{
    std::optional<ObjectRecord> record = document.object(object_id);
    if (!record)
        return false;
    // Indexing creates the identity section when the object has none, so a first name needs no
    // special case. Other entries of the section stay, since only this key is replaced.
    QVariantMap& identity = record->sections[MetadataSection::Identity];
    identity.insert(user_name_key(), name);
    if (!document.write_and_announce_changed(*record, ObjectChange::Sections))
        return false;
    // Told only after the write has succeeded, and with the whole identity section, not just the
    // name. A document without a registry still stores the name.
    if (MatrixSlideObjects* registry = document.collaborators().registry)
        emit registry->metadata_changed(object_id,
                                        QVariantMap{{metadata_sections::key(MetadataSection::Identity), identity}});
    return true;
}

// The undo step of a rename: the id and the names before and after.
class RenameStep : public QUndoCommand
{
public:
    RenameStep(CaseDocument* document, QString object_id, QString before, QString after, const QString& text)
        : QUndoCommand(text),
          m_document(document),
          m_id(std::move(object_id)),
          m_before(std::move(before)),
          m_after(std::move(after))
    {
    }

    // Clears m_done even when the document is gone, so the next redo counts as a real one.
    void undo() override
    {
        if (m_document)
            write_name(*m_document, m_id, m_before);
        m_done = false;
    }

    // QUndoStack calls redo once as the step is pushed, when rename_object has already written the
    // name. m_done starts true to let that call pass; after an undo it is false and the name is
    // written again.
    void redo() override
    {
        if (m_done)
            return;
        if (m_document)
            write_name(*m_document, m_id, m_after);
        m_done = true;
    }

private:
    // Turns null when the document is destroyed, so a step that outlives it does nothing.
    QPointer<CaseDocument> m_document;
    QString m_id;
    QString m_before;
    QString m_after;
    bool m_done = true;
};

} // namespace

// Gives an empty string alike for an unknown object, a missing identity section and a blank name.
// A caller that must tell these apart has to ask object() first, as rename_object does.
QString CaseDocument::stored_name(const QString& object_id) const
{
    const std::optional<ObjectRecord> record = object(object_id);
    if (!record)
        return {};
    const auto identity = record->sections.find(MetadataSection::Identity);
    if (identity == record->sections.end())
        return {};
    return identity->second.value(user_name_key()).toString().trimmed();
}

bool CaseDocument::rename_object(const QString& object_id, const QString& name)
{
    if (!object(object_id))
        return false;
    const QString before = stored_name(object_id);
    const QString after = name.trimmed();
    // Both names are compared trimmed: with "Map" stored, a request for "  Map " returns false,
    // writes nothing and leaves no undo step. An empty name is accepted and clears a stored one.
    if (before == after || !write_name(*this, object_id, after))
        return false;
    // Remembered only after the write, because RenameStep takes the new name as already stored.
    remember(new RenameStep(this, object_id, before, after, qh::tr("Rename object")), History::Recorded);
    return true;
}

// Puts back the object's row and its placements without announcing anything; an empty placement
// list is fine, an empty object row is refused.
bool CaseDocument::restore_removed(const QString& object_id, const RemovedRows& rows)
{
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only() || object_id.isEmpty() || rows.object.isEmpty())
        return false;
    try {
        // One transaction, so an exception at a later placement does not leave the object restored
        // with only some of them.
        db->run_in_transaction([&] {
            db->objects().update_object(object_id, filter_columns(rows.object, OBJECT_WRITABLE_COLUMNS));
            for (const QVariantMap& placement : rows.placements)
                db->objects().upsert_placement(object_id, placement.value(QStringLiteral("slide_id")).toString(),
                                               filter_columns(placement, PLACEMENT_WRITABLE_COLUMNS));
        });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("restoring the rows of %1 failed: %2")
                           .arg(object_id, redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    return true;
}

// Opens no transaction and catches nothing, so a caller that needs all rows or none must wrap the
// call. The slide comes from the argument, not from the placement rows, and columns are passed on
// unfiltered.
void CaseDocument::write_slide_rows(const QString& slide_id, const QVariantList& objects,
                                    const QVariantList& placements)
{
    DatabaseManager* db = open_case();
    if (!db)
        throw std::runtime_error("no case is open");
    for (const QVariant& row : objects) {
        const QVariantMap values = row.toMap();
        db->objects().update_object(values.value(QStringLiteral("object_id")).toString(), values);
    }
    for (const QVariant& row : placements) {
        const QVariantMap values = row.toMap();
        db->objects().upsert_placement(values.value(QStringLiteral("object_id")).toString(), slide_id, values);
    }
}

bool CaseDocument::store_places(const QList<ObjectEdit>& edits)
{
    // Edits of objects the document does not know are dropped rather than failing the batch: of
    // three edits with one unknown id, two go on. False comes back when none is left.
    QList<ObjectEdit> stored;
    for (const ObjectEdit& edit : edits)
        if (object(edit.object_id))
            stored.append(edit);
    return !stored.isEmpty() && change_objects(stored, QString(), History::NotRecorded);
}

bool CaseDocument::store_placement(const QString& object_id, const QString& slide_id, const QVariantMap& placement,
                                   const QVariantMap& shared)
{
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only() || object_id.isEmpty() || slide_id.isEmpty())
        return false;
    try {
        // The placement belongs to one slide, while the shared columns go to the object's own row.
        // They are written together so that neither stands without the other if one throws.
        db->run_in_transaction([&] {
            db->objects().upsert_placement(object_id, slide_id, placement);
            if (!shared.isEmpty())
                db->objects().update_object(object_id, shared);
        });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("storing the placement of %1 on %2 failed: %3")
                           .arg(object_id, slide_id, redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
    return true;
}

void CaseDocument::serve_commands(MatrixSlideObjects* registry)
{
    if (!registry)
        return;
    // The callbacks are kept by the registry and may be called after the document is gone. Each
    // captures this guarded pointer instead of a bare this and checks it first.
    QPointer<CaseDocument> self(this);
    MatrixSlideObjects::DocumentRequests requests;
    requests.restore_removed = [self](const QString& object_id, const QVariantMap& row,
                                      const QList<QVariantMap>& placements) {
        return self && self->restore_removed(object_id, {row, placements});
    };
    requests.store_places = [self](const QList<ObjectEdit>& edits) { return self && self->store_places(edits); };
    requests.store_placement = [self](const QString& object_id, const QString& slide_id, const QVariantMap& placement,
                                      const QVariantMap& shared) {
        return self && self->store_placement(object_id, slide_id, placement, shared);
    };
    requests.store_interaction = [self](const QString& object_id, const QVariantMap& entries) {
        return self && self->store_interaction(object_id, entries);
    };
    requests.store_sections = [self](const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries) {
        return self && self->store_sections(object_id, entries);
    };
    requests.store_slide = [self](const QString& object_id, const QString& slide_id) {
        return self && self->store_slide(object_id, SlideId(slide_id));
    };
    // The answer of the requests that return a StoreWrite when the document no longer exists;
    // those returning bool answer false.
    const auto gone = [] { return StoreWrite{StoreWrite::Status::NoCase, {}}; };
    requests.store_row = [self, gone](const QString& object_id, const QVariantMap& columns) {
        return self ? self->store_row(object_id, columns) : gone();
    };
    requests.drop_object = [self, gone](const QString& object_id) {
        return self ? self->drop_object(object_id) : gone();
    };
    requests.drop_placement = [self, gone](const QString& object_id, const QString& slide_id) {
        return self ? self->drop_placement(object_id, slide_id) : gone();
    };
    requests.store_home = [self, gone](const QString& object_id, const QVariant& home, const QString& taken,
                                       const QVariantMap& given) {
        return self ? self->store_home(object_id, home, taken, given) : gone();
    };
    // The saves must run in either case: without a document they still run, just not gathered into
    // one commit.
    requests.in_one_commit = [self](const std::function<void()>& saves) {
        if (self)
            self->run_in_one_commit(saves);
        else
            saves();
    };
    requests.store_own_sections = [self](const QString& object_id,
                                         const std::map<MetadataSection, QVariantMap>& entries) {
        return self && self->store_own_sections(object_id, entries);
    };
    requests.store_entries = [self](const QString& object_id, MetadataSection section, const QVariant& entries) {
        return self && self->store_entries(object_id, section, entries);
    };
    requests.store_position = [self](const QString& object_id, const QPointF& rel_pos,
                                     const std::optional<QString>& parent, const QVariantMap& shown) {
        return self && self->store_position(object_id, rel_pos, parent, shown);
    };
    requests.store_parent = [self](const QString& object_id, const std::optional<QString>& parent) {
        return self && self->store_parent(object_id, parent);
    };
    // The list of ObjectEdit picks the overload that takes places, not the one that takes ids.
    requests.remove_objects = [self](const QList<ObjectEdit>& places, const QString& text) {
        return self && self->remove_objects(places, text);
    };
    registry->set_document_requests(std::move(requests));
}

bool CaseDocument::store_interaction(const QString& object_id, const QVariantMap& entries)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record || entries.isEmpty())
        return false;
    // Entries are merged, not swapped in: stored {a: 1, b: 2} given {b: 3} becomes {a: 1, b: 3}.
    // Keys can therefore be added or changed this way but not removed.
    QVariantMap& interaction = record->sections[MetadataSection::Interaction];
    const QVariantMap before = interaction;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        interaction.insert(it.key(), it.value());
    if (interaction == before)
        return true; // stored as asked already
    return write_and_announce_changed(*record, ObjectChange::Interaction);
}
