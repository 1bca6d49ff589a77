#pragma once

#include "core/document/case_document.h"
#include "core/models/object_record.h"
#include "core/models/slide_id.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CanvasObjectItem;
class MatrixSlideObjects;
class ModeManager;
class QGraphicsView;
class QMimeData;
class UndoManager;

// The rows of the Slide Elements tree, read from the case document's records
// of the active slide: one row per object, children under their parent's
// row, a callout's portal annotations under the callout as well, an eye cell
// and a name cell. The model follows the document's announcements (an
// object added, changed, removed, restacked, the slide switched) and changes
// only the rows that differ: a row that changes place is moved, not taken
// out and put back, so what the view keeps of it (unfolded, selected) stays.
// What the user does in the tree (the eye, a drop) is asked of the document
// or of the canvas; the rows follow what the document then announces.
class CanvasSelectionTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int ID_ROLE = Qt::UserRole;
    // The live canvas item behind the row (a QObject pointer; none when the
    // object is not built on the canvas).
    static constexpr int ITEM_ROLE = Qt::UserRole + 1;
    static constexpr int PDF_ROLE = Qt::UserRole + 2;
    // Rows shown away from their own parent: a callout's portal rows.
    static constexpr int DISPLAY_ONLY_ROLE = Qt::UserRole + 3;
    // Whether the eye shows the object (or, under a callout, the annotation
    // inside it); absent for a row without an eye.
    static constexpr int VISIBLE_ROLE = Qt::UserRole + 10;
    static constexpr char DRAG_MIME[] = "application/x-quillharbor-drag-token";

    struct Collaborators
    {
        CaseDocument* document = nullptr;
        // Names, live items, selection and re-parenting.
        MatrixSlideObjects* registry = nullptr;
        // Focus mode and its object; none: never in focus mode.
        ModeManager* modes = nullptr;
        // The undo history whose steps may write any slide's rows; none: the document's.
        UndoManager* undo = nullptr;
        // The ids of a callout's portal annotations (its source's annotations
        // that overlap the region it enlarges); none: callouts list no
        // portal rows.
        std::function<QStringList(const QString& callout_id)> portal_annotations;
    };

    explicit CanvasSelectionTreeModel(QObject* parent = nullptr);
    ~CanvasSelectionTreeModel() override;

    void set_collaborators(const Collaborators& collaborators);
    // The stage canvas: where a row dropped at the top level goes.
    void set_view(QGraphicsView* view) { m_view = view; }

    // Lists the slide's records (the view starts afresh): the slide shown
    // again reads them all again; a slide listed before, of the same case,
    // is its kept listing with the objects announced since read again. An
    // invalid slide lists nothing and lets every kept listing go.
    void show_slide(const SlideId& slide);
    SlideId shown_slide() const { return m_slide; }
    // Applies the announcements not applied yet (they are gathered and
    // applied once per turn of the event loop).
    void settle();
    bool settle_pending() const { return m_settle.isActive() || m_whole.isActive() || m_read != nullptr; }
    // A slide of this many objects or more is read on a worker, described
    // a share per turn, and listed once every record is described.
    static constexpr qsizetype WORKER_READ_ROWS = 1000;

    // The object's own row (never a portal row), at `column`; invalid when
    // the object has none.
    QModelIndex index_of(const QString& object_id, int column = 1) const;
    // Its name cell.
    QModelIndex get_item_by_object_id(const QString& object_id) const { return index_of(object_id, 1); }
    // The portal row of an annotation under a callout's row.
    QModelIndex portal_index(const QString& callout_id, const QString& object_id, int column = 0) const;
    QString object_id(const QModelIndex& index) const;
    QString name_of(const QString& object_id) const;
    // The ids of a row's children (the top level for an invalid index).
    QStringList child_ids(const QModelIndex& parent = {}) const;
    CanvasObjectItem* get_element_from_item(const QModelIndex& index) const;
    QModelIndex get_item_by_data(const CanvasObjectItem* item) const;

    // A click on a row's eye: hides or shows the object (under a callout's
    // row: the annotation inside that callout only), one undo step. False
    // when nothing was asked.
    bool handle_visibility_click(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // Rows leave only when their objects do: a finished drag removes nothing.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Roles whose change a view need not paint: which object a row stands
    // for, not what its cells show.
    static bool is_identity_role(int role) { return role == ID_ROLE || role == ITEM_ROLE || role == DISPLAY_ONLY_ROLE; }

signals:
    // A name typed into a name cell (trimmed, not empty, not the shown one).
    void rename_requested(const QString& object_id, const QString& name);
    // A slide listed before is shown in the rows already made: each row in
    // its place takes the kept row's object (the rows' ids and cells are
    // announced as changed, the levels that differ in length as rows added
    // or removed). Before: an open editor is no one's; after: what the view
    // keeps per row (folded, selected, current) belongs to other objects.
    void rows_about_to_swap();
    void rows_swapped();

private:
    struct Row;
    // What a row needs of its object's record: thousands are kept per
    // slide listed, so the record's sections are not (its name, eye and a
    // callout's hidden annotations are read out of them once).
    struct Entry
    {
        QString id;
        // Empty for an object on the stage.
        QString parent;
        int z = 0;
        // A callout's annotations hidden inside it, as its own record holds them.
        QStringList hidden_children;
        QString name;
        // The page a PDF page shows, or the page an annotation was made on.
        QString pdf_page_id;
        int tier = 2;
        bool pdf = false;
        bool callout = false;
        bool internal = false;
        // A placement on this slide of an object whose home is another
        // slide: its row stands at the top, and the annotations it hides are
        // its own, kept in its placement's data.
        bool placed = false;
        QStringList placement_hidden;
        bool placement_annotations_hidden = false;
        // An annotation of another slide, read only for its row under a
        // placement that shows it.
        bool borrowed = false;
        // Whether its interaction section shows it (the eye).
        bool shown = true;
    };

    Entry describe(ObjectRecord record) const;
    // An object announced changed, added or removed.
    void read(const QString& object_id);
    void mark_stale(const QString& object_id);
    void read_stale();
    // Reads what a callout's portal rows need that this slide does not
    // hold (the annotations a placement shows), and lets go of the rest.
    void borrow_portals();
    // The slide's record of an object: its own, or its placement's.
    std::optional<Entry> entry_on_slide(const QString& object_id) const;
    Entry describe_placement(ObjectRecord record, const CaseDocument::Placement& placement) const;
    void registered(const QString& object_id);
    void schedule();
    bool slide_being_built() const;
    bool focus_mode() const;
    QString focused_id() const;

    // The wanted rows under a row (the top level for none): own rows, then a
    // callout's portal rows, in the listing order.
    struct Wanted
    {
        QString id;
        bool portal = false;
    };
    QList<Wanted> wanted_under(const Row* row) const;
    // Which rows stand where, from the entries (once per pass).
    void index_children();
    void build_children(Row* row);
    void build_children(Row* row, QHash<QString, Row*>& own_rows);
    void build_some();
    void reconcile(Row* row, const QModelIndex& index);
    void drop_leftovers(Row* row, const QModelIndex& index);
    void refresh_cells(Row* row, const QModelIndex& index);
    void forget(Row* row);
    void renumber(Row* row);
    Row* row_of(const QModelIndex& index) const;
    QModelIndex index_for(const Row* row, int column) const;
    bool inside_pdf_group(const Row* row) const;
    bool is_own_drag(const QMimeData* data) const;
    CanvasObjectItem* live_item(const QString& object_id) const;

    // The listings of slides shown before, kept for a switch back: the
    // records of a slide are read again only when it was never listed, its
    // case is another, or too much of it was announced changed meanwhile.
    struct Kept
    {
        SlideId slide;
        quint64 case_token = 0;
        QHash<QString, Entry> entries;
        // Objects announced while the slide was not shown: read again when it is.
        QSet<QString> touched;
        // Its rows as they were left (none when listed in focus mode).
        std::unique_ptr<Row> root;
    };
    // Lists the records: the entries, then the rows (inside a reset).
    void list_records(QList<ObjectRecord> records);
    void list_placements(QHash<QString, Entry>& entries) const;
    void list_rows();
    bool read_on_worker(const SlideId& slide);
    void on_worker_read(quint64 serial, QList<ObjectRecord> records, bool ok);
    void describe_some();
    void stop_worker_read();
    quint64 case_token() const;
    void keep_listing();
    // Keeps a listing left, within the limits of what is kept.
    void keep(Kept kept);
    bool take_kept(const SlideId& slide);
    // Shows a kept slide in the rows already made; false when it has none.
    bool swap_in_kept(const SlideId& slide);
    void swap_rows(Row* live, Row* kept, const QModelIndex& index, QHash<QString, Row*>& own);
    static void collect_own(Row* row, QHash<QString, Row*>* own);
    void touch_kept(const QString& object_id);
    void drop_kept();

    Collaborators m_c;
    QPointer<QGraphicsView> m_view;
    std::vector<Kept> m_kept; // the most recently left last
    // A large slide's records being read on a worker, and what was
    // announced meanwhile (read again once they are listed).
    struct WorkerRead;
    std::unique_ptr<WorkerRead> m_read;
    quint64 m_read_serial = 0;
    QSet<QString> m_read_touched;
    QList<QMetaObject::Connection> m_connections;
    SlideId m_slide;
    QHash<QString, Entry> m_entries;
    QList<const Entry*> m_top;
    QHash<QString, QList<const Entry*>> m_children_of;
    std::unique_ptr<Row> m_root;
    QHash<QString, Row*> m_own;
    bool m_listed_focus = false;
    QTimer m_settle;
    // Waits for the slide to be built whole.
    QTimer m_whole;
    // The slide's records are read once it is whole.
    bool m_unlisted = false;
    // Objects announced since the last pass.
    QSet<QString> m_stale;
    bool m_in_pass = false;
    mutable quint64 m_drag_serial = 0;
    mutable QByteArray m_drag_token;
    mutable QStringList m_drag_ids;
    mutable QPointer<QMimeData> m_drag_data;
};
