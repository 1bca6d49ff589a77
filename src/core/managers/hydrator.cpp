#include "core/managers/hydrator.h"
#include "core/canvas/item_abilities.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/canvas_object_item.h"
#include "core/canvas/geo_anchors.h"
#include "core/canvas/slide_link.h"
#include "core/canvas/stored_views.h"
#include "core/canvas/identity/id_registry.h"
#include "core/canvas/node_update_hub.h"
#include "core/diagnostics/logger.h"
#include "core/engines/canvas/object_classification.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/free_heap.h"
#include "core/runtime/turn_clock.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/sqlite_connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QCoreApplication>
#include <QJsonObject>
#include <QMetaMethod>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

#include <utility>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <thread>
#include <tuple>

namespace {

Logger& log()
{
    static Logger& l = get_logger(QStringLiteral("core.runtime.hydrator"));
    return l;
}

const QString STAGE_CANVAS = QStringLiteral("stage_canvas");

// From this many rows a slide's spent read is handed back to the system.
constexpr qsizetype LARGE_SLIDE_ROWS = 1000;

// Whether a column's value is a short text of its row alone that an item
// keeps (its id); the stored document is long and is let go with its row,
// and a text the read shares between rows (the slide, the type) is one
// string already.
bool is_short_text(const QVariant& value)
{
    constexpr qsizetype SHORT_TEXT = 256;
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString& text = *static_cast<const QString*>(value.constData());
    return !text.isEmpty() && text.size() < SHORT_TEXT && text.isDetached();
}

// The short texts of the rows read on the worker outlive the rows in the
// items and lists built from them. Read in place, one live id per row kept
// most of the pages of the spent rows resident after the open (about 4 kB
// a row at ten thousand rows); copied side by side once the read is done,
// those pages can go back to the system.
void pack_short_texts(QVariantMap* rows, qsizetype count)
{
    std::vector<QString> copies;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariantMap& map = rows[i];
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (is_short_text(*it)) {
                const auto& text = *static_cast<const QString*>(it->constData());
                copies.emplace_back(text.constData(), text.size());
            }
    }
    size_t next = 0;
    for (qsizetype i = 0; i < count; ++i) {
        QVariantMap& map = rows[i];
        for (auto it = map.begin(); it != map.end(); ++it)
            if (is_short_text(*it))
                *it = QVariant(std::move(copies[next++]));
    }
}

// After a large slide's build, when its spent heap goes back.
constexpr int HEAP_TRIM_DELAY_MS = 1000;

// A map child's anchor and any object's slide link live in their sections
// and in the container's properties; a rebuilt item gets the mirror back.
// The top-level entries the build reads of an object's metadata, found in
// one walk over its few keys: four searches of the map, each comparing
// strings, cost a rebuilt rectangle about 0.5 k instructions.
struct BuildSections
{
    const QVariant* identity = nullptr;
    const QVariant* internal = nullptr;
    const QVariant* geo = nullptr;
    const QVariant* link = nullptr;
};

BuildSections build_sections(const QVariantMap& meta)
{
    const QString& identity = metadata_sections::key(MetadataSection::Identity);
    const QString& geo = metadata_sections::key(MetadataSection::Geo);
    const QString& link = metadata_sections::key(MetadataSection::Link);
    BuildSections out;
    for (auto it = meta.cbegin(), end = meta.cend(); it != end; ++it) {
        const QString& key = it.key();
        if (key == identity)
            out.identity = &it.value();
        else if (key == QLatin1String("is_internal"))
            out.internal = &it.value();
        else if (key == geo)
            out.geo = &it.value();
        else if (key == link)
            out.link = &it.value();
    }
    return out;
}

void restore_map_sections(CanvasObjectItem* item, const BuildSections& sections)
{
    if (sections.geo)
        geo_anchors::restore_anchor(item, *sections.geo);
    if (sections.link)
        slide_link::restore_link(item, *sections.link);
}
const QString PDF_PAGE_PREFIX = QStringLiteral("pdf_page_");
const QString PLACEMENT_SUFFIX = QStringLiteral("__placement");
// Threads parsing a large slide's rows at most, the reader included.
constexpr qsizetype MAX_PARSERS = 3;

double num(const QVariant& v, double fallback = 0.0)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : fallback;
}

// The stage's white page is a plain rectangle that is also a QObject.
bool says_background(QGraphicsItem* item)
{
    const QObject* object = dynamic_cast<QObject*>(item);
    return object && object->property("is_background").toBool();
}

// Whether an item says it is a map, by a property of its class or one of
// its own. A lookup by name per item was a fifth of a large slide's finish.
bool says_map(const QObject* item)
{
    static QHash<const QMetaObject*, bool> by_class;
    const QMetaObject* meta = item->metaObject();
    auto it = by_class.constFind(meta);
    if (it == by_class.constEnd())
        it = by_class.insert(meta, meta->indexOfProperty("is_map") >= 0);
    if (!*it && item->dynamicPropertyNames().isEmpty())
        return false;
    return item->property("is_map").toBool();
}

// The slide's objects land in the registries within a few turns: room for
// them first, rather than tables regrown a dozen times over ten thousand.
void reserve_for(MatrixSlideObjects* matrix, qsizetype objects)
{
    if (objects <= 0)
        return;
    if (matrix) {
        matrix->ids().reserve_more(objects);
        matrix->reserve_more(objects);
        matrix->node_hub().reserve_more(objects);
    }
}

bool is_top_level(const QString& parent_id) { return parent_id.isEmpty() || parent_id == STAGE_CANVAS; }

// Created items of one run, in insertion order.
struct Created
{
    QList<QString> order;
    QHash<QString, QPointer<CanvasObjectItem>> items;

    void reserve(qsizetype count)
    {
        order.reserve(count);
        items.reserve(count);
    }
    void add(const QString& key, CanvasObjectItem* item)
    {
        const qsizetype before = items.size();
        items.insert(key, item);
        if (items.size() != before)
            order << key;
    }
    CanvasObjectItem* get(const QString& key) const
    {
        const auto it = items.constFind(key);
        return it == items.constEnd() ? nullptr : it->data();
    }
    QList<CanvasObjectItem*> live() const
    {
        QList<CanvasObjectItem*> out;
        for (const QString& key : order)
            if (CanvasObjectItem* item = get(key))
                out << item;
        return out;
    }
};

// A page named by its durable page id, else the page showing the row's page number.
CanvasObjectItem* find_page(const Created& created, const QString& page_id, const QVariantMap& metadata)
{
    for (CanvasObjectItem* item : created.live())
        if (item->pdf_page_id() == page_id)
            return item;
    const QVariant page_num =
        metadata_sections::read(metadata, MetadataSection::Identity).value(QStringLiteral("page_num"));
    bool ok = false;
    const int n = page_num.toInt(&ok);
    if (!ok || n == -1)
        return nullptr;
    for (CanvasObjectItem* item : created.live())
        if (item->is_pdf_page() && item->pdf_page_num() == n)
            return item;
    return nullptr;
}

CanvasObjectItem* resolve_parent(const QString& parent_id, const QVariantMap& metadata, const Created& created)
{
    if (is_top_level(parent_id))
        return nullptr;
    if (CanvasObjectItem* item = created.get(parent_id))
        return item;
    if (parent_id.startsWith(PDF_PAGE_PREFIX))
        return find_page(created, parent_id, metadata);
    return nullptr;
}

bool has_page_rect(const CanvasObjectItem* parent)
{
    if (!parent || !parent->is_pdf_page())
        return false;
    const QRectF r = parent->norm_reference_rect();
    return r.width() > 0 && r.height() > 0;
}

// A row's position in its parent's coordinates: page children are stored as
// fractions of the page's reference rectangle (the saves write them so on
// every path), everything else as parent coordinates.
QPointF stored_position(double x, double y, const CanvasObjectItem* parent)
{
    if (!has_page_rect(parent))
        return {x, y};
    const QRectF ref = parent->norm_reference_rect();
    if (std::abs(x) > 5 || std::abs(y) > 5) {
        // An absolute position written by an older version.
        x = std::clamp(x / ref.width(), 0.0, 1.0);
        y = std::clamp(y / ref.height(), 0.0, 1.0);
    }
    return {x * ref.width(), y * ref.height()};
}

// Whether making `parent` the parent of `item` closes a loop.
bool would_cycle(const QGraphicsItem* item, const QGraphicsItem* parent)
{
    for (const QGraphicsItem* p = parent; p; p = p->parentItem())
        if (p == item)
            return true;
    return false;
}

// Connects sender.signal to receiver.slot by name when both exist.
void relay(QObject* sender, const char* signal, QObject* receiver, const char* slot)
{
    const QMetaObject* sm = sender->metaObject();
    const QMetaObject* rm = receiver->metaObject();
    // The pair of methods is looked up once per pair of classes: a walk of
    // both method tables per item was a tenth of a large slide's hydration.
    // Keyed by the names' addresses: the callers name them with literals,
    // and a key of strings was made per item.
    using Key = std::tuple<const QMetaObject*, const QMetaObject*, const char*, const char*>;
    static std::map<Key, std::pair<int, int>> found;
    const Key key{sm, rm, signal, slot};
    auto it = found.find(key);
    if (it == found.end()) {
        std::pair<int, int> pair{-1, -1};
        for (int i = 0; i < sm->methodCount() && pair.first < 0; ++i) {
            const QMetaMethod s = sm->method(i);
            if (s.methodType() != QMetaMethod::Signal || s.name() != signal)
                continue;
            for (int j = 0; j < rm->methodCount(); ++j) {
                const QMetaMethod r = rm->method(j);
                if (r.name() == slot && QMetaObject::checkConnectArgs(s, r)) {
                    pair = {i, j};
                    break;
                }
            }
        }
        it = found.emplace(key, pair).first;
    }
    if (it->second.first >= 0)
        QObject::connect(sender, sm->method(it->second.first), receiver, rm->method(it->second.second),
                         Qt::UniqueConnection);
}

// The views are asked for once per build step, not once per item.
void relay_to_views(CanvasObjectItem* item, const QList<QGraphicsView*>& views)
{
    for (QGraphicsView* view : views) {
        relay(item, "position_changed", view, "item_position_changed");
        relay(item, "geometry_changed", view, "item_geometry_changed");
    }
}

} // namespace

void Hydrator::register_type(kinds::ObjectKind kind, ItemFactory factory)
{
    m_factories[std::size_t(kind)] = std::move(factory);
}

bool Hydrator::has_type(const QString& object_type) const
{
    const auto kind = kinds::kind_from_stored(object_type);
    return kind && has_type(*kind);
}

QList<kinds::ObjectKind> Hydrator::kinds_without_factory() const
{
    QList<kinds::ObjectKind> missing;
    for (const kinds::ObjectKindEntry& e : kinds::object_kind_table())
        if (e.builds_item && !has_type(e.kind))
            missing.append(e.kind);
    return missing;
}

CanvasObjectItem* Hydrator::create_item(const QString& object_type, const QVariantMap& metadata, const QVariantMap& row,
                                        CanvasObjectItem* parent, const QString& object_id,
                                        ObjectRegistry* registry) const
{
    const kinds::KindOrError kind = kinds::parse_stored_kind(object_type);
    if (!kind.kind) {
        log().warning(QStringLiteral("%1 Object %2 is kept stored and skipped.").arg(kind.error, object_id));
        return nullptr;
    }
    const ItemFactory& factory = m_factories[std::size_t(*kind.kind)];
    if (!factory) {
        log().warning(
            QStringLiteral("No item is built for object_type '%1' (%2), skipping.").arg(object_type, object_id));
        return nullptr;
    }
    CanvasObjectItem* item = factory(HydrationRow{object_type, metadata, row, parent, object_id, registry});
    if (item)
        item->attach(); // no-op when the type's factory used make_canvas_item
    return item;
}

QVariantMap Hydrator::safe_meta(const QVariant& text, const QString& object_id)
{
    if (!text.isValid() || text.isNull())
        return {};
    if (text.typeId() == QMetaType::QVariantMap)
        return text.toMap();
    const QString raw = text.toString();
    if (raw.isEmpty())
        return {};
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(raw.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) {
        log().warning(QStringLiteral("Corrupt metadata_json for object %1 — hydrating with defaults").arg(object_id));
        return {};
    }
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}

int Hydrator::page_num_from(const QVariantMap& metadata)
{
    const QVariant v = metadata_sections::read(metadata, MetadataSection::Identity).value(QStringLiteral("page_num"));
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : -1;
}

QString Hydrator::stamp_text(const QVariantMap& metadata, const QString& identity_key, const QString& property_key)
{
    QVariant v = metadata_sections::read(metadata, MetadataSection::Identity).value(identity_key);
    if (!v.isValid() || v.isNull())
        v = metadata.value(QStringLiteral("properties")).toMap().value(property_key);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

namespace {

// The columns the build reads of a row, taken out of its map once (by a
// parser thread for a large slide): the window took them by name, several
// lookups per row.
struct RowColumns
{
    QString object_id;
    QString object_type;
    QString parent_id;
    double rel_x = 0;
    double rel_y = 0;
    double rel_w = 0;
    double rel_h = 0;
    double rotation = 0;
    double z_index = 0;
    bool top_level = true;

    static RowColumns of(const QVariantMap& row)
    {
        RowColumns c;
        c.object_id = row.value(QStringLiteral("object_id")).toString();
        c.object_type = row.value(QStringLiteral("object_type")).toString();
        c.parent_id = row.value(QStringLiteral("parent_id")).toString();
        c.rel_x = num(row.value(QStringLiteral("rel_x")));
        c.rel_y = num(row.value(QStringLiteral("rel_y")));
        c.rel_w = num(row.value(QStringLiteral("rel_w")));
        c.rel_h = num(row.value(QStringLiteral("rel_h")));
        c.rotation = num(row.value(QStringLiteral("rotation")));
        c.z_index = num(row.value(QStringLiteral("z_index")));
        c.top_level = is_top_level(c.parent_id);
        return c;
    }
};

} // namespace

// One slide being rebuilt. A large slide is built over several turns of the
// event loop so the window keeps answering; everything that needs the whole
// slide finishes it first (`finish_pending`). Its rows answer the registry's
// reads while a step builds them (HeldRows over the job's own table, which
// lives as long as the job: a table per step was a tenth of a step).
struct Hydrator::Job final : HeldRowSource
{
    // What the worker read. The rows are handed over as soon as they are
    // read; the worker then goes on parsing their metadata into nodes, in
    // row order, while the window builds the first rows: parsing was a fifth
    // of opening a large slide.
    struct Read
    {
        // Sized once the worker has counted the rows, before the first is
        // handed over, and never again: the window and the parsers read
        // the first `available` rows while the worker fills the rest.
        // Handed over in chunks as they are read: the window built nothing
        // until the last of ten thousand rows was read (a fifth of the open).
        std::vector<QVariantMap> rows;
        std::vector<QByteArray> metadata; // each row's metadata_json as stored
        std::atomic<qsizetype> available{0};
        bool ok = false;
        QString error;
        std::mutex lock;
        std::condition_variable rows_read; // more rows, or the read's end
        bool done_reading = false; // under lock
        // The rows are parsed in blocks by a few threads, each block in row
        // order: a block's first `parsed[block]` nodes are final. One thread
        // parsed no faster than the window built, and the window then
        // parsed rows itself.
        static constexpr qsizetype BLOCK = 64;
        std::vector<NodePtr> nodes;
        // Each node's metadata views, decoded with it.
        std::vector<stored_metadata::DocumentViews> views;
        std::vector<RowColumns> columns;
        std::unique_ptr<std::atomic<qsizetype>[]> parsed;
        std::atomic<bool> stop{false};
        // The window waits here for a row the parsers have not reached
        // rather than parse it itself: at ten thousand rows it overtook them
        // and parsed a fifth of its rows on its own thread.
        std::mutex progress_lock;
        std::condition_variable progress;
        std::atomic<int> waiting{0};
        qsizetype parsers_left = 0; // under progress_lock; set before the rows are handed over

        // Whether row `index` is parsed by `deadline`; false also once every
        // parser has ended short of it (stopped).
        bool wait_prepared(qsizetype index, std::chrono::steady_clock::time_point deadline)
        {
            if (is_prepared(index))
                return true;
            std::unique_lock<std::mutex> hold(progress_lock);
            ++waiting;
            const auto done = qScopeGuard([this] { --waiting; });
            while (!is_prepared(index) && parsers_left > 0) {
                // Short slices: a wake-up missed between the flag and the
                // count costs a slice, never the whole wait.
                const auto slice = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
                progress.wait_until(hold, slice);
                if (std::chrono::steady_clock::now() >= deadline)
                    return is_prepared(index);
            }
            return is_prepared(index);
        }
        // Whether every parser ended without reaching the row (stopped): it
        // is then parsed where it is needed.
        bool is_stopped_short(qsizetype index)
        {
            const std::lock_guard<std::mutex> hold(progress_lock);
            return parsers_left == 0 && !is_prepared(index);
        }
        void tell_waiting()
        {
            if (waiting.load() > 0) {
                const std::lock_guard<std::mutex> hold(progress_lock);
                progress.notify_all();
            }
        }

        // Under `lock`, before any row is handed over.
        void size_for(qsizetype count)
        {
            rows.resize(size_t(count));
            metadata.resize(size_t(count));
            nodes.resize(size_t(count));
            views.resize(size_t(count));
            columns.resize(size_t(count));
            parsed = std::make_unique<std::atomic<qsizetype>[]>(size_t(count / BLOCK + 1));
        }
        // The rows read so far.
        qsizetype read_so_far() const { return available.load(std::memory_order_acquire); }
        // Hands the rows up to `count` over.
        void publish(qsizetype count)
        {
            {
                const std::lock_guard<std::mutex> hold(lock);
                available.store(count, std::memory_order_release);
            }
            rows_read.notify_all();
        }
        // Until the rows before `end` are read; the rows there are (fewer
        // once the read ended short, none once stopped).
        qsizetype wait_read(qsizetype end)
        {
            std::unique_lock<std::mutex> hold(lock);
            rows_read.wait(hold, [&] { return read_so_far() >= end || done_reading || stop.load(); });
            return stop.load() ? 0 : std::min(end, read_so_far());
        }
        // Ends the read and the parsers where they are.
        void halt()
        {
            {
                const std::lock_guard<std::mutex> hold(lock);
                stop = true;
            }
            rows_read.notify_all();
        }
        // Moved out: each row's views are adopted once.
        stored_metadata::DocumentViews* prepared_views(qsizetype index)
        {
            return is_prepared(index) && nodes[size_t(index)] ? &views[size_t(index)] : nullptr;
        }
        const RowColumns* prepared_columns(qsizetype index) const
        {
            return is_prepared(index) ? &columns[size_t(index)] : nullptr;
        }
        NodePtr prepared(qsizetype index) const { return is_prepared(index) ? nodes[size_t(index)] : nullptr; }
        bool is_prepared(qsizetype index) const
        {
            if (index < 0 || size_t(index) >= nodes.size())
                return false;
            return index % BLOCK < parsed[size_t(index / BLOCK)].load(std::memory_order_acquire);
        }
        // Parses the blocks first, first + step, ... of the rows, each once
        // it is read.
        void parse(qsizetype first, qsizetype step)
        {
            const auto total = qsizetype(rows.size());
            for (qsizetype block = first; block * BLOCK < total; block += step) {
                const qsizetype end = wait_read(std::min(total, (block + 1) * BLOCK));
                for (qsizetype i = block * BLOCK; i < end; ++i) {
                    if (stop.load(std::memory_order_relaxed))
                        return;
                    const QVariantMap& row = rows[size_t(i)];
                    columns[size_t(i)] = RowColumns::of(row);
                    nodes[size_t(i)] = metadata[size_t(i)].isEmpty()
                        ? IDRegistry::node_from_row(row)
                        : IDRegistry::node_from_row(row, metadata[size_t(i)]);
                    if (nodes[size_t(i)])
                        views[size_t(i)] = stored_metadata::decode_all(nodes[size_t(i)]->metadata_map());
                    parsed[size_t(block)].store(i - block * BLOCK + 1);
                    tell_waiting();
                }
                if (end < std::min(total, (block + 1) * BLOCK))
                    return; // the read ended short
            }
        }
        // Runs one parser's share, then counts it out for the waiting window.
        void parse_share(qsizetype first, qsizetype step)
        {
            parse(first, step);
            {
                const std::lock_guard<std::mutex> hold(progress_lock);
                --parsers_left;
            }
            progress.notify_all();
        }
    };

    quint64 serial = 0;
    // Room the registries make for the slide's objects, in a turn of its
    // own: growing them by ten thousand entries was a third of the switch's
    // turn.
    qsizetype to_reserve = 0;
    // The case file a worker is still to read the rows from. Started in the
    // turn after the switch: opened beside the switch's own write of the
    // slide left, the worker's connection held that write back for tens of
    // milliseconds.
    QString to_read;
    QString slide_id;
    QPointer<QGraphicsScene> scene;
    QPointer<MatrixSlideObjects> matrix;
    quint64 purge_generation = 0;
    // One read row as the build holds it.
    struct Row
    {
        QVariantMap map; // every column; empty once let go
        std::optional<RowColumns> columns; // taken here when no parser had
        NodePtr node;
        bool held = true; // false once let go, or a write touched it
    };
    std::vector<Row> rows;
    qsizetype size() const { return qsizetype(rows.size()); }
    void append(const QVariantMap& row)
    {
        rows.push_back(Row{row, std::nullopt, nullptr, true});
        // Rows handed over after the index was made join it.
        if (indexed) {
            const qsizetype at = size() - 1;
            const RowColumns* c = parsed ? parsed->prepared_columns(at) : nullptr;
            index.insert(c ? c->object_id : row.value(QStringLiteral("object_id")).toString(), at);
        }
    }
    // The row being built: nearly every read while an item is built is of
    // its own row.
    qsizetype current = -1;
    mutable QHash<QString, qsizetype> index; // of every row, made at the first other read
    mutable bool indexed = false;
    QVariantList placements;
    qsizetype next = 0;
    Created created;
    std::thread reader;
    std::shared_ptr<Read> read;
    // The worker's parsed nodes, kept once its rows are taken.
    std::shared_ptr<Read> parsed;
    // The views of earlier rows the build stopped holding: decoded by the
    // parsers, freed on a pool thread after each step.
    std::vector<stored_metadata::DocumentViews> evicted_views;
    void release_evicted_views()
    {
        if (evicted_views.empty())
            return;
        QThreadPool::globalInstance()->start([spent = std::exchange(evicted_views, {})]() mutable { spent.clear(); });
    }
    // Views kept from repainting the scene at every step, and their modes.
    QList<std::pair<QPointer<QGraphicsView>, QGraphicsView::ViewportUpdateMode>> held_views;

    // Rows still to come from the worker.
    bool reading() const { return read != nullptr; }

    const RowColumns& columns(qsizetype i)
    {
        if (parsed)
            if (const RowColumns* c = parsed->prepared_columns(i))
                return *c;
        Row& row = rows[size_t(i)];
        if (!row.columns)
            row.columns = RowColumns::of(row.map);
        return *row.columns;
    }
    // A built top-level row is not needed again.
    void let_go(qsizetype i)
    {
        Row& row = rows[size_t(i)];
        row.held = false;
        row.map = QVariantMap();
        row.node.reset();
    }

    qsizetype find(const QString& object_id) const override
    {
        if (current >= 0 && current < size()) {
            const Row& row = rows[size_t(current)];
            const RowColumns* c = row.columns ? &*row.columns : (parsed ? parsed->prepared_columns(current) : nullptr);
            if (c && c->object_id == object_id)
                return current;
        }
        if (!indexed) {
            indexed = true;
            index.reserve(size());
            for (qsizetype i = 0; i < size(); ++i) {
                const Row& row = rows[size_t(i)];
                if (!row.held)
                    continue;
                const RowColumns* c = row.columns ? &*row.columns : (parsed ? parsed->prepared_columns(i) : nullptr);
                index.insert(c ? c->object_id : row.map.value(QStringLiteral("object_id")).toString(), i);
            }
        }
        return index.value(object_id, -1);
    }
    const QVariantMap* row(qsizetype i) const override
    {
        const Row& row = rows[size_t(i)];
        return row.held ? &row.map : nullptr;
    }
    NodePtr node(qsizetype i) override
    {
        Row& row = rows[size_t(i)];
        // A row the parsers reached is never parsed again here, even one
        // that gave no node. Only a read ahead of them (another row than the
        // one being built) is parsed here: waiting for it could be long.
        if (!row.node)
            row.node = parsed && parsed->is_prepared(i) ? parsed->prepared(i) : IDRegistry::node_from_row(row.map);
        return row.node;
    }
    void drop(qsizetype i) override
    {
        rows[size_t(i)].held = false;
        rows[size_t(i)].node.reset();
    }
    void hold_views()
    {
        if (!scene)
            return;
        for (QGraphicsView* view : scene->views()) {
            held_views.append({view, view->viewportUpdateMode()});
            view->setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
        }
    }
    void release_views(bool repaint)
    {
        for (const auto& [view, mode] : std::as_const(held_views)) {
            if (!view)
                continue;
            view->setViewportUpdateMode(mode);
            if (repaint)
                view->viewport()->update();
        }
        held_views.clear();
    }
    ~Job()
    {
        for (const std::shared_ptr<Read>& r : {read, parsed})
            if (r)
                r->halt();
        if (reader.joinable())
            reader.join();
        release_views(false);
        // The parsed documents of ten thousand rows take a while to free:
        // a pool thread lets go of them, not the window's.
        release_evicted_views();
        if (parsed || read || !rows.empty()) {
            const bool large = rows.size() >= LARGE_SLIDE_ROWS;
            QThreadPool::globalInstance()->start([spent = std::move(parsed), spent_read = std::move(read),
                                                  spent_rows = std::move(rows), large]() mutable {
                spent_rows.clear();
                spent_read.reset();
                spent.reset();
                // A large slide's read, parse and build left tens of
                // megabytes free in the heap (several arenas, as the
                // parsers ran on their own threads) that the allocator
                // keeps resident. They go back to the system once the
                // slide's bands and tile are likely painted: trimmed
                // meanwhile, the window thread's paint waits on the arena
                // and then faults the pages in again.
                if (large)
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [] {
                            QTimer::singleShot(HEAP_TRIM_DELAY_MS, QCoreApplication::instance(),
                                               [] { QThreadPool::globalInstance()->start(return_free_heap); });
                        },
                        Qt::QueuedConnection);
            });
        }
    }
};

struct Hydrator::HeldViews
{
    QList<std::pair<QPointer<QGraphicsView>, QGraphicsView::ViewportUpdateMode>> views;
    QList<QPointer<QGraphicsScene>> scenes;
};

Hydrator::Hydrator(DatabaseManager* database) : m_database(database), m_receiver(std::make_unique<QObject>()) {}

Hydrator::~Hydrator()
{
    // The reader is joined before its receiver (and the timers under it,
    // which call back into this object) goes.
    release_held_views();
    m_pending.reset();
    m_receiver.reset();
}

void Hydrator::release_held_views()
{
    if (m_release_timer)
        m_release_timer->stop();
    const std::unique_ptr<HeldViews> held = std::move(m_held);
    if (!held)
        return;
    for (const auto& [view, mode] : std::as_const(held->views)) {
        if (!view)
            continue;
        view->setViewportUpdateMode(mode);
        view->viewport()->update();
    }
    for (const QPointer<QGraphicsScene>& scene : std::as_const(held->scenes))
        if (scene)
            scene->update();
}

void Hydrator::hydrate_canvas(const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* matrix)
{
    if (!scene)
        return;
    // A slide still being built is completed before anything is purged, so
    // its scene (which may be kept for a later switch) is whole.
    finish_pending();
    // Views still held by the last slide get their modes back before a new
    // job records them.
    release_held_views();
    // 1. The scene keeps only its background; the registry starts empty.
    const QList<QGraphicsItem*> items = scene->items();
    for (QGraphicsItem* item : items) {
        if (item->parentItem())
            continue;
        auto* canvas_item = dynamic_cast<CanvasObjectItem*>(item);
        if (canvas_item && canvas_item->is_background())
            continue;
        if (!canvas_item && (item->zValue() <= -1000 || says_background(item)))
            continue; // the stage's white page, or plain background decoration
        scene->removeItem(item);
        delete item;
    }
    if (matrix) {
        matrix->nuclear_purge();
        matrix->ids().forget_names();
    }

    DatabaseManager* db = m_database;
    if (!db)
        return;
    const bool paced = matrix && matrix->hydration_pace() == HydrationPace::Incremental;
    // A large slide is read on a worker: the read and the rows' maps were
    // the longest wait of opening a case. A write still open on the case's
    // connection would not be seen there, so it is read here then.
    const QString path = db->project_path();
    const qsizetype stored = paced && !path.isEmpty() && !db->core().project_conn()->in_transaction()
        ? db->objects().count_slide_objects(slide_id)
        : -1;
    if (stored >= m_incremental_min_rows) {
        auto job = std::make_unique<Job>();
        job->to_reserve = stored;
        job->serial = ++m_job_serial;
        job->slide_id = slide_id;
        job->scene = scene;
        job->matrix = matrix;
        job->purge_generation = matrix->purge_generation();
        job->placements = db->objects().get_placements_for_slide(slide_id);
        job->hold_views();
        job->to_read = path;
        log().info(QStringLiteral("Slide %1: read on a worker, built over the next turns").arg(slide_id));
        m_pending = std::move(job);
        schedule_step();
        return;
    }
    const QVariantList rows = db->objects().get_slide_objects(slide_id);
    QVariantList placements = db->objects().get_placements_for_slide(slide_id);
    if (rows.isEmpty() && placements.isEmpty())
        return;

    reserve_for(matrix, rows.size());
    auto job = std::make_unique<Job>();
    job->serial = ++m_job_serial;
    job->slide_id = slide_id;
    job->scene = scene;
    job->matrix = matrix;
    job->purge_generation = matrix ? matrix->purge_generation() : 0;
    job->rows.reserve(size_t(rows.size()));
    job->created.reserve(rows.size());
    for (const QVariant& v : rows)
        job->append(v.toMap());
    job->placements = std::move(placements);

    const bool incremental = paced && job->size() >= m_incremental_min_rows;
    if (!incremental) {
        build_rows(*job, std::numeric_limits<qint64>::max());
        finish_job(*job);
        return;
    }
    // Even the first step waits for the next turn: the caller (a case being
    // opened, a slide switch) has already held the event loop for the read.
    log().info(QStringLiteral("Slide %1: %2 objects, built over the next turns").arg(slide_id).arg(job->size()));
    job->hold_views();
    m_pending = std::move(job);
    schedule_step();
}

void Hydrator::start_reading(Job& job, const QString& project_path)
{
    job.read = std::make_shared<Job::Read>();
    const quint64 serial = job.serial;
    job.reader = std::thread([this, receiver = m_receiver.get(), read = job.read, project_path, slide_id = job.slide_id,
                              serial] {
        // Back on the window's thread; a job dropped meanwhile finds nothing.
        const auto tell_window = [this, receiver, serial] {
            QMetaObject::invokeMethod(
                receiver, [this, serial] { on_read_done(serial); }, Qt::QueuedConnection);
        };
        // Parsers, joined before this thread ends (the job joins this one).
        std::vector<std::thread> parsers;
        qsizetype read_count = 0;
        qsizetype handed = 0;
        // The first rows go over soon, so the window builds while the rest
        // is read; then in larger chunks.
        constexpr qsizetype FIRST_CHUNK = 128;
        constexpr qsizetype CHUNK = 512;
        const auto hand_over = [&] {
            pack_short_texts(read->rows.data() + handed, read_count - handed);
            handed = read_count;
            read->publish(handed);
            tell_window();
        };
        try {
            SqliteConnection conn;
            conn.open(project_path, SqliteConnection::Mode::ReadOnly);
            ObjectStore::read_slide_objects(
                conn, slide_id,
                [&](qsizetype count) {
                    {
                        const std::lock_guard<std::mutex> hold(read->lock);
                        read->size_for(count);
                    }
                    const qsizetype threads = std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()) - 1,
                                                                    1, MAX_PARSERS);
                    const qsizetype used = std::min<qsizetype>(threads, count / Job::Read::BLOCK / 4 + 1);
                    {
                        // Counted before the window can wait on them.
                        const std::lock_guard<std::mutex> hold(read->progress_lock);
                        read->parsers_left = used;
                    }
                    for (qsizetype t = 0; t < used; ++t)
                        parsers.emplace_back([read, t, used] { read->parse_share(t, used); });
                },
                [&](QVariantMap&& row, QByteArray&& metadata) {
                    if (read->stop.load(std::memory_order_relaxed) || read_count >= qsizetype(read->rows.size()))
                        return false;
                    read->rows[size_t(read_count)] = std::move(row);
                    read->metadata[size_t(read_count)] = std::move(metadata);
                    ++read_count;
                    if (read_count - handed >= (handed == 0 ? FIRST_CHUNK : CHUNK))
                        hand_over();
                    return true;
                });
            read->ok = !read->stop.load();
        } catch (const std::exception& e) {
            read->error = QString::fromUtf8(e.what());
        }
        if (read_count > handed)
            hand_over();
        {
            const std::lock_guard<std::mutex> hold(read->lock);
            read->done_reading = true;
        }
        read->rows_read.notify_all();
        tell_window();
        for (std::thread& parser : parsers)
            parser.join();
    });
}

// The rows the worker has handed over since the last call become the
// job's; with `all`, every row, waited for. A failed read is finished here.
void Hydrator::take_read_rows(Job& job, bool all)
{
    if (!job.reading())
        return;
    Job::Read& read = *job.read;
    qsizetype available = 0;
    bool done = false;
    {
        std::unique_lock<std::mutex> hold(read.lock);
        if (all)
            read.rows_read.wait(hold, [&] { return read.done_reading; });
        available = read.read_so_far();
        done = read.done_reading;
    }
    // Sized before the first row was handed over, or the read's end.
    if (!job.parsed && (available > 0 || done) && !read.rows.empty()) {
        job.parsed = job.read;
        job.rows.reserve(read.rows.size());
    }
    const qsizetype from = job.size();
    for (qsizetype i = from; i < available; ++i)
        job.append(read.rows[size_t(i)]);
    if (!done)
        return;
    if (!read.ok) {
        log().warning(QStringLiteral("Slide %1: worker read failed (%2), read here").arg(job.slide_id, read.error));
        if (DatabaseManager* db = m_database) {
            const QVariantList rest = db->objects().get_slide_objects(job.slide_id);
            for (qsizetype i = job.size(); i < rest.size(); ++i)
                job.append(rest.at(i).toMap());
        }
    }
    job.read.reset();
}

void Hydrator::on_read_done(quint64 job_serial)
{
    if (!m_pending || m_pending->serial != job_serial || !m_pending->reading())
        return;
    // A step already due takes the new rows itself.
    if (!m_step_timer || !m_step_timer->isActive())
        schedule_step();
}

void Hydrator::schedule_step()
{
    if (!m_pending)
        return;
    if (!m_step_timer) {
        m_step_timer = new QTimer(m_receiver.get());
        m_step_timer->setSingleShot(true);
        m_step_timer->setInterval(0);
        QObject::connect(m_step_timer, &QTimer::timeout, [this] { run_step(); });
        turn_clock::follow();
    }
    // A step finds a deleted scene or a purged registry and ends the job.
    m_step_timer->start();
    m_armed.start();
}

qint64 Hydrator::step_budget_now() const
{
    // What ran in this pass since the step was armed (a band of the canvas,
    // another timer) already counts against the pass; so does what the last
    // step spent past its build (the announcement of its objects).
    const qint64 pass = turn_clock::spent_ms();
    const qint64 spent = pass < 0 ? 0 : std::min(pass, m_armed.isValid() ? m_armed.elapsed() : pass);
    const qint64 floor = std::max<qint64>(1, m_step_budget_ms / 5);
    return std::max(floor, m_step_budget_ms - spent - m_step_tail_ms);
}

void Hydrator::reserve_room(Job& job)
{
    const qsizetype objects = std::exchange(job.to_reserve, 0);
    if (objects <= 0)
        return;
    reserve_for(job.matrix.data(), objects);
    job.created.reserve(objects);
}

void Hydrator::start_pending_read(Job& job)
{
    if (!job.to_read.isEmpty())
        start_reading(job, std::exchange(job.to_read, {}));
}

void Hydrator::run_step()
{
    if (!m_pending)
        return;
    if (!job_still_valid(*m_pending)) {
        log().info(QStringLiteral("Slide %1: building stopped, the slide is gone").arg(m_pending->slide_id));
        m_pending.reset();
        return;
    }
    if (!m_pending->to_read.isEmpty() || m_pending->to_reserve > 0) {
        // The room is made while the worker reads.
        start_pending_read(*m_pending);
        reserve_room(*m_pending);
        // Still reading: the read's end schedules the first build step.
        if (!m_pending->reading())
            schedule_step();
        return;
    }
    take_read_rows(*m_pending, false);
    // Every row handed over is built: the worker's next rows schedule the step.
    if (m_pending->reading() && m_pending->next >= m_pending->size())
        return;
    const qsizetype before = m_pending->next;
    QElapsedTimer step;
    step.start();
    const qint64 build_ms = build_rows(*m_pending, step_budget_now());
    // Kept for the next step's budget, at most half of it.
    m_step_tail_ms = std::clamp<qint64>(step.elapsed() - build_ms, 0, m_step_budget_ms / 2);
    // The finish (parents adopted late, placements, wiring) is a turn of its own.
    if (m_pending->next < m_pending->size() || m_pending->next > before) {
        schedule_step();
        return;
    }
    if (m_pending->reading())
        return;
    std::unique_ptr<Job> job = std::move(m_pending);
    finish_job(*job);
}

bool Hydrator::job_still_valid(const Job& job) const
{
    if (job.scene.isNull())
        return false;
    // A purge since the job began (a case closed, another slide built into
    // the registry) leaves its remaining rows to no one.
    return !job.matrix || job.matrix->purge_generation() == job.purge_generation;
}

void Hydrator::finish_pending()
{
    release_held_views();
    if (!m_pending)
        return;
    if (m_step_timer)
        m_step_timer->stop(); // nothing is left for a queued step
    std::unique_ptr<Job> job = std::move(m_pending);
    if (!job_still_valid(*job))
        return;
    start_pending_read(*job);
    reserve_room(*job);
    take_read_rows(*job, true);
    build_rows(*job, std::numeric_limits<qint64>::max());
    finish_job(*job);
    // Asked for whole now: its views too.
    release_held_views();
}

void Hydrator::drop_pending()
{
    release_held_views();
    if (!m_pending)
        return;
    if (m_step_timer)
        m_step_timer->stop();
    log().info(QStringLiteral("Slide %1: building dropped").arg(m_pending->slide_id));
    m_pending.reset();
}

qint64 Hydrator::build_rows(Job& job, qint64 budget_ms)
{
    QGraphicsScene* scene = job.scene.data();
    MatrixSlideObjects* matrix = job.matrix.data();
    QElapsedTimer clock;
    clock.start();
    const auto deadline = budget_ms == std::numeric_limits<qint64>::max()
        ? std::chrono::steady_clock::time_point::max()
        : std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
    // Every item reads its own row several times while it is built: the rows
    // in hand answer those reads. Held from this step's first row, so an edit
    // between steps of a row built before reads the database.
    const qsizetype first = job.next;
    std::optional<HeldRows> held;
    if (matrix)
        held.emplace(matrix->ids(), job, first, job.size() - first);
    if (matrix)
        matrix->set_hydrating(true);
    const auto lower = qScopeGuard([matrix, &job, first] {
        if (matrix)
            matrix->set_hydrating(false);
        job.current = -1;
        job.release_evicted_views();
        // Only rows a parent adopts at the finish are needed again.
        for (qsizetype i = first; i < job.next; ++i)
            if (job.columns(i).top_level)
                job.let_go(i);
    });
    // The step's objects are announced together, while the registry still
    // hydrates and their rows are still held (closed before `lower` runs).
    const MatrixSlideObjects::RegistrationBatch announced(matrix);
    const QList<QGraphicsView*> views = scene->views();

    while (job.next < job.size()) {
        // The clock is read every few rows: one row costs tens of microseconds.
        if ((job.next - first) % 16 == 15 && clock.elapsed() >= budget_ms)
            break;
        // A row the parsers have yet to reach is waited for, within the
        // step's budget; past it, the next step takes it up.
        if (job.parsed && !job.parsed->wait_prepared(job.next, deadline) && !job.parsed->is_stopped_short(job.next))
            break;
        const qsizetype at = job.next++;
        const RowColumns& row = job.columns(at);
        const QString& id = row.object_id;
        // Read on a worker after the purge: an object made on the slide
        // meanwhile is already live.
        if (const CloneList* live = matrix ? matrix->get_controller(id) : nullptr; live && !live->isEmpty())
            continue;
        job.current = at;
        const QVariantMap& columns = job.rows[size_t(at)].map;
        // Parsed once: the held node is what the item's own reads are given.
        const NodePtr node = matrix ? matrix->ids().node_of_row(id, columns) : IDRegistry::node_from_row(columns);
        QVariantMap meta = node ? node->metadata_map() : QVariantMap();
        if (meta.isEmpty())
            meta = safe_meta(columns.value(QStringLiteral("metadata_json")), id);
        else if (job.parsed)
            if (auto* views = job.parsed->prepared_views(at); views && views->document.isSharedWith(meta)) {
                if (job.evicted_views.empty())
                    job.evicted_views.reserve(256);
                stored_metadata::adopt(std::move(*views), job.evicted_views.emplace_back());
            }
        CanvasObjectItem* parent = resolve_parent(row.parent_id, meta, job.created);
        if (!object_classification::validate_sane_dimensions(row.rel_w, row.rel_h)) {
            log().warning(
                QStringLiteral("SKIPPING %1 — corrupted dimensions w=%2, h=%3").arg(id).arg(row.rel_w).arg(row.rel_h));
            continue;
        }
        CanvasObjectItem* item = create_item(row.object_type, meta, columns, parent, id, matrix);
        if (!item)
            continue;
        item->setPos(stored_position(row.rel_x, row.rel_y, parent));
        // An unchanged rotation would still be written back as a change.
        if (row.rotation != item->rotation())
            item->setRotation(row.rotation);
        item->setZValue(row.z_index);
        if (!item->parentItem() && item->scene() != scene)
            scene->addItem(item);
        item->settle_after_build(meta);
        const BuildSections sections = build_sections(meta);
        restore_map_sections(item, sections);
        // The row's place stands while the item settles: the stored transform
        // may be older than the row, and its page clamp would pull in a child
        // the user left hanging over the edge. Built, it is no move of the
        // user's: a child left "moving" never counts as settled (a hidden
        // page's annotations stayed up).
        if (parent)
            item->set_moving(false);
        job.created.add(id, item);
        // The row as read is still the stored one (a write would have dropped
        // it): the list of names takes its name from here, not from a query.
        if (job.row(at) && matrix)
            matrix->ids().remember_name(id,
                                        StoredName{row.object_type,
                                                   sections.identity ? sections.identity->toMap() : QVariantMap(),
                                                   sections.internal && sections.internal->toBool()});
        // Wired as built: thousands of connections at the end were one long turn.
        relay_to_views(item, views);
    }
    return clock.elapsed();
}

void Hydrator::finish_job(Job& job)
{
    QGraphicsScene* scene = job.scene.data();
    DatabaseManager* db = m_database;
    if (!scene || !db)
        return;
    const Created& created = job.created;
    {
        // Only the rows adopted here are still held while this runs.
        MatrixSlideObjects* matrix = job.matrix.data();
        std::optional<HeldRows> held;
        if (matrix)
            held.emplace(matrix->ids(), job, 0, job.size());
        if (matrix)
            matrix->set_hydrating(true);
        const auto lower = qScopeGuard([matrix] {
            if (matrix)
                matrix->set_hydrating(false);
        });
        const MatrixSlideObjects::RegistrationBatch announced(matrix);

        // Children whose parent row came later in the read order.
        for (qsizetype at = 0; at < job.size(); ++at) {
            const RowColumns& row = job.columns(at);
            if (row.top_level)
                continue;
            const QString& id = row.object_id;
            const QString& parent_id = row.parent_id;
            CanvasObjectItem* item = created.get(id);
            CanvasObjectItem* parent = created.get(parent_id);
            if (!parent && parent_id.startsWith(PDF_PAGE_PREFIX))
                parent = find_page(created, parent_id,
                                   safe_meta(job.rows[size_t(at)].map.value(QStringLiteral("metadata_json")), id));
            if (!item || !parent)
                continue;
            auto* current = dynamic_cast<CanvasObjectItem*>(item->parentItem());
            if (item->parentItem() && !(current && current->is_background()))
                continue;
            if (would_cycle(item, parent)) {
                // Rows naming each other as parents would hang every walk up the tree.
                log().warning(QStringLiteral("Parent cycle at %1 (parent %2): kept on the stage").arg(id, parent_id));
                continue;
            }
            item->set_reparenting(true);
            const auto restore = qScopeGuard([item] { item->set_reparenting(false); });
            item->setParentItem(parent);
            item->setPos(stored_position(row.rel_x, row.rel_y, parent));
            // Placed on its page, not moved: a child left "moving" never
            // counts as settled (a hidden page's annotations stayed up).
            item->set_moving(false);
            // Registering at top level recorded "no parent" for this row; the
            // stored link (or a page id's object id) is written back.
            if (!parent->object_id().isEmpty())
                db->objects().sync_object(id, {{QStringLiteral("parent_id"), parent->object_id()}});
        }

        // Callouts shown here whose home is another slide.
        for (const QVariant& v : std::as_const(job.placements)) {
            const QVariantMap placement = v.toMap();
            const QString id = placement.value(QStringLiteral("object_id")).toString();
            if (created.get(id) || !m_placement_factory)
                continue;
            const auto master = db->objects().get_object(id);
            if (!master ||
                !kinds::is_kind(master->value(QStringLiteral("object_type")).toString(), kinds::ObjectKind::Callout))
                continue;
            const QVariantMap master_meta = safe_meta(master->value(QStringLiteral("metadata_json")), id);
            CanvasObjectItem* item = m_placement_factory(placement, *master, master_meta, job.slide_id);
            if (!item)
                continue;
            item->attach();
            item->set_placement_slide_id(job.slide_id);
            item->setPos(num(placement.value(QStringLiteral("rel_x"))), num(placement.value(QStringLiteral("rel_y"))));
            if (const double r = num(placement.value(QStringLiteral("rotation"))); r != item->rotation())
                item->setRotation(r);
            item->setZValue(num(placement.value(QStringLiteral("z_index"))));
            if (item->scene() != scene)
                scene->addItem(item);
            job.created.add(id + PLACEMENT_SUFFIX, item);
            relay_to_views(item, scene->views());
        }
    }

    const QList<CanvasObjectItem*> built = created.live();

    for (CanvasObjectItem* page : built) {
        if (!page->is_pdf_page() || page->pdf_page_id().isEmpty())
            continue;
        for (QGraphicsItem* child : page->childItems())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(child); c && c->pdf_page_id().isEmpty())
                c->inherit_pdf_context(page);
        QTimer::singleShot(50, page, [p = QPointer<CanvasObjectItem>(page)] {
            if (p)
                p->sync_to_registry();
        });
    }

    for (CanvasObjectItem* item : built) {
        if (!says_map(item))
            continue;
        if (auto* map = dynamic_cast<GeoAnchoringItem*>(item))
            map->reproject_children();
        else
            log().warning(QStringLiteral("Map %1: could not place geo-anchored children").arg(item->object_id()));
    }

    // The views held still while it was built paint the whole slide once,
    // in the next turn: this step and the first paint of ten thousand
    // objects were one 80 ms turn.
    if (job.held_views.isEmpty()) {
        scene->update();
    } else {
        if (!m_held)
            m_held = std::make_unique<HeldViews>();
        m_held->views.append(std::exchange(job.held_views, {}));
        m_held->scenes.append(scene);
        if (!m_release_timer) {
            m_release_timer = new QTimer(m_receiver.get());
            m_release_timer->setSingleShot(true);
            m_release_timer->setInterval(0);
            QObject::connect(m_release_timer, &QTimer::timeout, [this] { release_held_views(); });
        }
        m_release_timer->start();
    }
    log().info(QStringLiteral("Hydrated %1 objects for slide %2").arg(built.size()).arg(job.slide_id));
    if (m_finished_hook)
        m_finished_hook(job.slide_id, scene);
}

int Hydrator::wake_up_slide(QGraphicsScene* scene)
{
    if (!scene)
        return 0;
    int woken = 0;
    for (QGraphicsItem* item : scene->items()) {
        auto* obj = dynamic_cast<QGraphicsObject*>(item);
        auto* sleeper = dynamic_cast<WakeableItem*>(item);
        if (!obj || !sleeper)
            continue;
        try {
            sleeper->wake_up();
            ++woken;
        } catch (const std::exception& e) {
            const QString id = obj->property("object_id").toString();
            log().warning(QStringLiteral("wake_up() failed for %1: %2")
                              .arg(id.isEmpty() ? QStringLiteral("?") : id, QString::fromUtf8(e.what())));
        }
    }
    return woken;
}

QString project_dir()
{
    try {
        DatabaseManager* db = context().database_manager;
        return db ? db->get_project_dir() : QString();
    } catch (...) {
        return {};
    }
}

QString resolve_document_ref(const QString& reference)
{
    if (reference.isEmpty() || QDir::isAbsolutePath(reference))
        return reference;
    const QString dir = project_dir();
    if (dir.isEmpty())
        return reference;
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(dir).filePath(reference)));
}
