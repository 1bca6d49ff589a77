/*
 * Keeps weak pointers to live objects by id and turns stored rows into nodes. Row reads go through
 * rows(), which picks the innermost HeldRows scope when it was opened on the current store, else
 * the store itself; a held row yields its cached node, another row is parsed through
 * node_from_row. A write must be reported with row_written, or held rows and remembered names go
 * on answering with old data. Names follow their own path: remembered once, handed out once, and
 * forgotten in bulk when the store changes.
 */
#include "core/canvas/identity/id_registry.h"

#include "core/canvas/identity/metadata_json.h"
#include "core/models/node_factory.h"
#include "core/models/object_row_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>

#include <vector>

struct IDRegistry::State
{
    ObjectRowStore* store = nullptr;
    // Tells a store set without a guard from one whose guard was destroyed; store_guard is null in
    // both cases.
    bool store_guarded = false;
    QPointer<QObject> store_guard;
    IDRegistry::IdPurger purger;
    QPointer<QObject> purger_guard;
    // The innermost open scope, linked to the outer ones through previous. The HeldRows objects
    // own them, not this state.
    HeldRows::Store* held = nullptr;
    QHash<QString, StoredName> names;
    // Almost every id has one live object: kept inline, not in a list of its own.
    QHash<QString, QVarLengthArray<QPointer<QObject>, 1>> live;
};

IDRegistry::IDRegistry() : m_state(std::make_unique<State>()) {}

// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares that type.
IDRegistry::~IDRegistry() = default;

namespace {

// Rows given as a list, held for one scope.
class ListRows final : public HeldRowSource
{
public:
    ListRows(const QList<QVariantMap>& rows, HeldRows::Prepared prepared)
        : rows(rows), nodes(size_t(rows.size())), dropped(size_t(rows.size()), false), prepared(std::move(prepared))
    {
        // When two rows carry the same object_id, the later position replaces the earlier one in
        // the index.
        index.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            index.insert(rows.at(i).value(QStringLiteral("object_id")).toString(), i);
    }
    qsizetype find(const QString& object_id) const override { return index.value(object_id, -1); }
    const QVariantMap* row(qsizetype i) const override { return dropped[size_t(i)] ? nullptr : &rows.at(i); }
    NodePtr node(qsizetype i) override
    {
        // The cached node comes first, then the one prepared elsewhere, and only then is the row
        // parsed. Dropping a row clears its node, so callers check row() before asking for it, as
        // Store::held does.
        NodePtr& node = nodes[size_t(i)];
        if (!node && prepared)
            node = prepared(i);
        if (!node)
            node = IDRegistry::node_from_row(rows.at(i));
        return node;
    }
    void drop(qsizetype i) override
    {
        // The row data stays in the list, since erasing it would shift the positions that the
        // index and the open scopes use; the flag alone makes row() answer null.
        dropped[size_t(i)] = true;
        nodes[size_t(i)].reset();
    }

private:
    QList<QVariantMap> rows;
    QHash<QString, qsizetype> index;
    std::vector<NodePtr> nodes;
    std::vector<bool> dropped;
    HeldRows::Prepared prepared;
};

} // namespace

// Lays a range of held rows over the store's reader. Reads of one object by id are answered from
// the held row when there is one; lists, placements, scope queries and name rows go straight to
// the inner reader, even for held ids.
class HeldRows::Store : public ObjectRowReader
{
public:
    Store(ObjectRowReader* inner, HeldRowSource& source, qsizetype first, qsizetype count)
        : inner(inner), source(source), first(first), end(first + count)
    {
    }

    ObjectRowReader* const inner;
    HeldRows::Store* previous = nullptr;

    NodePtr node(const QString& id)
    {
        const qsizetype i = held(id);
        return i < 0 ? nullptr : source.node(i);
    }

    // A held row is the stored row, so the store's no-change rule can be
    // answered here: rebuilt items write their rows back unchanged.
    bool holds(const QString& object_id, const QVariantMap& columns) const
    {
        // Only writable columns are compared, so a difference in another column does not count,
        // and a set with no writable column counts as held. A column that differs makes the answer
        // false, and the caller then has to write.
        const qsizetype i = held(object_id);
        if (i < 0)
            return false;
        const QVariantMap& row = *source.row(i);
        const QVariantMap kept = filter_columns(columns, OBJECT_WRITABLE_COLUMNS);
        for (auto c = kept.cbegin(); c != kept.cend(); ++c)
            if (!row_values_equal(row.value(c.key()), c.value()))
                return false;
        return true;
    }

    void drop(const QString& object_id)
    {
        if (const qsizetype i = held(object_id); i >= 0)
            source.drop(i);
    }

    bool is_open() const override { return inner->is_open(); }
    quint64 connection_token() const override { return inner->connection_token(); }
    QString project_dir() const override { return inner->project_dir(); }
    std::optional<quint64> rows_revision() const override { return inner->rows_revision(); }
    std::optional<QVariantMap> get_object(const QString& object_id) override
    {
        const qsizetype i = held(object_id);
        return i >= 0 ? std::optional<QVariantMap>(*source.row(i)) : inner->get_object(object_id);
    }
    QList<QVariantMap> get_all_objects() override { return inner->get_all_objects(); }
    std::optional<QVariantMap> get_placement(const QString& object_id, const QString& slide_id) override
    {
        return inner->get_placement(object_id, slide_id);
    }
    QList<QVariantMap> get_placements_for_object(const QString& object_id) override
    {
        return inner->get_placements_for_object(object_id);
    }
    std::optional<QList<QVariantMap>> rows_in_scope(const QString& scope, const QString& exclude_id) override
    {
        return inner->rows_in_scope(scope, exclude_id);
    }
    std::optional<QList<QVariantMap>> name_rows(const QStringList& object_ids) override
    {
        return inner->name_rows(object_ids);
    }

private:
    // The position of a row this scope answers for, or -1.
    qsizetype held(const QString& id) const
    {
        // With first 200 and count 100 the scope answers for positions 200 to 299. A find result
        // of -1 fails the lower bound, and a dropped row is null, so callers may dereference
        // row(i) for the position they get.
        const qsizetype i = source.find(id);
        return i >= first && i < end && source.row(i) ? i : -1;
    }

    HeldRowSource& source;
    const qsizetype first;
    const qsizetype end;
};

HeldRows::HeldRows(IDRegistry& ids, const QList<QVariantMap>& rows, Prepared prepared) : m_ids(ids)
{
    // Without a store there is nothing to answer for.
    if (ObjectRowReader* inner = ids.store()) {
        owned = std::make_unique<ListRows>(rows, std::move(prepared));
        // The Store keeps a reference to *owned, which is why the header declares owned before
        // held: members are destroyed in reverse order, so the Store goes first. Its inner reader
        // is the real store and not an outer scope, so a row missing here is read from the
        // database.
        held = std::make_unique<Store>(inner, *owned, 0, rows.size());
        held->previous = ids.m_state->held;
        ids.m_state->held = held.get();
    }
}

HeldRows::HeldRows(IDRegistry& ids, HeldRowSource& source, qsizetype first, qsizetype count) : m_ids(ids)
{
    if (ObjectRowReader* inner = ids.store()) {
        held = std::make_unique<Store>(inner, source, first, count);
        held->previous = ids.m_state->held;
        ids.m_state->held = held.get();
    }
}

HeldRows::~HeldRows()
{
    // Only the innermost scope unlinks itself, so nested scopes must close in the reverse order of
    // their opening. A scope that never had a store has no held and leaves the chain alone.
    if (held && m_ids.m_state->held == held.get())
        m_ids.m_state->held = held->previous;
}

void IDRegistry::set_store(ObjectRowStore* store, QObject* guard)
{
    m_state->store = store;
    m_state->store_guarded = guard != nullptr;
    m_state->store_guard = guard;
    // Remembered names were read from the previous store's rows. The live objects stay indexed;
    // clear() is what removes them.
    m_state->names.clear();
}

ObjectRowStore* IDRegistry::store()
{
    const State& h = *m_state;
    if (h.store_guarded && h.store_guard.isNull())
        return nullptr;
    return h.store;
}

ObjectRowReader* IDRegistry::rows()
{
    State& h = *m_state;
    ObjectRowStore* open = store();
    // Held rows answer only for the store they were read from.
    if (open && h.held && h.held->inner == open)
        return h.held;
    return open;
}

void IDRegistry::set_task_purger(IdPurger purger, QObject* guard)
{
    m_state->purger = std::move(purger);
    // Unlike the store's guard this one is not optional in effect: unregister calls the purger
    // only while the guard is alive, so a null guard means it is never called.
    m_state->purger_guard = guard;
}

QString IDRegistry::metadata_to_json(const QVariant& metadata)
{
    const QJsonValue value = QJsonValue::fromVariant(metadata);
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A scalar document: wrap and unwrap so the text stays valid JSON.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: the value 5 is written as "[5]" and returned as "5".
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QVariant IDRegistry::metadata_from_json(const QVariant& text)
{
    // Bytes and text end up in the same parser; a value of another type, a null column included,
    // counts as an empty document.
    if (text.typeId() == QMetaType::QByteArray)
        return metadata_from_json(text.toByteArray());
    if (text.typeId() != QMetaType::QString)
        return QVariantMap{};
    return metadata_from_json(text.toString().toUtf8());
}

QVariant IDRegistry::metadata_from_json(const QByteArray& utf8)
{
    const QByteArray bytes = utf8.trimmed();
    if (bytes.isEmpty())
        return QVariantMap{};
    QJsonParseError error{};
    // Nearly every document is an object, read straight into its map; one
    // that reader leaves is parsed as it is, anything else wrapped so a
    // scalar document parses too.
    if (bytes.startsWith('{')) {
        if (std::optional<QVariantMap> map = metadata_json::parse_object(bytes))
            return *std::move(map);
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject())
            return doc.object().toVariantMap();
    }
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    // The size test rejects text such as "1,2", which is valid only because of the added brackets.
    // The retry below runs at most once, since its re-encoded text is valid UTF-8.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        // Text read as a string has its bad sequences replaced, and parses.
        if (!bytes.isValidUtf8())
            return metadata_from_json(QString::fromUtf8(bytes).toUtf8());
        return QVariantMap{};
    }
    // The result need not be a map: a stored "[1,2]" comes back as a list and "5" as a number.
    return doc.array().at(0).toVariant();
}

void IDRegistry::index_live(const QString& object_id, QObject* live)
{
    if (object_id.isEmpty() || !live)
        return;
    auto& set = m_state->live[object_id];
    // Indexing the same object again changes nothing. New ones go to the end, so find_by_id
    // answers with the earliest indexed object that is still alive.
    for (const QPointer<QObject>& p : std::as_const(set))
        if (p.data() == live)
            return;
    set.append(QPointer<QObject>(live));
}

bool IDRegistry::held_row_holds(const QString& object_id, const QVariantMap& columns) const
{
    const State& h = *m_state;
    // Repeats the tests of store() and rows(), which are not const: a vanished store or a scope
    // opened on another store must not suppress a write.
    const bool store_gone = h.store_guarded && h.store_guard.isNull();
    return !store_gone && h.held && h.held->inner == h.store && h.held->holds(object_id, columns);
}

void IDRegistry::row_written(const QString& object_id)
{
    m_state->names.remove(object_id);
    // Every open scope lets the row go, not just the innermost; otherwise an outer scope would
    // answer with the old row once the inner one closes.
    for (HeldRows::Store* held = m_state->held; held; held = held->previous)
        held->drop(object_id);
}

// Given an object, removes that one and any dead pointers under the id; given null, removes the
// whole entry. The index is updated before the purger runs, so the purger finds the id gone. With
// A and B under one id, removing A purges nothing and removing B does. An id that was never
// indexed is purged too.
bool IDRegistry::unregister(const QString& object_id, QObject* live)
{
    auto& map = m_state->live;
    auto it = map.find(object_id);
    if (it != map.end()) {
        if (live) {
            it->removeIf([live](const QPointer<QObject>& p) { return p.isNull() || p.data() == live; });
            if (it->isEmpty())
                map.erase(it);
        } else {
            map.erase(it);
        }
    }
    if (find_all_by_id(object_id).isEmpty()) {
        State& h = *m_state;
        if (h.purger && !h.purger_guard.isNull())
            h.purger(object_id);
    }
    return true;
}

QList<QObject*> IDRegistry::find_all_by_id(const QString& object_id)
{
    QList<QObject*> out;
    auto& map = m_state->live;
    auto it = map.find(object_id);
    if (it == map.end())
        return out;
    // Destroyed objects leave null pointers behind, which are swept out here on lookup. An entry
    // left empty is erased below, so a lookup can change the map.
    it->removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
    out.reserve(it->size());
    for (const QPointer<QObject>& p : std::as_const(*it))
        out.append(p.data());
    if (it->isEmpty())
        map.erase(it);
    return out;
}

QObject* IDRegistry::find_by_id(const QString& object_id)
{
    const QList<QObject*> all = find_all_by_id(object_id);
    return all.isEmpty() ? nullptr : all.first();
}

QList<QObject*> IDRegistry::get_all()
{
    QList<QObject*> out;
    // The keys are copied first because find_all_by_id may erase entries, which would invalidate
    // an iterator over the map.
    const QStringList ids = m_state->live.keys();
    for (const QString& id : ids)
        out.append(find_all_by_id(id));
    return out;
}

NodePtr IDRegistry::node_from_row(const QVariantMap& row) { return node_from_row(row, {}); }

NodePtr IDRegistry::node_from_row(const QVariantMap& row, const QByteArray& metadata_utf8)
{
    NodeFields fields;
    fields.object_id = row.value(QStringLiteral("object_id")).toString();
    fields.object_type = row.value(QStringLiteral("object_type")).toString();
    const QVariant parent = row.value(QStringLiteral("parent_id"));
    // A null parent leaves the field at its default instead of turning it into an empty string.
    if (parent.isValid() && !parent.isNull())
        fields.parent_id = parent.toString();
    fields.x = row.value(QStringLiteral("rel_x")).toDouble();
    fields.y = row.value(QStringLiteral("rel_y")).toDouble();
    fields.z_index = row.value(QStringLiteral("z_index")).toInt();
    // Empty bytes mean that none were passed, and the row's own metadata_json is parsed instead.
    fields.metadata = metadata_utf8.isEmpty() ? metadata_from_json(row.value(QStringLiteral("metadata_json")))
                                              : metadata_from_json(metadata_utf8);
    fields.is_locked = row.value(QStringLiteral("is_locked")).toInt() != 0;
    return create_node(fields.object_type, fields);
}

NodePtr IDRegistry::node_of_row(const QString& object_id, const QVariantMap& row)
{
    HeldRows::Store* held = m_state->held;
    // The rows() test ensures that the scope belongs to the current store. A row that is not held,
    // or was dropped by a write, gives no node here and is parsed from the argument.
    if (held && rows() == held)
        if (NodePtr node = held->node(object_id))
            return node;
    return node_from_row(row);
}

// Answers null without a store, for an empty id or for an unknown row. Repeated calls for a held
// row share one node, while a row read from the store is parsed anew each time.
NodePtr IDRegistry::get_model(const QString& object_id)
{
    ObjectRowReader* rows = this->rows();
    if (!rows || object_id.isEmpty())
        return nullptr;
    if (rows == m_state->held)
        if (NodePtr node = m_state->held->node(object_id))
            return node;
    const auto row = rows->get_object(object_id);
    if (!row)
        return nullptr;
    return node_from_row(*row);
}

void IDRegistry::clear()
{
    // Only the index and the names go: the store, the purger and the open scopes stay, and the
    // purger is not called for the removed ids.
    m_state->live.clear();
    m_state->names.clear();
}

void IDRegistry::remember_name(const QString& object_id, StoredName name)
{
    m_state->names.insert(object_id, std::move(name));
}

std::optional<StoredName> IDRegistry::take_name(const QString& object_id)
{
    auto& names = m_state->names;
    const auto it = names.find(object_id);
    if (it == names.end())
        return std::nullopt;
    // The name is moved out before its entry is erased, since erasing destroys what the iterator
    // points to.
    StoredName name = std::move(*it);
    names.erase(it);
    return name;
}

void IDRegistry::forget_names()
{
    // Freed on a later turn: the names of a 10k slide took milliseconds to
    // free inside the slide switch that asked.
    QHash<QString, StoredName> gone;
    // The swap empties the names at once, so later calls see none. The lambda's copy shares the
    // hash data and keeps it alive until the timer has fired; without an application object it is
    // freed on return.
    gone.swap(m_state->names);
    if (!gone.isEmpty() && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [gone] {});
}

void IDRegistry::reserve_more(qsizetype count)
{
    auto& map = m_state->live;
    // With 300 ids indexed and a count of 200, room for 500 is wanted; a map that already has it
    // is left alone.
    if (const qsizetype wanted = map.size() + count; map.capacity() < wanted)
        map.reserve(wanted);
    // A rebuilt slide remembers the name of each of its objects.
    auto& names = m_state->names;
    if (const qsizetype wanted = names.size() + count; names.capacity() < wanted)
        names.reserve(wanted);
}
