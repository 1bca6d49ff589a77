#pragma once

#include "core/models/object_node.h"
#include "core/models/object_row_store.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVarLengthArray>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <memory>

class ObjectRowStore;

// What a list of names needs of a stored object: its type, identity section
// and top-level internal flag, as the slide's build read them.
struct StoredName
{
    QString object_type;
    QVariantMap identity;
    bool internal = false;
};

// Live objects by id (weakly held: a destroyed item drops out by itself) and
// the read path from a canvas_objects row to its node. It writes no row: the
// object registry asks the case document for that and tells this index what
// it wrote. One per object registry, which owns it; GUI thread only.
class IDRegistry
{
public:
    IDRegistry();
    ~IDRegistry();
    IDRegistry(const IDRegistry&) = delete;
    IDRegistry& operator=(const IDRegistry&) = delete;

    // The open case's row store. `guard` (optional) is the QObject whose
    // lifetime bounds the store; once it is gone the store counts as absent.
    void set_store(ObjectRowStore* store, QObject* guard = nullptr);
    ObjectRowStore* store();
    // Where the rows are read: the rows a hydration holds, else the store.
    ObjectRowReader* rows();

    // Called with an id that has no live object left (the task registry's purge).
    using IdPurger = std::function<void(const QString&)>;
    void set_task_purger(IdPurger purger, QObject* guard);

    // Adds a live object to the id's set.
    void index_live(const QString& object_id, QObject* live);
    // The same, as the items that index themselves ask it.
    bool register_object(const QString& object_id, std::nullptr_t, QObject* live = nullptr)
    {
        index_live(object_id, live);
        return true;
    }
    // Whether the held row of the id already has every column as given (a
    // rebuilt item writing its row back unchanged): no write is needed.
    // False for a row not held.
    bool held_row_holds(const QString& object_id, const QVariantMap& columns) const;
    // The row of the id was written: a held copy and its remembered name
    // are let go, so the next read sees the database.
    void row_written(const QString& object_id);
    bool unregister(const QString& object_id, QObject* live = nullptr);

    QObject* find_by_id(const QString& object_id);
    QList<QObject*> find_all_by_id(const QString& object_id);
    QList<QObject*> get_all();

    NodePtr get_model(const QString& object_id);
    static NodePtr node_from_row(const QVariantMap& row);
    // The same, its metadata parsed from `metadata_utf8`, the row's
    // metadata_json as stored.
    static NodePtr node_from_row(const QVariantMap& row, const QByteArray& metadata_utf8);
    // The node of a row just read from the store: the held rows' node (parsed
    // once per hydration) when the row is held, else parsed here.
    NodePtr node_of_row(const QString& object_id, const QVariantMap& row);

    void clear();

    // The names of objects just built from their rows, so that a list of
    // them does not read every row again. Each is answered once; a write
    // through the registry, a new store or a purge forgets them.
    void remember_name(const QString& object_id, StoredName name);
    std::optional<StoredName> take_name(const QString& object_id);
    void forget_names();
    // Room for this many more live ids, so a slide's build does not regrow the map.
    void reserve_more(qsizetype count);

    // The metadata document as stored JSON text, and back (bad text gives an empty map).
    static QString metadata_to_json(const QVariant& metadata);
    static QVariant metadata_from_json(const QVariant& text);
    static QVariant metadata_from_json(const QByteArray& utf8);

private:
    friend class HeldRows;
    struct State;
    std::unique_ptr<State> m_state;
};

// Rows a hydration keeps for longer than one HeldRows scope: found by id,
// taken by position. A row can be let go (null) or dropped by a write; it is
// never answered again for that run.
class HeldRowSource
{
public:
    virtual ~HeldRowSource() = default;
    // The position of the row of `object_id`, or -1.
    virtual qsizetype find(const QString& object_id) const = 0;
    // The row at `index`; null once it was let go or dropped.
    virtual const QVariantMap* row(qsizetype index) const = 0;
    // The row's node, built once.
    virtual NodePtr node(qsizetype index) = 0;
    // A write touched the row: the database answers for it from now on.
    virtual void drop(qsizetype index) = 0;
};

// While one lives, reads of the given rows through the registry's rows() are
// answered from them without a query and their nodes are built once; a row
// the registry writes is dropped, so a read after it sees the database
// again. The hydrator holds the rows of the slide it rebuilds.
class HeldRows
{
public:
    // The node of the n-th row when it was already built elsewhere (a
    // worker parses a large slide's rows ahead of the build), else null.
    using Prepared = std::function<NodePtr(qsizetype)>;
    HeldRows(IDRegistry& ids, const QList<QVariantMap>& rows, Prepared prepared = {});
    // The rows [first, first + count) of `source`, which outlives this.
    HeldRows(IDRegistry& ids, HeldRowSource& source, qsizetype first, qsizetype count);
    ~HeldRows();
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;

    class Store;

private:
    IDRegistry& m_ids;
    std::unique_ptr<HeldRowSource> owned;
    std::unique_ptr<Store> held;
};
