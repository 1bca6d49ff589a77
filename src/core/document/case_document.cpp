/*
 * Carries out requests to change the objects of the open case. A request usually reads the stored
 * record, writes the changed one to the database, announces it with a signal and then leaves an
 * undo step. The undo commands keep ids with the states before and after, and write through the
 * document's own methods, so undo and redo take the same path as the request. They are created as
 * already done, so the write must come first and the step second. Items send their requests
 * through handlers that set_collaborators installs in the registry. Database calls that throw are
 * logged and come back as false or an empty result.
 */
#include "core/document/case_document.h"

#include "core/document/annotation_switch_store.h"

#include "core/canvas/identity/id_registry.h"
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
#include <map>
#include <utility>

namespace {

Logger& logger()
{
    static Logger& l = get_logger(QStringLiteral("core.document.case_document"));
    return l;
}

// Exception texts can hold the path of a case file, so they are redacted before they reach the
// log.
QString what_of(const std::exception& e) { return redact_text(QString::fromUtf8(e.what())); }

// The undo step of an addition or a removal. It keeps the whole record
// and writes it through the document, found by id at every step. The
// request's own write has been made: the first redo does nothing.
class PresenceCommand : public QUndoCommand
{
public:
    // `before` is none for an addition, `after` none for a removal.
    PresenceCommand(CaseDocument* document, std::optional<ObjectRecord> before, std::optional<ObjectRecord> after,
                    const QString& text)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void undo() override
    {
        // For an addition there is no `before`, so put() deletes the object; for a removal there
        // is one, so the whole record is written back under its old id.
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
        // The step may outlive the document; the QPointer is then null and the step does nothing.
        if (!m_document)
            return;
        if (to)
            m_document->write_and_announce_added(*to);
        else if (from)
            m_document->delete_and_announce(from->id);
    }

    QPointer<CaseDocument> m_document;
    std::optional<ObjectRecord> m_before;
    std::optional<ObjectRecord> m_after;
    // Starts true because pushing a step on a Qt undo stack runs redo() at once; with false, the
    // request's write would be made and announced a second time.
    bool m_done = true;
};

// What one request changed of one object: its place, its sections, each
// before and after. Only these go back and forth; whatever else changed
// since (the object moved after its colour was set) stays.
struct Delta
{
    QString id;
    std::optional<std::pair<ObjectTransform, ObjectTransform>> transform;
    // none before: the section was not stored.
    std::map<MetadataSection, std::pair<std::optional<QVariantMap>, QVariantMap>> sections;
    // The parent before and after (an empty text: the stage).
    std::optional<std::pair<QString, QString>> parent = std::nullopt;
};

class ChangeCommand : public QUndoCommand
{
public:
    static constexpr int MERGE_ID = 0x4344;

    ChangeCommand(CaseDocument* document, QList<Delta> deltas, ChangedFlags changed, const QString& text,
                  quint64 gesture = 0)
        : QUndoCommand(text), m_document(document), m_deltas(std::move(deltas)), m_changed(changed), m_gesture(gesture)
    {
    }

    // Qt offers a step to mergeWith only when both ids are equal and not -1, so a request without
    // a gesture (0) stays a step of its own.
    int id() const override { return m_gesture ? MERGE_ID : -1; }

    // A later request of the same gesture over the same objects and
    // sections joins this step: undo goes back to before the first.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* newer = dynamic_cast<const ChangeCommand*>(other);
        if (!newer || !m_gesture || newer->m_gesture != m_gesture || newer->m_deltas.size() != m_deltas.size())
            return false;
        // The whole newer step is checked before anything is altered, so a refused merge leaves
        // this step as it was. Equal section counts, with each of theirs found among mine, mean
        // that both steps cover the same sections.
        for (qsizetype i = 0; i < m_deltas.size(); ++i) {
            const Delta& mine = m_deltas.at(i);
            const Delta& theirs = newer->m_deltas.at(i);
            if (mine.id != theirs.id || mine.transform.has_value() != theirs.transform.has_value() || mine.parent ||
                theirs.parent || mine.sections.size() != theirs.sections.size())
                return false;
            for (const auto& [section, values] : theirs.sections)
                if (!mine.sections.contains(section))
                    return false;
        }
        // Only the after values are taken over. Within one gesture, an opacity going from 1.0 to
        // 0.8 and then from 0.8 to 0.5 becomes a single step from 1.0 to 0.5.
        for (qsizetype i = 0; i < m_deltas.size(); ++i) {
            Delta& mine = m_deltas[i];
            const Delta& theirs = newer->m_deltas.at(i);
            if (mine.transform)
                mine.transform->second = theirs.transform->second;
            for (const auto& [section, values] : theirs.sections)
                mine.sections[section].second = values.second;
        }
        return true;
    }

    void undo() override
    {
        put(false);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        put(true);
        m_done = true;
    }

private:
    void put(bool forward)
    {
        if (!m_document)
            return;
        QList<ObjectRecord> records;
        for (const Delta& delta : std::as_const(m_deltas)) {
            // The record is read from the database now; a copy kept in the step would bring back
            // stale values for the parts this step does not cover.
            std::optional<ObjectRecord> record = m_document->object(delta.id);
            if (!record)
                continue; // gone meanwhile: nothing to put back
            if (delta.transform)
                record->transform = forward ? delta.transform->second : delta.transform->first;
            if (delta.parent)
                record->parent = forward ? delta.parent->second : delta.parent->first;
            // A section is replaced whole, not entry by entry. One that did not exist before the
            // request is erased on undo instead of being left behind empty.
            for (const auto& [section, values] : delta.sections) {
                if (forward)
                    record->sections[section] = values.second;
                else if (values.first)
                    record->sections[section] = *values.first;
                else
                    record->sections.erase(section);
            }
            records.append(std::move(*record));
        }
        // The objects go out in one call, so that several of them share a transaction. They are
        // announced with the flags of the first request, whether the step goes back or forward.
        if (!records.isEmpty())
            m_document->write_and_announce_changed(records, m_changed);
    }

    QPointer<CaseDocument> m_document;
    QList<Delta> m_deltas;
    ChangedFlags m_changed;
    quint64 m_gesture = 0;
    bool m_done = true;
};

// The undo step of a page's (and its document's) annotation switch: the
// ids and the switches before and after, written through the document.
class AnnotationSwitchCommand : public QUndoCommand
{
public:
    AnnotationSwitchCommand(CaseDocument* document, CaseDocument::AnnotationSwitch before,
                            CaseDocument::AnnotationSwitch after, const QString& text)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void undo() override
    {
        if (m_document)
            m_document->write_annotation_switch(m_before);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        if (m_document)
            m_document->write_annotation_switch(m_after);
        m_done = true;
    }

private:
    QPointer<CaseDocument> m_document;
    // A switch the request did not change is left empty in both states, so undoing a page's switch
    // does not write the document's switch as well.
    CaseDocument::AnnotationSwitch m_before;
    CaseDocument::AnnotationSwitch m_after;
    bool m_done = true;
};

// The undo step of a placement's own state: the row's instance data
// before and after, written through the document.
class PlacementDataCommand : public QUndoCommand
{
public:
    PlacementDataCommand(CaseDocument* document, QString object_id, QString slide_id, QString before, QString after,
                         const QString& text)
        : QUndoCommand(text),
          m_document(document),
          m_object_id(std::move(object_id)),
          m_slide_id(std::move(slide_id)),
          m_before(std::move(before)),
          m_after(std::move(after))
    {
    }

    void undo() override
    {
        if (m_document)
            m_document->write_placement_data(m_object_id, m_slide_id, m_before);
        m_done = false;
    }

    void redo() override
    {
        if (m_done)
            return;
        if (m_document)
            m_document->write_placement_data(m_object_id, m_slide_id, m_after);
        m_done = true;
    }

private:
    QPointer<CaseDocument> m_document;
    QString m_object_id;
    QString m_slide_id;
    // Both texts are the complete instance data, not a difference, so undo replaces whatever the
    // row holds by then.
    QString m_before;
    QString m_after;
    bool m_done = true;
};

} // namespace

CaseDocument::CaseDocument(QObject* parent) : QObject(parent)
{
    // Registered so that these types can travel as arguments of queued signals, which Qt copies by
    // their meta type.
    qRegisterMetaType<SlideId>();
    qRegisterMetaType<ChangedFlags>();
    qRegisterMetaType<SlidePtr>();
}

CaseDocument::~CaseDocument() = default;

void CaseDocument::set_collaborators(const Collaborators& collaborators)
{
    // A registry that is being replaced loses its handlers; otherwise its items would go on
    // sending their edits to this document. When the same registry is set again, the handlers are
    // just overwritten below.
    if (m_c.registry && m_c.registry != collaborators.registry) {
        m_c.registry->set_section_request_handler({});
        m_c.registry->set_edit_request_handler({});
        m_c.registry->set_unfinished_mark_handler({});
        m_c.registry->set_placement_data_handler({});
        m_c.registry->set_added_handler({});
        m_c.registry->set_removed_handler({});

        m_c.registry->set_document_requests({});
    }
    m_c = collaborators;
    // Items ask through the registry they are handed: a committed edit of
    // theirs becomes a request here.
    if (MatrixSlideObjects* registry = m_c.registry) {
        // The handlers are kept by the registry and may be called after the document is gone;
        // `self` is then null and the request is answered with false.
        QPointer<CaseDocument> self(this);
        registry->set_section_request_handler([self](const ObjectRegistry::SectionRequest& request) {
            // The item's own before value goes along, and set_sections prefers it to the stored
            // section as the state that undo returns to.
            return self &&
                self->set_sections({{request.object_id, request.section, request.after, request.before}}, request.text);
        });
        registry->set_edit_request_handler([self](const QList<ObjectEdit>& edits, const QString& text) {
            return self && self->change_objects(edits, text);
        });
        registry->set_unfinished_mark_handler([self](const QString& object_id, bool unfinished) {
            return self && self->mark_unfinished(object_id, unfinished);
        });
        registry->set_placement_data_handler(
            [self](const QString& object_id, const QString& slide_id, const QString& data, const QString& text) {
                return self && self->set_placement_data(object_id, slide_id, data, text);
            });

        registry->set_added_handler(
            [self](const QStringList& object_ids, const QList<ObjectEdit>& edits, const QString& text) {
                return self && self->adopt_added(object_ids, edits, text);
            });

        registry->set_removed_handler([self](const QStringList& object_ids, const QString& text) {
            // Taken away as they stand now: an edit naming only the object.
            QList<ObjectEdit> removed;
            for (const QString& id : object_ids) {
                ObjectEdit edit;
                edit.object_id = id;
                removed.append(std::move(edit));
            }
            return self && self->remove_objects(removed, text);
        });

        serve_commands(registry);
    }
}

// Takes ownership of the step in either case: it is pushed or deleted here. Callers must not use
// it afterwards, as a step that merges into the one before it on a push is deleted too.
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
    // Null stands both for no database and for a database without a project, so callers have one
    // test to make before they use objects().
    return m_c.database && m_c.database->has_project() ? m_c.database : nullptr;
}

// None stands for no open case, an empty id, no such record and a failed read alike; of these,
// this method logs only the failed read.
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

QList<ObjectRecord> CaseDocument::objects_on(const SlideId& slide) const
{
    DatabaseManager* db = open_case();
    QList<ObjectRecord> records;
    if (!db || !slide.is_valid())
        return records;
    try {
        const QVariantList rows = db->objects().get_slide_objects(slide.value());
        records.reserve(rows.size());
        for (const QVariant& row : rows) {
            // Parsed straight into maps (a slide's listing parsed ten
            // thousand documents through QJsonDocument's own tree).
            const QVariantMap columns = row.toMap();
            records.append(ObjectStore::record_from_row(
                columns, IDRegistry::metadata_from_json(columns.value(QStringLiteral("metadata_json"))).toMap()));
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("reading the records of slide %1 failed: %2").arg(slide.value(), what_of(e)));
        // Records read before the failure are dropped, so the caller gets the whole slide or
        // nothing, not a part that looks complete.
        records.clear();
    }
    return records;
}

// False can mean no open case, a read-only one, an exception or a write the store turned down.
// Nothing is announced here; the callers emit their signal only after true.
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

// Serves new objects as well as the undo of a removal and the redo of an addition. The signal
// follows the write, so a slot can read the record back by its id.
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

bool CaseDocument::write_and_announce_changed(const QList<ObjectRecord>& records, ChangedFlags changed)
{
    // A single record needs no transaction around it and takes the plain path. An empty list falls
    // through to the end and returns false, since nothing was written.
    if (records.size() == 1)
        return write_and_announce_changed(records.first(), changed);
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only())
        return false;
    bool written = false;
    try {
        db->run_in_transaction([&] {
            // write_record stands to the left of || so that it runs for each record; the other way
            // round, the first success would skip the rest.
            for (const ObjectRecord& record : records)
                written = db->objects().write_record(record) || written;
        });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("writing %1 records failed: %2").arg(records.size()).arg(what_of(e)));
        return false;
    }
    if (!written)
        return false;
    // The signals wait until the transaction is over, so a slot that looks at another object of
    // the same request does not find it half way through the change.
    for (const ObjectRecord& record : records)
        emit object_changed(record.id, changed);
    return true;
}

bool CaseDocument::delete_and_announce(const QString& object_id)
{
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only())
        return false;
    try {
        // A live object (shown, or kept with a slide not shown) leaves
        // through the registry, which forgets its items and selection and
        // deletes its rows; the rest straight from the file.
        if (m_c.registry && (m_c.registry->get_controller(object_id) || m_c.registry->holds_parked(object_id))) {
            // A refusal by the registry ends the removal here: no signal goes out, and
            // remove_object then leaves no undo step either.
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
    // Id and slide are filled in before the write, so the undo step keeps the finished record and
    // a redo brings the object back under the same id and on the same slide, even if another slide
    // is active by then.
    if (record.id.isEmpty())
        record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!record.slide.is_valid())
        record.slide = active_slide();
    // An id already in use is refused: the write would replace that object's record, and undoing
    // the addition would then delete it.
    if (record.kind.isEmpty() || !record.slide.is_valid() || object(record.id))
        return false;
    if (!write_and_announce_added(record))
        return false;
    remember(new PresenceCommand(this, std::nullopt, record, qh::tr("Add object")), history);
    return true;
}

bool CaseDocument::move_object(const QString& object_id, const ObjectTransform& transform, History history)
{
    const std::optional<ObjectRecord> before = object(object_id);
    if (!before)
        return false;
    ObjectRecord after = *before;
    after.transform = transform;
    // Transform is flagged for any move, and Z is added when the stacking differs: z from 2 to 5
    // announces both, a plain shift only Transform.
    ChangedFlags changed = ObjectChange::Transform;
    if (transform.z != before->transform.z)
        changed |= ObjectChange::Z;
    if (!write_and_announce_changed(after, changed))
        return false;
    remember(new ChangeCommand(this, {Delta{object_id, std::pair(before->transform, transform), {}}}, changed,
                               qh::tr("Move object")),
             history);
    return true;
}

bool CaseDocument::set_section(const QString& object_id, MetadataSection section, const QVariantMap& values,
                               History history)
{
    // No before value is given, so undo goes back to the stored section. `values` replaces the
    // section as a whole: a stored key that it lacks is gone after the write. change_objects is
    // the way to change single entries.
    return set_sections({{object_id, section, values, std::nullopt}}, qh::tr("Change object"), history);
}

bool CaseDocument::set_sections(const QList<SectionEdit>& edits, const QString& text, History history, quint64 gesture)
{
    if (edits.isEmpty())
        return false;
    // One record per object, in the order the edits first name them.
    QList<ObjectRecord> records;
    QList<Delta> deltas;
    for (const SectionEdit& edit : edits) {
        // Edits of the same object share one record and one delta, so later edits build on earlier
        // ones and the object is written and announced once.
        qsizetype at = 0;
        while (at < records.size() && records.at(at).id != edit.object_id)
            ++at;
        if (at == records.size()) {
            std::optional<ObjectRecord> before = object(edit.object_id);
            // One unknown object refuses the whole request. So far only local copies have changed,
            // so nothing has to be put back.
            if (!before)
                return false;
            records.append(std::move(*before));
            deltas.append(Delta{edit.object_id, std::nullopt, {}});
        }
        ObjectRecord& record = records[at];
        auto& sections = deltas[at].sections;
        if (!sections.contains(edit.section)) {
            // The first edit of a section says what it was before the request.
            const auto stored = record.sections.find(edit.section);
            // A before value given with the edit outranks the stored section. With neither of
            // them, `first` stays empty, and undo erases the section.
            if (edit.before)
                sections[edit.section].first = edit.before;
            else
                sections[edit.section].first = stored != record.sections.end() ? std::optional(stored->second)
                                                                               : std::nullopt;
        }
        // A further edit of the same section moves only the after end: A to B followed by B to C
        // is remembered as A to C.
        sections[edit.section].second = edit.values;
        record.sections[edit.section] = edit.values;
    }
    if (!write_and_announce_changed(records, ObjectChange::Sections))
        return false;
    // The step is made only after a successful write, as it counts itself as done. The gesture
    // number lets it join the previous step, for instance while a slider is being dragged; 0 keeps
    // it separate.
    remember(new ChangeCommand(this, deltas, ObjectChange::Sections, text, gesture), history);
    return true;
}

// Merges single entries into the stored sections, where set_sections replaces them, and changes
// only those parts of the place that an edit names. The edits are worked into local copies first,
// so an unknown object returns false with nothing written.
bool CaseDocument::change_objects(const QList<ObjectEdit>& edits, const QString& text, History history)
{
    QList<ObjectRecord> records;
    QList<Delta> deltas;
    ChangedFlags changed;
    for (const ObjectEdit& edit : edits) {
        qsizetype at = 0;
        while (at < records.size() && records.at(at).id != edit.object_id)
            ++at;
        if (at == records.size()) {
            std::optional<ObjectRecord> stored = object(edit.object_id);
            if (!stored)
                return false;
            records.append(std::move(*stored));
            deltas.append(Delta{edit.object_id, std::nullopt, {}});
        }
        ObjectRecord& record = records[at];
        Delta& delta = deltas[at];
        ObjectTransform& place = record.transform;
        // The place before this edit, which is not always the place before the request: an earlier
        // edit of the same object may have changed it already.
        const ObjectTransform was = place;
        place.rel_pos = edit.rel_pos.value_or(place.rel_pos);
        place.rel_size = edit.rel_size.value_or(place.rel_size);
        place.rel_rect = edit.rel_rect.value_or(place.rel_rect);
        place.rotation = edit.rotation.value_or(place.rotation);
        place.z = edit.z.value_or(place.z);
        if (place != was) {
            // The first end stays and the second follows. If one edit takes z from 1 to 3 and the
            // next from 3 to 7, the delta holds 1 and 7, so a single undo returns to 1.
            delta.transform = std::pair(delta.transform ? delta.transform->first : was, place);
            if (place.z != was.z)
                changed |= ObjectChange::Z;
            // With z put back, the comparison sees the rest of the place only. Going from z 3 to z
            // 7 in the same spot thus flags Z but not Transform.
            ObjectTransform unstacked = place;
            unstacked.z = was.z;
            if (unstacked != was)
                changed |= ObjectChange::Transform;
        }
        // A copy, because a new parent adds hierarchy entries below that the caller did not send.
        std::map<MetadataSection, QVariantMap> entries_of = edit.section_entries;
        if (edit.parent && *edit.parent != record.parent) {
            delta.parent = std::pair(delta.parent ? delta.parent->first : record.parent, *edit.parent);
            record.parent = *edit.parent;
            changed |= ObjectChange::Parent;
            // The hierarchy section says what the parent column says.
            QVariantMap& hierarchy = entries_of[MetadataSection::Hierarchy];
            // An empty parent means the stage: parent_id becomes a null value and is_stage_object
            // true. Both replace whatever the edit itself brought for these keys, so the section
            // agrees with the parent column. The entries then pass through the loop below like any
            // others, which records the change of the section for undo.
            hierarchy.insert(QStringLiteral("parent_id"), edit.parent->isEmpty() ? QVariant() : QVariant(*edit.parent));
            hierarchy.insert(QStringLiteral("is_stage_object"), edit.parent->isEmpty());
        }
        for (const auto& [section, entries] : entries_of) {
            const auto stored = record.sections.find(section);
            QVariantMap values = stored != record.sections.end() ? stored->second : QVariantMap();
            bool implied = false;
            // Implied entries fill only the keys that the section lacks, and they count as part of
            // the state before the request. If a missing section gets opacity 0.5 with an implied
            // 1.0, the step remembers 1.0 to 0.5, and undo leaves 1.0 in place instead of erasing
            // the section.
            if (const auto given = edit.section_implied.find(section); given != edit.section_implied.end())
                for (auto it = given->second.cbegin(); it != given->second.cend(); ++it)
                    if (!values.contains(it.key())) {
                        values.insert(it.key(), it.value());
                        implied = true;
                    }
            const QVariantMap before = values;
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                values.insert(it.key(), it.value());
            // A stored section whose entries already have these values stays out of the request;
            // implied entries alone do not cause a write. A section not stored yet passes this
            // test and is created.
            if (stored != record.sections.end() && values == before)
                continue;
            // Only the first edit of a section sets the state to go back to. It stays empty when
            // the section was neither stored nor implied, which makes undo erase it.
            if (!delta.sections.contains(section))
                delta.sections[section].first = stored != record.sections.end() || implied ? std::optional(before)
                                                                                           : std::nullopt;
            delta.sections[section].second = values;
            record.sections[section] = values;
            // The flags are gathered over the whole request, not per object. If one object moves
            // and another changes a section, both are announced with Transform and Sections, so a
            // listener must take them as what may have changed.
            changed |= ObjectChange::Sections;
        }
    }
    // Only the objects the request changes are written and remembered.
    QList<ObjectRecord> changed_records;
    QList<Delta> changed_deltas;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!deltas.at(i).transform && !deltas.at(i).parent && deltas.at(i).sections.empty())
            continue;
        changed_records.append(records.at(i));
        changed_deltas.append(deltas.at(i));
    }
    // A request without edits, or one whose values are all in place already, returns false and
    // leaves neither a signal nor an undo step.
    if (changed_records.isEmpty() || !write_and_announce_changed(changed_records, changed))
        return false;
    remember(new ChangeCommand(this, changed_deltas, changed, text), history);
    return true;
}

bool CaseDocument::remove_object(const QString& object_id, History history)
{
    // The record is read before the deletion, since afterwards nothing would be left for the undo
    // step to write back.
    const std::optional<ObjectRecord> before = object(object_id);
    if (!before || !delete_and_announce(object_id))
        return false;
    remember(new PresenceCommand(this, before, std::nullopt, qh::tr("Delete object")), history);
    return true;
}

// Leaves no undo step, so undo passes over this change. It is announced as Unfinished and not as
// Sections, although the mark is stored in the interaction section.
bool CaseDocument::mark_unfinished(const QString& object_id, bool unfinished)
{
    std::optional<ObjectRecord> record = object(object_id);
    if (!record)
        return false;
    const auto stored = record->sections.find(MetadataSection::Interaction);
    QVariantMap interaction = stored != record->sections.end() ? stored->second : QVariantMap();
    // Clearing a mark that is not set writes nothing and returns false. Setting one that is
    // already set is written and announced again.
    if (!unfinished && !interaction.value(metadata_sections::draft_key()).toBool())
        return false;
    // A first interaction section carries what the interaction manager's would.
    if (stored == record->sections.end()) {
        interaction.insert(QStringLiteral("is_visible"), true);
        interaction.insert(QStringLiteral("is_locked"), false);
        interaction.insert(QStringLiteral("annotations_visible"), true);
    }
    interaction.insert(metadata_sections::draft_key(), unfinished);
    record->sections[MetadataSection::Interaction] = interaction;
    return write_and_announce_changed(*record, ObjectChange::Unfinished);
}

bool CaseDocument::switch_annotations(const AnnotationSwitch& change, const QString& text)
{
    AnnotationSwitchStore* store = m_c.switches;
    if (!store || !open_case())
        return false;
    AnnotationSwitch before{change.page_id, std::nullopt, change.book_id, std::nullopt};
    // Both states start with empty switches and receive only those that differ from the store. If
    // the page's switch already has the wanted value and the document's does not, the step covers
    // the document's alone.
    AnnotationSwitch after = before;
    if (change.page_shown && !change.page_id.isEmpty()) {
        const bool was = store->page_annotations_switch(change.page_id);
        if (was != *change.page_shown) {
            before.page_shown = was;
            after.page_shown = change.page_shown;
        }
    }
    if (change.book && !change.book_id.isEmpty()) {
        const std::pair<bool, bool> was = store->book_annotations_switch(change.book_id);
        // The pair is compared as a whole: going from (true, false) to (true, true) is a change
        // too, as the document's switch then comes into force over its pages.
        if (was != *change.book) {
            before.book = was;
            after.book = change.book;
        }
    }
    if (!after.page_shown && !after.book)
        return false;
    write_annotation_switch(after);
    remember(new AnnotationSwitchCommand(this, before, after, text), History::Recorded);
    return true;
}

// Serves the request as well as its undo and redo. A switch without a value, or with an empty id,
// is left as it is in the store.
void CaseDocument::write_annotation_switch(const AnnotationSwitch& to)
{
    AnnotationSwitchStore* store = m_c.switches;
    if (!store)
        return;
    // The document's switch first: in force, it decides over the page's.
    if (to.book && !to.book_id.isEmpty())
        store->write_book_annotations_switch(to.book_id, to.book->first, to.book->second);
    if (to.page_shown && !to.page_id.isEmpty())
        store->write_page_annotations_switch(to.page_id, *to.page_shown);
}

namespace {

// A column missing from the row reads as 0 or as an empty text, because QVariantMap::value then
// gives an invalid QVariant.
CaseDocument::Placement placement_from_row(const QVariantMap& row)
{
    CaseDocument::Placement p;
    p.object_id = row.value(QStringLiteral("object_id")).toString();
    p.slide = SlideId(row.value(QStringLiteral("slide_id")).toString());
    p.transform.rel_pos = QPointF(row.value(QStringLiteral("rel_x")).toDouble(),
                                  row.value(QStringLiteral("rel_y")).toDouble());
    p.transform.rel_size = QSizeF(row.value(QStringLiteral("rel_w")).toDouble(),
                                  row.value(QStringLiteral("rel_h")).toDouble());
    p.transform.rel_rect = QPointF(row.value(QStringLiteral("rel_rect_x")).toDouble(),
                                   row.value(QStringLiteral("rel_rect_y")).toDouble());
    p.transform.rotation = row.value(QStringLiteral("rotation")).toDouble();
    // Read as a double and cut to a whole number: 3.0 gives 3, and 2.9 gives 2.
    p.transform.z = int(row.value(QStringLiteral("z_index")).toDouble());
    p.data = row.value(QStringLiteral("instance_data_json")).toString();
    return p;
}

} // namespace

QList<CaseDocument::Placement> CaseDocument::placements_on(const SlideId& slide) const
{
    DatabaseManager* db = open_case();
    QList<Placement> placements;
    if (!db || !slide.is_valid())
        return placements;
    try {
        for (const QVariant& row : db->objects().get_placements_for_slide(slide.value()))
            placements.append(placement_from_row(row.toMap()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("reading the placements on slide %1 failed: %2").arg(slide.value(), what_of(e)));
        // As in objects_on, a failure part of the way through gives an empty list, not the rows
        // read so far.
        placements.clear();
    }
    return placements;
}

// None covers a placement that does not exist and one that could not be read; write_placement_data
// relies on this to write nothing in both cases.
std::optional<CaseDocument::Placement> CaseDocument::placement(const QString& object_id, const SlideId& slide) const
{
    DatabaseManager* db = open_case();
    if (!db || object_id.isEmpty() || !slide.is_valid())
        return std::nullopt;
    try {
        if (const std::optional<QVariantMap> row = db->objects().get_placement(object_id, slide.value()))
            return placement_from_row(*row);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("reading the placement of %1 failed: %2").arg(object_id, what_of(e)));
    }
    return std::nullopt;
}

bool CaseDocument::set_placement_data(const QString& object_id, const QString& slide_id, const QString& data,
                                      const QString& text)
{
    const std::optional<Placement> stored = placement(object_id, SlideId(slide_id));
    // The order matters: `stored` is tested before it is used, and the write runs last, only for a
    // text that differs. An unchanged text returns false and adds no step to the undo history.
    if (!stored || stored->data == data || !write_placement_data(object_id, slide_id, data))
        return false;
    // stored->data was read before the write, so it still holds the old text for undo.
    remember(new PlacementDataCommand(this, object_id, slide_id, stored->data, data, text), History::Recorded);
    return true;
}

bool CaseDocument::write_placement_data(const QString& object_id, const QString& slide_id, const QString& data)
{
    DatabaseManager* db = open_case();
    if (!db || db->is_read_only())
        return false;
    // Only a stored placement: a write to one taken away since (an undo
    // step outliving it) would make a bare row with no place of its own.
    if (!placement(object_id, SlideId(slide_id)))
        return false;
    try {
        if (!db->objects().upsert_placement(object_id, slide_id, {{QStringLiteral("instance_data_json"), data}}))
            return false;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("could not store the placement of %1: %2").arg(object_id, what_of(e)));
        return false;
    }
    // Both signals are sent here and not in set_placement_data, so that undo and redo, which call
    // this method directly, reach the listeners as well.
    if (m_c.registry)
        emit m_c.registry->placement_data_changed(object_id, slide_id, data);
    emit placement_changed(object_id, SlideId(slide_id));
    return true;
}

// Only passes the wish on to the switcher. The active slide is not set here but in
// set_active_slide, so a true result alone does not change m_active.
bool CaseDocument::switch_slide(const SlideId& slide)
{
    if (!slide.is_valid() || !m_c.switcher)
        return false;
    return m_c.switcher->switch_to(slide);
}

void CaseDocument::set_active_slide(const SlidePtr& slide)
{
    // Stored before the signal goes out, so the new slide is in place when slots run. The signal
    // is sent on each call, also when the same slide is set again.
    m_active = slide;
    emit active_slide_changed(active_slide());
}
