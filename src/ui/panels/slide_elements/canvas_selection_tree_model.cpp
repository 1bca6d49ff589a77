#include "ui/panels/slide_elements/canvas_selection_tree_model.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/hierarchy.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/document/case_document.h"
#include "core/image_tools/callout_item.h"
#include "core/managers/display_label_registry.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/models/node_factory.h"
#include "core/runtime/free_heap.h"
#include "core/runtime/translation.h"
#include "core/modes/app_mode.h"
#include "core/modes/mode_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "core/canvas/identity/id_registry.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"
#include "core/storage/sqlite_connection.h"
#include "core/undo/item_command_steps.h"
#include "core/undo/undo_manager.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace {

Logger& logger = get_logger(QStringLiteral("ui.panels.slide_elements.tree_model"));

const QString HIDDEN_CHILDREN = QStringLiteral("hidden_child_ids");

// After a large slide's listing, when its spent heap goes back.
constexpr int HEAP_RETURN_DELAY_MS = 200;

// Slides whose listings are kept, and the objects they hold at most: past
// that the oldest listing is let go.
constexpr size_t KEPT_SLIDES = 8;
constexpr qsizetype KEPT_OBJECTS = 40000;

QIcon eye_icon(bool visible)
{
    const QString theme = visible ? QStringLiteral("visibility") : QStringLiteral("visibility-off");
    QIcon icon = QIcon::fromTheme(theme);
    if (icon.isNull()) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (visible) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xe0, 0xe0, 0xe0));
            p.drawEllipse(QRectF(4, 4, 8, 8));
        } else {
            p.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
            p.drawLine(4, 4, 12, 12);
            p.drawLine(12, 4, 4, 12);
        }
        p.end();
        icon = QIcon(pm);
    }
    return icon;
}

const QIcon& shown_icon()
{
    static const QIcon icon = eye_icon(true);
    return icon;
}

const QIcon& hidden_icon()
{
    static const QIcon icon = eye_icon(false);
    return icon;
}

QString tooltip_for(const CanvasObjectItem* item, const QString& name)
{
    // Names and notes come from the case: escaped, so they show as text.
    QString tip = QStringLiteral("<b>%1</b><br>").arg(name.toHtmlEscaped());
    if (const CanvasObjectContainer* c = item->container(); c && !c->info().isEmpty())
        tip += QStringLiteral("Info: %1<br>").arg(c->info().toHtmlEscaped());
    const QPointF p = item->scenePos();
    tip += QStringLiteral("Location: (%1, %2)<br>").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1);
    const QRectF r = item->boundingRect();
    const double s = item->scale();
    tip += QStringLiteral("Size: %1 x %2").arg(r.width() * s, 0, 'f', 1).arg(r.height() * s, 0, 'f', 1);
    return tip;
}

QStringList hidden_children(const ObjectRecord& callout)
{
    QStringList ids;
    for (const QVariant& v : callout.section(MetadataSection::Interaction).value(HIDDEN_CHILDREN).toList())
        if (const QString id = v.toString(); !id.isEmpty())
            ids << id;
    return ids;
}

// What a worker hands over of a record until it is described: its place in
// the tree, the identity its name is made of and the interaction section its
// eye reads. A slide's other sections (its looks, geometry, ...) were most of
// a row's memory.
void keep_listed_parts(ObjectRecord& record)
{
    std::map<MetadataSection, QVariantMap> kept;
    for (const MetadataSection section : {MetadataSection::Identity, MetadataSection::Interaction})
        if (auto it = record.sections.find(section); it != record.sections.end())
            kept.emplace(section, std::move(it->second));
    record.sections = std::move(kept);
    const QVariant internal = record.other_metadata.value(QStringLiteral("is_internal"));
    record.other_metadata.clear();
    if (internal.isValid())
        record.other_metadata.insert(QStringLiteral("is_internal"), internal);
}

// A text in a buffer of its own: a record's texts share the buffers of the
// row and the parse they came from, which kept a worker's pages of every
// row in memory for as long as the listing lives.
QString own_copy(const QString& text) { return text.isEmpty() ? QString() : QString(text.constData(), text.size()); }

bool shown(const ObjectRecord& record)
{
    return record.section(MetadataSection::Interaction).value(QStringLiteral("is_visible"), true).toBool();
}

} // namespace

// One row: an object's own row, or a portal row under a callout's row.
struct CanvasSelectionTreeModel::Row
{
    QString id;
    bool portal = false;
    Row* parent = nullptr;
    int at = 0; // its place among its parent's rows
    std::vector<std::unique_ptr<Row>> children;
    // What its cells show, as last announced.
    QString name;
    bool eye = true;
    bool visible = true;
    bool pdf = false;
    bool editable = false;
    // A placement of an object whose home is another slide: it stays where
    // it is placed (no drag takes it, or anything, into another parent).
    bool placed = false;
    // Rows past this many are left over from before the pass under way.
    int keep = 0;
};

CanvasSelectionTreeModel::CanvasSelectionTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<Row>())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &CanvasSelectionTreeModel::settle);
    m_whole.setSingleShot(true);
    m_whole.setInterval(50);
    connect(&m_whole, &QTimer::timeout, this, [this] {
        if (slide_being_built())
            m_whole.start();
        else if (m_unlisted && !m_read)
            show_slide(m_slide);
        else
            settle();
    });
}

struct CanvasSelectionTreeModel::WorkerRead
{
    std::atomic<bool> stop{false};
    std::thread thread;
    // Read, then described a share per turn, then its rows made.
    QList<ObjectRecord> records;
    qsizetype next = 0;
    QHash<QString, Entry> entries;
    QList<Wanted> wanted;
    std::unique_ptr<Row> root;
    QHash<QString, Row*> own;
};

CanvasSelectionTreeModel::~CanvasSelectionTreeModel() { stop_worker_read(); }

void CanvasSelectionTreeModel::stop_worker_read()
{
    if (!m_read)
        return;
    m_read->stop = true;
    if (m_read->thread.joinable())
        m_read->thread.join();
    m_read.reset();
    ++m_read_serial; // what it posted is no one's
}

void CanvasSelectionTreeModel::set_collaborators(const Collaborators& collaborators)
{
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_c = collaborators;
    if (CaseDocument* document = m_c.document) {
        m_connections << connect(document, &CaseDocument::object_added, this, &CanvasSelectionTreeModel::read);
        m_connections << connect(document, &CaseDocument::object_changed, this,
                                 [this](const QString& id, ChangedFlags) { read(id); });
        m_connections << connect(document, &CaseDocument::object_removed, this, &CanvasSelectionTreeModel::read);
        m_connections << connect(document, &CaseDocument::active_slide_changed, this,
                                 &CanvasSelectionTreeModel::show_slide);
        m_connections << connect(document, &CaseDocument::placement_changed, this,
                                 [this](const QString& id, const SlideId& slide) {
                                     if (slide == m_slide)
                                         read(id);
                                 });
        // An undo step may write rows of a slide not shown without a word to
        // anyone (an added rectangle undone from another slide): every slide
        // left is read again when it is shown.
        if (UndoManager* undo = m_c.undo ? m_c.undo : document->undo()) {
            m_connections << connect(undo, &UndoManager::command_pushed, this, [this] { drop_kept(); });
            m_connections << connect(undo, &UndoManager::undone, this, [this] { drop_kept(); });
            m_connections << connect(undo, &UndoManager::redone, this, [this] { drop_kept(); });
        }
    }
    if (MatrixSlideObjects* registry = m_c.registry) {
        // Writes that do not pass through the document yet (a rename, a
        // re-parent by the hierarchy service) are read back the same way.
        m_connections << connect(registry, &MatrixSlideObjects::metadata_changed, this,
                                 [this](const QString& id, const QVariantMap&) { read(id); });
        // Objects the registry adds or takes away itself (a paste, a
        // deletion and its undo), and copies built later than their records
        // (a callout's portal rows follow what its source holds).
        m_connections << connect(registry, &MatrixSlideObjects::object_removed, this, &CanvasSelectionTreeModel::read);
        // A placement taken off its slide goes alone, the callout stays.
        m_connections << connect(registry, &MatrixSlideObjects::clone_removed, this,
                                 [this](const QString& id, CanvasObjectItem*) { read(id); });
        m_connections << connect(registry, &MatrixSlideObjects::object_registered, this,
                                 [this](const QString& id) { registered(id); });
        m_connections << connect(registry, &MatrixSlideObjects::objects_registered, this,
                                 [this](const MatrixSlideObjects::Registrations& batch) {
                                     for (const MatrixSlideObjects::Registration& r : batch)
                                         registered(r.object_id);
                                 });
    }
    if (ModeManager* modes = m_c.modes) {
        m_connections << connect(modes, &ModeManager::mode_changed, this, &CanvasSelectionTreeModel::schedule);
        m_connections << connect(modes, &ModeManager::focus_item_changed, this, &CanvasSelectionTreeModel::schedule);
    }
    show_slide(m_c.document ? m_c.document->active_slide() : SlideId());
}

CanvasSelectionTreeModel::Entry CanvasSelectionTreeModel::describe(ObjectRecord record) const
{
    Entry entry;
    QVariantMap metadata = record.other_metadata;
    for (const auto& [section, values] : record.sections)
        metadata.insert(metadata_sections::key(section), values);
    entry.internal = metadata.value(QStringLiteral("is_internal")).toBool() ||
        record.id == QLatin1String("stage_canvas");
    NodeFields fields;
    fields.object_id = record.id;
    fields.object_type = record.kind;
    if (!record.parent.isEmpty())
        fields.parent_id = record.parent;
    fields.z_index = record.transform.z;
    fields.metadata = metadata;
    const auto node = create_node(record.kind, fields);
    entry.pdf = node->is_pdf_page();
    try {
        entry.name = m_c.registry ? m_c.registry->labels().short_name_of(*node) : node->friendly_name();
    } catch (const std::exception&) {
        logger.warning(QStringLiteral("could not resolve a display name; falling back"));
    }
    const QVariantMap identity = record.section(MetadataSection::Identity);
    entry.pdf_page_id = identity.value(QStringLiteral("pdf_page_id")).toString();
    const QString element = identity.value(QStringLiteral("element_name")).toString();
    const QString kind = element.isEmpty() ? record.kind : element;
    if (entry.name.isEmpty())
        entry.name = entry.pdf ? QStringLiteral("PDF") : kind.isEmpty() ? QStringLiteral("Element") : kind;
    entry.callout = kind.contains(QLatin1String("callout"), Qt::CaseInsensitive);
    entry.tier = kind.contains(QLatin1String("highlight"), Qt::CaseInsensitive) ? 0 : entry.callout ? 1 : 2;
    entry.shown = shown(record);
    if (entry.callout)
        entry.hidden_children = hidden_children(record);
    entry.id = own_copy(record.id);
    entry.parent = own_copy(record.parent);
    entry.name = own_copy(entry.name);
    entry.pdf_page_id = own_copy(entry.pdf_page_id);
    entry.z = record.transform.z;
    return entry;
}

CanvasSelectionTreeModel::Entry CanvasSelectionTreeModel::describe_placement(
    ObjectRecord record, const CaseDocument::Placement& placement) const
{
    Entry entry = describe(std::move(record));
    entry.placed = true;
    // It stands where its placement does, on the stage of this slide.
    entry.parent.clear();
    entry.z = placement.transform.z;
    const CalloutItem::PlacementState state = CalloutItem::placement_state(placement.data);
    entry.placement_hidden = state.hidden_child_ids.value_or(QStringList());
    entry.placement_annotations_hidden = state.annotations_hidden.value_or(false);
    return entry;
}

std::optional<CanvasSelectionTreeModel::Entry> CanvasSelectionTreeModel::entry_on_slide(const QString& object_id) const
{
    std::optional<ObjectRecord> record = m_c.document ? m_c.document->object(object_id) : std::nullopt;
    if (!record)
        return std::nullopt;
    if (record->slide == m_slide)
        return describe(std::move(*record));
    // Only a callout is shown again on further slides.
    if (const std::optional<CaseDocument::Placement> placed = m_c.document->placement(object_id, m_slide))
        if (Entry entry = describe_placement(std::move(*record), *placed); entry.callout)
            return entry;
    return std::nullopt;
}

void CanvasSelectionTreeModel::borrow_portals()
{
    if (!m_c.document || !m_c.portal_annotations)
        return;
    QStringList placed;
    for (const Entry& e : std::as_const(m_entries))
        if (e.placed)
            placed << e.id;
    QSet<QString> wanted;
    for (const QString& callout : std::as_const(placed))
        for (const QString& id : m_c.portal_annotations(callout)) {
            const auto it = m_entries.constFind(id);
            if (it == m_entries.cend() || it->borrowed)
                wanted.insert(id);
        }
    m_entries.removeIf(
        [&](const QHash<QString, Entry>::iterator& it) { return it->borrowed && !wanted.contains(it.key()); });
    for (const QString& id : std::as_const(wanted)) {
        if (m_entries.contains(id))
            continue;
        std::optional<ObjectRecord> record = m_c.document->object(id);
        if (!record || record->slide == m_slide)
            continue; // this slide's own: read as its own
        Entry entry = describe(std::move(*record));
        entry.borrowed = true;
        m_entries.insert(id, std::move(entry));
    }
}

void CanvasSelectionTreeModel::read(const QString& object_id)
{
    if (!object_id.isEmpty())
        touch_kept(object_id);
    mark_stale(object_id);
}

void CanvasSelectionTreeModel::mark_stale(const QString& object_id)
{
    if (m_read && !object_id.isEmpty())
        m_read_touched.insert(object_id);
    // Read again at the next pass, once however often it is announced, and
    // never in the middle of one (the view answers a pass's moves at once).
    if (!m_c.document || !m_slide.is_valid() || m_unlisted || object_id.isEmpty())
        return;
    m_stale.insert(object_id);
    schedule();
}

void CanvasSelectionTreeModel::registered(const QString& object_id)
{
    // A slide's objects are built after their records are read: only one
    // the tree does not know yet is read again.
    // An item built is no change to any record: the listings kept of other
    // slides stand.
    if (!m_entries.contains(object_id))
        mark_stale(object_id);
    schedule();
}

void CanvasSelectionTreeModel::read_stale()
{
    if (m_in_pass || !m_c.document)
        return;
    QList<QString> queue(m_stale.cbegin(), m_stale.cend());
    m_stale.clear();
    QSet<QString> done;
    while (!queue.isEmpty()) {
        const QString id = queue.takeLast();
        if (done.contains(id))
            continue;
        done.insert(id);
        if (std::optional<Entry> entry = entry_on_slide(id)) {
            m_entries.insert(id, std::move(*entry));
            continue;
        }
        if (m_entries.remove(id) == 0)
            continue;
        // Its children may have gone with it.
        for (const Entry& e : std::as_const(m_entries))
            if (e.parent == id)
                queue << e.id;
    }
}

void CanvasSelectionTreeModel::schedule()
{
    if (!m_settle.isActive())
        m_settle.start();
}

bool CanvasSelectionTreeModel::slide_being_built() const { return m_c.registry && m_c.registry->is_building_slide(); }

void CanvasSelectionTreeModel::show_slide(const SlideId& slide)
{
    m_settle.stop();
    // A slide arriving in steps is listed once it is whole: a row stands
    // for an object the canvas shows, to pick and to drag.
    const bool wait = slide.is_valid() && slide_being_built();
    if (wait)
        m_whole.start();
    else
        m_whole.stop();
    stop_worker_read();
    if (!wait && swap_in_kept(slide))
        return;
    beginResetModel();
    // The slide left is kept as listed, with what was announced of it and
    // not read yet; the same slide listed again is read afresh.
    if (slide != m_slide)
        keep_listing();
    if (!slide.is_valid())
        drop_kept();
    m_slide = slide;
    m_unlisted = wait;
    m_stale.clear();
    m_entries.clear();
    m_own.clear();
    m_root = std::make_unique<Row>();
    if (m_c.document && slide.is_valid() && !wait) {
        if (take_kept(slide))
            read_stale();
        else if (read_on_worker(slide))
            m_unlisted = true; // listed when its records are read
        else
            list_records(m_c.document->objects_on(slide));
    }
    list_rows();
}

void CanvasSelectionTreeModel::list_records(QList<ObjectRecord> records)
{
    m_entries.reserve(records.size());
    for (ObjectRecord& record : records) {
        Entry entry = describe(std::move(record));
        const QString id = entry.id;
        m_entries.insert(id, std::move(entry));
    }
    list_placements(m_entries);
}

void CanvasSelectionTreeModel::list_placements(QHash<QString, Entry>& entries) const
{
    // Callouts whose home is another slide, placed on this one.
    for (const CaseDocument::Placement& placed : m_c.document->placements_on(m_slide)) {
        if (entries.contains(placed.object_id))
            continue;
        std::optional<ObjectRecord> record = m_c.document->object(placed.object_id);
        if (!record || record->slide == m_slide)
            continue;
        if (Entry entry = describe_placement(std::move(*record), placed); entry.callout)
            entries.insert(placed.object_id, std::move(entry));
    }
}

bool CanvasSelectionTreeModel::read_on_worker(const SlideId& slide)
{
    DatabaseManager* db = m_c.document ? m_c.document->collaborators().database : nullptr;
    if (!db || db->project_path().isEmpty())
        return false;
    qsizetype rows = 0;
    try {
        // A write still open on the case's connection is not seen from
        // another: such a slide is read here.
        const SqliteConnection* conn = db->core().project_conn();
        if (!conn || conn->in_transaction())
            return false;
        rows = db->objects().count_slide_objects(slide.value());
        if (rows < WORKER_READ_ROWS)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // The read and the parse of ten thousand records were one turn of
    // several hundred milliseconds after a large slide was built.
    m_read_touched.clear();
    m_read = std::make_unique<WorkerRead>();
    const quint64 serial = ++m_read_serial;
    m_read->thread = std::thread([this, stop = &m_read->stop, path = db->project_path(), id = slide.value(), serial,
                                  rows] {
        QList<ObjectRecord> records;
        records.reserve(rows);
        bool ok = false;
        try {
            SqliteConnection conn;
            conn.open(path, SqliteConnection::Mode::ReadOnly);
            // One row at a time: the slide's rows all read first were,
            // with the loader's own read of them, most of the open's peak.
            ObjectStore::walk_slide_objects(conn, id, [&](const QVariantMap& row, const QByteArray& metadata) {
                ObjectRecord record = ObjectStore::record_from_row(row,
                                                                   IDRegistry::metadata_from_json(metadata).toMap());
                keep_listed_parts(record);
                records.append(std::move(record));
                return !stop->load();
            });
            ok = !stop->load();
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("reading slide %1 on a worker failed (%2): read here")
                               .arg(id, redact_text(QString::fromUtf8(e.what()))));
        }
        if (stop->load())
            return;
        // The model joins this thread before it goes: it is there to post to.
        QMetaObject::invokeMethod(
            this,
            [this, serial, ok, records = std::move(records)]() mutable {
                on_worker_read(serial, std::move(records), ok);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void CanvasSelectionTreeModel::on_worker_read(quint64 serial, QList<ObjectRecord> records, bool ok)
{
    if (serial != m_read_serial || !m_read)
        return;
    if (m_read->thread.joinable())
        m_read->thread.join();
    m_read->records = ok ? std::move(records) : m_c.document->objects_on(m_slide);
    m_read->entries.reserve(m_read->records.size());
    describe_some();
}

void CanvasSelectionTreeModel::describe_some()
{
    if (!m_read)
        return;
    // Described a share per turn: ten thousand names were most of the
    // listing's one long turn.
    constexpr qint64 SHARE_MS = 8;
    QElapsedTimer clock;
    clock.start();
    QList<ObjectRecord>& records = m_read->records;
    qsizetype& next = m_read->next;
    while (next < records.size()) {
        Entry entry = describe(std::move(records[next++]));
        const QString id = entry.id;
        m_read->entries.insert(id, std::move(entry));
        if (next % 64 == 0 && clock.elapsed() >= SHARE_MS && next < records.size()) {
            QTimer::singleShot(0, this, [this, serial = m_read_serial] {
                if (serial == m_read_serial)
                    describe_some();
            });
            return;
        }
    }
    // The rows are made beside the (empty) listing, a share per turn too,
    // and shown in one reset.
    list_placements(m_read->entries);
    m_entries = std::move(m_read->entries);
    m_listed_focus = focus_mode();
    index_children();
    m_read->wanted = wanted_under(nullptr);
    m_read->root = std::make_unique<Row>();
    m_read->next = 0;
    build_some();
}

void CanvasSelectionTreeModel::build_some()
{
    if (!m_read)
        return;
    constexpr qint64 SHARE_MS = 8;
    QElapsedTimer clock;
    clock.start();
    Row* root = m_read->root.get();
    const QList<Wanted>& wanted = m_read->wanted;
    qsizetype& next = m_read->next;
    while (next < wanted.size()) {
        const Wanted& w = wanted.at(next++);
        auto child = std::make_unique<Row>();
        child->id = w.id;
        child->portal = w.portal;
        child->parent = root;
        child->at = int(root->children.size());
        m_read->own.insert(w.id, child.get());
        Row* raw = child.get();
        root->children.push_back(std::move(child));
        refresh_cells(raw, {});
        build_children(raw, m_read->own);
        if (next % 64 == 0 && clock.elapsed() >= SHARE_MS && next < wanted.size()) {
            QTimer::singleShot(0, this, [this, serial = m_read_serial] {
                if (serial == m_read_serial)
                    build_some();
            });
            return;
        }
    }
    const std::unique_ptr<WorkerRead> read = std::move(m_read);
    beginResetModel();
    m_unlisted = false;
    m_root = std::move(read->root); // the same row: its children's parent stands
    m_own = std::move(read->own);
    endResetModel();
    // The read, its parse and the records' dropped sections left the
    // worker's and the window's heaps holding freed pages: handed back to
    // the system off the window's thread, once the listing has painted.
    QTimer::singleShot(HEAP_RETURN_DELAY_MS, this, [] { QThreadPool::globalInstance()->start(return_free_heap); });
    // What was announced while the records were read and listed is read
    // again, in the next pass.
    m_stale = std::exchange(m_read_touched, {});
    if (!m_stale.isEmpty())
        schedule();
}

void CanvasSelectionTreeModel::list_rows()
{
    const bool focus_changed = m_listed_focus != focus_mode();
    m_listed_focus = focus_mode();
    m_in_pass = true;
    index_children();
    build_children(m_root.get());
    m_in_pass = false;
    endResetModel();
    // The header names the listing: only entering or leaving focus mode renames it.
    if (focus_changed)
        emit headerDataChanged(Qt::Horizontal, 0, 1);
}

quint64 CanvasSelectionTreeModel::case_token() const
{
    DatabaseManager* db = m_c.document ? m_c.document->collaborators().database : nullptr;
    return db ? db->core().connection_token() : 0;
}

void CanvasSelectionTreeModel::keep_listing()
{
    const quint64 token = case_token();
    if (!m_slide.is_valid() || m_unlisted || token == 0 || m_entries.isEmpty())
        return;
    std::erase_if(m_kept, [this](const Kept& k) { return k.slide == m_slide; });
    Kept kept;
    kept.slide = m_slide;
    kept.case_token = token;
    kept.entries = std::exchange(m_entries, {});
    kept.touched = std::exchange(m_stale, {});
    // Inside a reset: the view holds none of these rows any more.
    if (!m_listed_focus) {
        kept.root = std::exchange(m_root, std::make_unique<Row>());
        m_own.clear();
    }
    keep(std::move(kept));
}

void CanvasSelectionTreeModel::keep(Kept kept)
{
    m_kept.push_back(std::move(kept));
    // The oldest listings go first past the count of slides or of objects.
    qsizetype objects = 0;
    for (const Kept& k : m_kept)
        objects += k.entries.size();
    while (!m_kept.empty() && (m_kept.size() > KEPT_SLIDES || objects > KEPT_OBJECTS)) {
        objects -= m_kept.front().entries.size();
        m_kept.erase(m_kept.begin());
    }
}

bool CanvasSelectionTreeModel::take_kept(const SlideId& slide)
{
    const quint64 token = case_token();
    const auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.slide == slide; });
    if (it == m_kept.end())
        return false;
    Kept kept = std::move(*it);
    m_kept.erase(it);
    if (kept.case_token != token || token == 0)
        return false;
    m_entries = std::move(kept.entries);
    m_stale = std::move(kept.touched);
    return true;
}

bool CanvasSelectionTreeModel::swap_in_kept(const SlideId& slide)
{
    // Only from one listing of the same case to another, both of every row
    // (a focus-mode listing is another set of rows).
    const quint64 token = case_token();
    if (!m_c.document || !slide.is_valid() || slide == m_slide || !m_slide.is_valid() || m_unlisted || token == 0 ||
        m_listed_focus || focus_mode() || m_in_pass)
        return false;
    const auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.slide == slide; });
    if (it == m_kept.end() || !it->root || it->case_token != token)
        return false;
    Kept incoming = std::move(*it);
    m_kept.erase(it);
    emit rows_about_to_swap();
    Kept left;
    left.slide = m_slide;
    left.case_token = token;
    left.touched = std::exchange(m_stale, std::move(incoming.touched));
    left.entries = std::exchange(m_entries, std::move(incoming.entries));
    m_top.clear();
    m_children_of.clear();
    m_slide = slide;
    m_unlisted = false;
    // Each row in its place takes the kept row's object; what it showed goes
    // to the kept tree, which becomes the slide left's.
    m_in_pass = true;
    QHash<QString, Row*> own;
    own.reserve(m_own.size());
    swap_rows(m_root.get(), incoming.root.get(), {}, own);
    m_own = std::move(own);
    m_in_pass = false;
    left.root = std::move(incoming.root);
    keep(std::move(left));
    // What was announced of it while away, in place.
    if (!m_stale.isEmpty())
        settle();
    emit rows_swapped();
    return true;
}

void CanvasSelectionTreeModel::collect_own(Row* row, QHash<QString, Row*>* own)
{
    for (auto& child : row->children) {
        if (own && !child->portal)
            own->insert(child->id, child.get());
        collect_own(child.get(), own);
    }
}

void CanvasSelectionTreeModel::swap_rows(Row* live, Row* kept, const QModelIndex& index, QHash<QString, Row*>& own)
{
    const int common = int(std::min(live->children.size(), kept->children.size()));
    int shown_from = -1;
    const auto shown_changed = [&](int first, int last) {
        emit dataChanged(this->index(first, 0, index), this->index(last, 1, index));
    };
    bool ids_changed = false;
    for (int i = 0; i < common; ++i) {
        Row* a = live->children[size_t(i)].get();
        Row* b = kept->children[size_t(i)].get();
        const bool cells = a->name != b->name || a->eye != b->eye || a->visible != b->visible || a->pdf != b->pdf ||
            a->editable != b->editable || a->placed != b->placed;
        ids_changed = ids_changed || a->id != b->id || a->portal != b->portal;
        std::swap(a->id, b->id);
        std::swap(a->portal, b->portal);
        std::swap(a->name, b->name);
        std::swap(a->eye, b->eye);
        std::swap(a->visible, b->visible);
        std::swap(a->pdf, b->pdf);
        std::swap(a->editable, b->editable);
        std::swap(a->placed, b->placed);
        if (!a->portal)
            own.insert(a->id, a);
        if (cells && shown_from < 0)
            shown_from = i;
        if (!cells && shown_from >= 0) {
            shown_changed(shown_from, i - 1);
            shown_from = -1;
        }
    }
    if (shown_from >= 0)
        shown_changed(shown_from, common - 1);
    if (ids_changed)
        emit dataChanged(this->index(0, 0, index), this->index(common - 1, 1, index),
                         {ID_ROLE, ITEM_ROLE, DISPLAY_ONLY_ROLE});
    for (int i = 0; i < common; ++i) {
        Row* a = live->children[size_t(i)].get();
        swap_rows(a, kept->children[size_t(i)].get(), index_for(a, 0), own);
    }
    const int live_n = int(live->children.size());
    const int kept_n = int(kept->children.size());
    if (live_n > common) {
        beginRemoveRows(index, common, live_n - 1);
        for (int i = common; i < live_n; ++i) {
            std::unique_ptr<Row>& moved = live->children[size_t(i)];
            moved->parent = kept;
            kept->children.push_back(std::move(moved));
        }
        live->children.erase(live->children.begin() + common, live->children.end());
        renumber(kept);
        endRemoveRows();
    } else if (kept_n > common) {
        beginInsertRows(index, common, kept_n - 1);
        for (int i = common; i < kept_n; ++i) {
            std::unique_ptr<Row>& moved = kept->children[size_t(i)];
            moved->parent = live;
            if (!moved->portal)
                own.insert(moved->id, moved.get());
            collect_own(moved.get(), &own);
            live->children.push_back(std::move(moved));
        }
        kept->children.erase(kept->children.begin() + common, kept->children.end());
        renumber(live);
        endInsertRows();
    }
}

void CanvasSelectionTreeModel::touch_kept(const QString& object_id)
{
    // A listing with more announced than it is worth reading one by one is
    // read whole when its slide is shown again.
    std::erase_if(m_kept, [&](Kept& k) {
        k.touched.insert(object_id);
        return k.touched.size() > std::max<qsizetype>(64, k.entries.size() / 4);
    });
}

void CanvasSelectionTreeModel::drop_kept() { m_kept.clear(); }

bool CanvasSelectionTreeModel::focus_mode() const
{
    return m_c.modes && m_c.modes->current_mode() == ApplicationMode::Focus;
}

QString CanvasSelectionTreeModel::focused_id() const
{
    if (!m_c.modes)
        return {};
    const auto* item = qobject_cast<const CanvasObjectItem*>(m_c.modes->focused_item());
    return item ? item->object_id() : QString();
}

QList<CanvasSelectionTreeModel::Wanted> CanvasSelectionTreeModel::wanted_under(const Row* row) const
{
    QList<Wanted> wanted;
    if (row && row->portal)
        return wanted; // a portal row is the annotation alone
    const auto listed = [this](const QString& id) {
        const auto it = m_entries.constFind(id);
        return it != m_entries.cend() && !it->internal;
    };
    QList<const Entry*> own;
    if (!row) {
        const QString focused = focus_mode() ? focused_id() : QString();
        if (!focused.isEmpty()) {
            // In focus mode with an object in focus: that object alone.
            if (listed(focused))
                wanted.append({focused, false});
            return wanted;
        }
        own = m_top;
    } else {
        // Most rows have nothing under them: answered without a search.
        const auto under = m_children_of.constFind(row->id);
        const auto self = m_entries.constFind(row->id);
        const bool portals = self != m_entries.cend() && self->callout && m_c.portal_annotations;
        if (under == m_children_of.cend() && !portals)
            return wanted;
        if (under != m_children_of.cend())
            own = *under;
        // An annotation made on another page of the document is not listed
        // under this one.
        const auto page = m_entries.constFind(row->id);
        if (page != m_entries.cend() && page->pdf && !page->pdf_page_id.isEmpty())
            own.removeIf(
                [&](const Entry* e) { return !e->pdf_page_id.isEmpty() && e->pdf_page_id != page->pdf_page_id; });
    }
    // Highlights first, then callouts, then the rest; the front first.
    std::sort(own.begin(), own.end(), [](const Entry* a, const Entry* b) {
        if (a->tier != b->tier)
            return a->tier < b->tier;
        if (a->z != b->z)
            return a->z > b->z;
        return a->id < b->id;
    });
    const auto callout = row ? m_entries.constFind(row->id) : m_entries.cend();
    const bool portals = callout != m_entries.cend() && callout->callout && m_c.portal_annotations;
    QSet<QString> seen;
    wanted.reserve(own.size());
    for (const Entry* e : std::as_const(own)) {
        wanted.append({e->id, false});
        if (portals)
            seen.insert(e->id);
    }
    if (portals)
        for (const QString& id : m_c.portal_annotations(row->id))
            if (!seen.contains(id) && m_entries.contains(id)) {
                wanted.append({id, true});
                seen.insert(id);
            }
    return wanted;
}

void CanvasSelectionTreeModel::index_children()
{
    m_top.clear();
    m_children_of.clear();
    // Before the lists below point into the entries.
    borrow_portals();
    for (const Entry& e : std::as_const(m_entries)) {
        if (e.internal || e.borrowed)
            continue;
        const auto up = m_entries.constFind(e.parent);
        if (e.placed || up == m_entries.cend() || up->internal || up->borrowed || up->placed)
            m_top << &e;
        else
            m_children_of[e.parent] << &e;
    }
}

void CanvasSelectionTreeModel::renumber(Row* row)
{
    for (size_t i = 0; i < row->children.size(); ++i)
        row->children[i]->at = int(i);
}

void CanvasSelectionTreeModel::forget(Row* row)
{
    for (auto& child : row->children)
        forget(child.get());
    if (!row->portal) {
        const auto it = m_own.find(row->id);
        if (it != m_own.end() && it.value() == row)
            m_own.erase(it);
    }
}

void CanvasSelectionTreeModel::build_children(Row* row) { build_children(row, m_own); }

void CanvasSelectionTreeModel::build_children(Row* row, QHash<QString, Row*>& own_rows)
{
    // Only inside a reset: nothing is announced.
    for (const Wanted& w : wanted_under(row == m_root.get() ? nullptr : row)) {
        auto child = std::make_unique<Row>();
        child->id = w.id;
        child->portal = w.portal;
        child->parent = row;
        child->at = int(row->children.size());
        if (!w.portal)
            own_rows.insert(w.id, child.get());
        Row* raw = child.get();
        row->children.push_back(std::move(child));
        refresh_cells(raw, {});
        build_children(raw, own_rows);
    }
}

void CanvasSelectionTreeModel::refresh_cells(Row* row, const QModelIndex& index)
{
    const auto it = m_entries.constFind(row->id);
    if (it == m_entries.cend())
        return;
    const Entry& e = *it;
    const Row* up = row->parent == m_root.get() ? nullptr : row->parent;
    const auto up_entry = up ? m_entries.constFind(up->id) : m_entries.cend();
    bool eye = true;
    bool visible = e.shown;
    if (row->portal && up_entry != m_entries.cend()) {
        visible = !(up_entry->placed ? up_entry->placement_hidden : up_entry->hidden_children).contains(row->id);
    } else if (e.placed) {
        // Whether the callout shows is the callout's own, on its home slide.
        eye = false;
    } else if (up_entry != m_entries.cend() && up_entry->pdf && !focus_mode()) {
        eye = false; // a page's annotations are switched with the page outside focus mode
    }
    const bool editable = !row->portal && [&] {
        const CanvasObjectItem* item = live_item(row->id);
        return !item || item_command_steps::is_renamable(item);
    }();
    const bool changed = row->name != e.name || row->eye != eye || row->visible != visible || row->pdf != e.pdf ||
        row->editable != editable;
    row->name = e.name;
    row->eye = eye;
    row->visible = visible;
    row->pdf = e.pdf;
    row->editable = editable;
    row->placed = e.placed;
    if (changed && index.isValid())
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(1));
}

void CanvasSelectionTreeModel::settle()
{
    m_settle.stop();
    if (m_whole.isActive() || m_read)
        return; // listed whole once the slide is, and once its records are read
    if (slide_being_built()) {
        // Objects added while another part of the slide is built: listed
        // once it is whole.
        m_whole.start();
        return;
    }
    // Entering or leaving focus mode lists another set of rows.
    if (focus_mode() != m_listed_focus) {
        show_slide(m_slide);
        return;
    }
    if (m_in_pass)
        return;
    read_stale();
    m_in_pass = true;
    index_children();
    reconcile(m_root.get(), {});
    drop_leftovers(m_root.get(), {});
    m_in_pass = false;
    // Announced while the rows changed: the next pass.
    if (!m_stale.isEmpty())
        schedule();
}

void CanvasSelectionTreeModel::reconcile(Row* row, const QModelIndex& index)
{
    const QList<Wanted> wanted = wanted_under(row == m_root.get() ? nullptr : row);
    for (int i = 0; i < wanted.size(); ++i) {
        const Wanted& w = wanted.at(i);
        Row* here = i < int(row->children.size()) ? row->children[size_t(i)].get() : nullptr;
        if (here && here->id == w.id && here->portal == w.portal)
            continue;
        // The row already made for it: in this level further down, or, for
        // an object's own row, anywhere in the tree.
        Row* found = nullptr;
        for (size_t r = size_t(i); r < row->children.size() && !found; ++r)
            if (row->children[r]->id == w.id && row->children[r]->portal == w.portal)
                found = row->children[r].get();
        if (!found && !w.portal)
            found = m_own.value(w.id);
        if (found) {
            Row* from = found->parent;
            const QModelIndex from_index = index_for(from, 0);
            const int at = found->at;
            // A move to a place right after itself is no move.
            if (from == row && at == i)
                continue;
            if (beginMoveRows(from_index, at, at, index, i)) {
                std::unique_ptr<Row> taken = std::move(from->children[size_t(at)]);
                from->children.erase(from->children.begin() + at);
                taken->parent = row;
                row->children.insert(row->children.begin() + i, std::move(taken));
                renumber(from);
                if (from != row)
                    renumber(row);
                endMoveRows();
                continue;
            }
        }
        beginInsertRows(index, i, i);
        auto fresh = std::make_unique<Row>();
        fresh->id = w.id;
        fresh->portal = w.portal;
        fresh->parent = row;
        fresh->name = QString(); // refreshed below
        Row* raw = fresh.get();
        row->children.insert(row->children.begin() + i, std::move(fresh));
        renumber(row);
        if (!w.portal)
            m_own.insert(w.id, raw);
        refresh_cells(raw, {});
        endInsertRows();
    }
    row->keep = int(wanted.size());
    for (int i = 0; i < row->keep; ++i) {
        Row* child = row->children[size_t(i)].get();
        const QModelIndex child_index = index_for(child, 0);
        refresh_cells(child, child_index);
        reconcile(child, child_index);
    }
}

void CanvasSelectionTreeModel::drop_leftovers(Row* row, const QModelIndex& index)
{
    const int n = int(row->children.size());
    if (n > row->keep) {
        beginRemoveRows(index, row->keep, n - 1);
        for (int i = row->keep; i < n; ++i)
            forget(row->children[size_t(i)].get());
        row->children.erase(row->children.begin() + row->keep, row->children.end());
        endRemoveRows();
    }
    for (auto& child : row->children)
        drop_leftovers(child.get(), index_for(child.get(), 0));
}

CanvasSelectionTreeModel::Row* CanvasSelectionTreeModel::row_of(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Row*>(index.internalPointer()) : m_root.get();
}

QModelIndex CanvasSelectionTreeModel::index_for(const Row* row, int column) const
{
    if (!row || row == m_root.get())
        return {};
    return createIndex(row->at, column, const_cast<Row*>(row));
}

QModelIndex CanvasSelectionTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Row* up = row_of(parent);
    if (!up || row < 0 || column < 0 || column > 1 || row >= int(up->children.size()))
        return {};
    return createIndex(row, column, up->children[size_t(row)].get());
}

QModelIndex CanvasSelectionTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return index_for(row_of(child)->parent, 0);
}

int CanvasSelectionTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(row_of(parent)->children.size());
}

int CanvasSelectionTreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant CanvasSelectionTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row* row = row_of(index);
    switch (role) {
    case ID_ROLE:
        return row->id;
    case ITEM_ROLE:
        return QVariant::fromValue<QObject*>(live_item(row->id));
    case PDF_ROLE:
        return row->pdf;
    case DISPLAY_ONLY_ROLE:
        return row->portal;
    case VISIBLE_ROLE:
        return row->eye ? QVariant(row->visible) : QVariant();
    default:
        break;
    }
    if (index.column() == 0) {
        if (role == Qt::DecorationRole && row->eye)
            return row->visible ? shown_icon() : hidden_icon();
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return row->name;
    if (role == Qt::ToolTipRole) {
        // Made when asked for, from the live item: it moves without a write.
        const CanvasObjectItem* item = live_item(row->id);
        return item && item->has_container() ? QVariant(tooltip_for(item, row->name)) : QVariant();
    }
    return {};
}

bool CanvasSelectionTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    const Row* row = row_of(index);
    const QString typed = value.toString().trimmed();
    if (row->portal || typed.isEmpty() || typed == row->name)
        return false;
    // The row shows the new name once the case has it.
    emit rename_requested(row->id, typed);
    return false;
}

QVariant CanvasSelectionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("V");
    if (section == 1)
        return m_listed_focus ? qh::tr("Focus Annotations") : qh::tr("Slide Elements");
    return {};
}

Qt::ItemFlags CanvasSelectionTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const Row* row = row_of(index);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (!row->portal && !row->placed)
        f |= Qt::ItemIsDragEnabled;
    if (index.column() == 1 && row->editable)
        f |= Qt::ItemIsEditable;
    return f;
}

Qt::DropActions CanvasSelectionTreeModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList CanvasSelectionTreeModel::mimeTypes() const
{
    return QAbstractItemModel::mimeTypes() << QString::fromLatin1(DRAG_MIME);
}

QModelIndex CanvasSelectionTreeModel::index_of(const QString& object_id, int column) const
{
    return index_for(m_own.value(object_id), column);
}

QModelIndex CanvasSelectionTreeModel::portal_index(const QString& callout_id, const QString& object_id,
                                                   int column) const
{
    const Row* callout = m_own.value(callout_id);
    if (!callout)
        return {};
    for (const auto& child : callout->children)
        if (child->portal && child->id == object_id)
            return index_for(child.get(), column);
    return {};
}

QString CanvasSelectionTreeModel::object_id(const QModelIndex& index) const
{
    return index.isValid() ? row_of(index)->id : QString();
}

QString CanvasSelectionTreeModel::name_of(const QString& object_id) const
{
    const Row* row = m_own.value(object_id);
    return row ? row->name : QString();
}

QStringList CanvasSelectionTreeModel::child_ids(const QModelIndex& parent) const
{
    QStringList ids;
    for (const auto& child : row_of(parent)->children)
        ids << child->id;
    return ids;
}

CanvasObjectItem* CanvasSelectionTreeModel::live_item(const QString& object_id) const
{
    const CloneList* live = m_c.registry && !object_id.isEmpty() ? m_c.registry->get_controller(object_id) : nullptr;
    if (!live)
        return nullptr;
    for (const QPointer<CanvasObjectItem>& item : *live)
        if (item)
            return item.data();
    return nullptr;
}

CanvasObjectItem* CanvasSelectionTreeModel::get_element_from_item(const QModelIndex& index) const
{
    return index.isValid() ? live_item(row_of(index)->id) : nullptr;
}

QModelIndex CanvasSelectionTreeModel::get_item_by_data(const CanvasObjectItem* item) const
{
    return item ? index_of(item->object_id()) : QModelIndex();
}

bool CanvasSelectionTreeModel::handle_visibility_click(const QModelIndex& index)
{
    if (!index.isValid() || !m_c.document || m_in_pass)
        return false;
    // What the eye shows is what the case holds now.
    const QPersistentModelIndex kept(index);
    settle();
    if (!kept.isValid())
        return false;
    const Row* row = row_of(kept);
    const auto entry = m_entries.constFind(row->id);
    if (entry == m_entries.cend() || !row->eye)
        return false; // under a page outside focus mode: the page's switch decides
    const Row* up = row->parent == m_root.get() ? nullptr : row->parent;
    if (row->portal && up) {
        // Inside that callout only: the annotation itself stays as it is.
        const auto callout = m_entries.constFind(up->id);
        if (callout == m_entries.cend())
            return false;
        QStringList hidden = callout->placed ? callout->placement_hidden : callout->hidden_children;
        const bool hide = !hidden.contains(row->id);
        if (hide)
            hidden << row->id;
        else
            hidden.removeAll(row->id);
        hidden.sort();
        const QString text = hide ? qh::tr("Hide in callout") : qh::tr("Show in callout");
        if (callout->placed) {
            // A placement's own: its row on this slide, not the callout's.
            return m_c.document->set_placement_data(
                up->id, m_slide.value(), CalloutItem::placement_data(hidden, callout->placement_annotations_hidden),
                text);
        }
        ObjectEdit edit;
        edit.object_id = up->id;
        edit.section_entries[MetadataSection::Interaction] = {{HIDDEN_CHILDREN, hidden}};
        return m_c.document->change_objects({edit}, text);
    }
    const bool visible = !entry->shown;
    ObjectEdit edit;
    edit.object_id = row->id;
    edit.section_entries[MetadataSection::Interaction] = {{QStringLiteral("is_visible"), visible}};
    const QString id = row->id;
    if (!m_c.document->change_objects({edit}, visible ? qh::tr("Show object") : qh::tr("Hide object")))
        return false;
    if (!visible && m_c.registry)
        m_c.registry->deselect(id);
    return true;
}

bool CanvasSelectionTreeModel::inside_pdf_group(const Row* row) const
{
    // Only the flag the row keeps: this runs for every hovered row of a drag.
    for (const Row* r = row; r && r != m_root.get(); r = r->parent)
        if (r->pdf)
            return true;
    return false;
}

QMimeData* CanvasSelectionTreeModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList dragged;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.column() == 0 && !row_of(index)->portal && !row_of(index)->placed &&
            !dragged.contains(row_of(index)->id))
            dragged << row_of(index)->id;
    if (dragged.isEmpty())
        return nullptr;
    QMimeData* data = QAbstractItemModel::mimeData(indexes);
    if (!data)
        return nullptr;
    ++m_drag_serial;
    m_drag_token = QByteArray::number(m_drag_serial);
    m_drag_ids = dragged;
    m_drag_data = data;
    data->setData(QString::fromLatin1(DRAG_MIME), m_drag_token);
    return data;
}

bool CanvasSelectionTreeModel::is_own_drag(const QMimeData* data) const
{
    return data && m_drag_data && data == m_drag_data.data() && !m_drag_token.isEmpty() &&
        data->data(QString::fromLatin1(DRAG_MIME)) == m_drag_token;
}

bool CanvasSelectionTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                               const QModelIndex& parent) const
{
    // Only rows this tree dragged: a payload from elsewhere names objects
    // this tree never showed.
    if (action != Qt::MoveAction || !is_own_drag(data))
        return false;
    const Row* dest = parent.isValid() ? row_of(parent) : nullptr;
    if (dest && (dest->portal || dest->placed))
        return false;
    // Never under one of the dragged rows itself (a cycle).
    for (const Row* r = dest; r && r != m_root.get(); r = r->parent)
        if (m_drag_ids.contains(r->id))
            return false;
    // A child-only object may not land at the top level.
    if (!dest && m_c.registry)
        for (const QString& id : m_drag_ids)
            if (m_c.registry->is_child_only_node(id))
                return false;
    if (!dest || !inside_pdf_group(dest))
        return true;
    for (const QString& id : m_drag_ids) {
        const auto e = m_entries.constFind(id);
        const CanvasObjectItem* item = live_item(id);
        if ((e != m_entries.cend() && e->pdf) || !item || !hierarchy::is_safe_to_drag_into_pdf(item))
            return false;
    }
    return true;
}

bool CanvasSelectionTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                            const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // A drop decides the parent; the order within a level is the stacking
    // order, so where between two rows it landed does not matter.
    QGraphicsItem* target = nullptr;
    if (parent.isValid())
        target = live_item(row_of(parent)->id);
    else if (auto* canvas = qobject_cast<GlobalStageCanvas*>(m_view.data()))
        target = canvas->canvas_item();
    if (!target)
        return false;
    bool moved = false;
    for (const QString& id : std::as_const(m_drag_ids))
        if (CanvasObjectItem* item = live_item(id); item && item->parentItem() != target)
            moved = hierarchy::reparent_item(item, target, m_view) || moved;
    for (const QString& id : std::as_const(m_drag_ids))
        read(id);
    return moved;
}

bool CanvasSelectionTreeModel::removeRows(int, int, const QModelIndex&) { return false; }
