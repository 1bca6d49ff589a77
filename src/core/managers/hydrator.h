#pragma once

#include "core/kinds/object_kind.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class CanvasObjectItem;
class DatabaseManager;
class MatrixSlideObjects;
class QObject;
class ObjectRegistry;
class QGraphicsScene;
class QTimer;

// What one stored row hands to the item factory of its type.
struct HydrationRow
{
    QString object_type;
    QVariantMap metadata; // the parsed metadata sections
    QVariantMap row; // every column of the canvas_objects row
    CanvasObjectItem* parent = nullptr;
    QString object_id;
    // The registry the item registers with.
    ObjectRegistry* registry = nullptr;
};

// Turns a slide's stored rows back into live canvas items. The dispatch table
// from stored object type to item class is filled by each subsystem as its
// item classes land (register_type); a row of an unknown type is skipped with
// a warning and stays stored, so a newer file never loses objects in an older
// build.
class Hydrator
{
public:
    using ItemFactory = std::function<CanvasObjectItem*(const HydrationRow&)>;
    // Builds the extra appearance of a callout shown on another slide.
    using PlacementFactory =
        std::function<CanvasObjectItem*(const QVariantMap& placement, const QVariantMap& master,
                                        const QVariantMap& master_metadata, const QString& slide_id)>;

    // Reads the slides of the case open in `database`; the shell builds one
    // and hands it to whoever registers types or builds slides.
    explicit Hydrator(DatabaseManager* database);
    ~Hydrator();
    Hydrator(const Hydrator&) = delete;
    Hydrator& operator=(const Hydrator&) = delete;

    // The kind's item, built for each stored row whose type names the kind.
    void register_type(kinds::ObjectKind kind, ItemFactory factory);
    bool has_type(kinds::ObjectKind kind) const { return bool(m_factories[std::size_t(kind)]); }
    bool has_type(const QString& object_type) const;
    // The kinds whose entry says the loader builds them but that have no
    // factory registered yet.
    QList<kinds::ObjectKind> kinds_without_factory() const;
    void set_placement_factory(PlacementFactory factory) { m_placement_factory = std::move(factory); }

    // The item the table builds for the type, or none for a type it lacks.
    CanvasObjectItem* create_item(const QString& object_type, const QVariantMap& metadata, const QVariantMap& row,
                                  CanvasObjectItem* parent, const QString& object_id, ObjectRegistry* registry) const;

    // Rebuilds the slide into the scene: the scene keeps only its background,
    // the registry is purged first and then holds the slide's objects. When
    // the registry asks for an incremental pace and the slide is large, its
    // rows are read on a worker with a connection of its own and built in
    // steps of the event loop, each within the step budget; the scene's views
    // paint once, when the slide is whole, in the turn after the last step.
    // `is_pending` until then.
    void hydrate_canvas(const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* matrix);
    bool is_pending() const { return m_pending != nullptr || m_held != nullptr; }
    // Builds what is left of a pending slide now.
    void finish_pending();
    // Forgets what is left of a pending slide (its case is closing).
    void drop_pending();
    // Called once a slide is whole (its last step, or at once for a small one).
    using FinishedHook = std::function<void(const QString& slide_id, QGraphicsScene* scene)>;
    void set_finished_hook(FinishedHook hook) { m_finished_hook = std::move(hook); }
    void set_step_budget_ms(qint64 ms) { m_step_budget_ms = ms; }
    void set_incremental_min_rows(qsizetype rows) { m_incremental_min_rows = rows; }

    // Wakes the items of a scene built off screen; returns how many woke.
    static int wake_up_slide(QGraphicsScene* scene);

    static QVariantMap safe_meta(const QVariant& text, const QString& object_id);
    static int page_num_from(const QVariantMap& metadata);
    static QString stamp_text(const QVariantMap& metadata, const QString& identity_key, const QString& property_key);

private:
    struct Job;

    // Returns how long the rows took, the announcement of them excluded.
    qint64 build_rows(Job& job, qint64 budget_ms);
    qint64 step_budget_now() const;
    void finish_job(Job& job);
    void schedule_step();
    void run_step();
    void reserve_room(Job& job);
    void start_pending_read(Job& job);
    bool job_still_valid(const Job& job) const;
    void start_reading(Job& job, const QString& project_path);
    void on_read_done(quint64 job_serial);
    void take_read_rows(Job& job, bool all);

    QPointer<DatabaseManager> m_database;
    // Where a worker's "rows read" lands on the window's thread, and the
    // parent of the timers.
    std::unique_ptr<QObject> m_receiver;
    std::array<ItemFactory, kinds::OBJECT_KIND_COUNT> m_factories;
    PlacementFactory m_placement_factory;
    FinishedHook m_finished_hook;
    std::unique_ptr<Job> m_pending;
    quint64 m_job_serial = 0;
    // A timer, not a posted call: the window's other timers get their turn
    // between two steps.
    QTimer* m_step_timer = nullptr;
    // Views a finished slide held still, let go in the next turn so that the
    // slide's first paint is not in the same turn as its last step.
    void release_held_views();
    struct HeldViews;
    std::unique_ptr<HeldViews> m_held;
    QTimer* m_release_timer = nullptr;
    // A step keeps the window's longest wait well under a frame budget of
    // 50 ms; below the row count a slide is built whole, as before.
    qint64 m_step_budget_ms = 15;
    // Since the step was last armed, and what the last step spent after its rows.
    QElapsedTimer m_armed;
    qint64 m_step_tail_ms = 0;
    qsizetype m_incremental_min_rows = 1000;
};

// The open case's folder, or empty when none is open. Never throws.
QString project_dir();
// A stored document reference back to a usable path: absolute values stay,
// relative ones ("/" separators) are joined to the case folder.
QString resolve_document_ref(const QString& reference);
