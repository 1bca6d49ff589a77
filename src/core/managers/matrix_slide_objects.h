#pragma once

#include "core/canvas/object_registry.h"
#include "core/managers/clone_registry.h"
#include "core/managers/matrix.h"
#include "core/managers/registry_selection.h"
#include "core/managers/slide_parking.h"
#include "core/managers/z_stack.h"
#include "core/models/object_node.h"
#include "core/models/object_row_store.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "core/diagnostics/call_site.h"

class CanvasObjectItem;
class DisplayLabelRegistry;
class IDRegistry;
class NodeUpdateHub;
class QGraphicsScene;
class TaskRegistry;
class RegistryInteractionDelegate;
class ZOrderManager;

// The stage's index of its live canvas objects (the active slide's clones,
// stack and selection, and the slides parked beside it) and the hub their
// changes travel through. Stored state lives in the case database, which
// only the case document writes: every read rebuilds the node from its row,
// and every save the registry makes for its items is asked of the document
// (DocumentRequests) and announced once written; without a document nothing
// is stored. Saves answer false when the database refused them; nothing is
// announced then and nothing throws.
// Whether a slide is built in one go or, when large, over several turns of
// the event loop (the slide the user is opening or switching to).
enum class HydrationPace {
    Whole,
    Incremental,
};

class MatrixSlideObjects : public QObject, public Matrix, public ObjectRegistry
{
    Q_OBJECT
    Q_PROPERTY(bool is_batch_updating READ is_batch_updating WRITE set_is_batch_updating)

public:
    using ZStack = ::ZStack;

    // A slide's registry kept while another slide is shown (SlideParking).
    using ParkedRecord = SlideParking::Record;

    // What a lost master handed over to a placement, kept so that undoing
    // the removal can put the object back on its home slide.
    struct PlacementHandover
    {
        QString object_id;
        std::optional<QString> previous_home;
        QString new_home;
        QVariantMap placement_row;
    };

    // The shell builds one and hands it to what needs it; tests build their own.
    explicit MatrixSlideObjects(QObject* parent = nullptr);
    ~MatrixSlideObjects() override;

    // The registry an item was given, for code above the canvas that needs
    // more of it than ObjectRegistry; none for a detached item.
    static MatrixSlideObjects* of(const CanvasObjectItem* item);

    QObject* lifetime() override { return this; }
    // The live objects by id and the path to their rows (owned here).
    IDRegistry& ids() override { return *m_ids; }
    void index_live(const QString& object_id, QObject* live) override { index_live_copy(object_id, live); }
    // The names people read, numbered from this registry's rows.
    DisplayLabelRegistry& labels() override { return *m_labels; }
    // Hands broadcasts to the items following each id.
    NodeUpdateHub& node_hub();
    void follow(const QString& object_id, CanvasObjectItem* item) override;
    void unfollow(const QString& object_id, CanvasObjectItem* item) override;

    // Collaborators set after construction; each is optional.
    using SlideProvider = std::function<std::optional<QString>()>;
    void set_current_slide_provider(SlideProvider provider);
    // A slide's place in its deck order; none when unknown. Orders the
    // placements when a master hands its home over.
    using SlideOrder = std::function<std::optional<int>(const QString& slide_id)>;
    void set_slide_order(SlideOrder order);
    void set_interaction_manager(RegistryInteractionDelegate* manager, QObject* guard = nullptr);
    RegistryInteractionDelegate* interaction_manager() const;
    using Hydrator = std::function<void(const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* registry)>;
    void set_hydrator(Hydrator hydrator);
    // Whose task progress reaches the live items of each task's object.
    void set_task_registry(TaskRegistry* tasks);
    // A slide still being built in steps: completed before the registry is
    // parked (so a parked slide is whole), dropped when the case closes.
    struct HydrationControl
    {
        std::function<void()> finish;
        std::function<bool()> pending;
        std::function<void()> drop;
    };
    void set_hydration_control(HydrationControl control) { m_hydration_control = std::move(control); }
    void finish_hydration()
    {
        if (m_hydration_control.finish)
            m_hydration_control.finish();
    }
    void drop_hydration()
    {
        if (m_hydration_control.drop)
            m_hydration_control.drop();
    }
    bool is_building_slide() const { return m_hydration_control.pending && m_hydration_control.pending(); }

    // Registration and removal.
    // The stored metadata; `applied` says whether the item was given it here.
    QVariantMap register_clone(const QString& object_id, CanvasObjectItem* item, bool* applied = nullptr) override;

    // One new live copy of an object, as announced to the registry's listeners.
    struct Registration
    {
        QString object_id;
        CanvasObjectItem* item = nullptr;
    };
    using Registrations = QList<Registration>;
    // While a batch is open (a slide being built), new copies are announced
    // together by one `objects_registered` when the outermost batch closes,
    // not one `object_registered` each: ten thousand announcements to a
    // dozen listeners were a tenth of building a slide. Any removal, purge
    // or parking announces what is waiting first, so listeners always hear
    // of a copy before they hear of its removal.
    class RegistrationBatch
    {
    public:
        explicit RegistrationBatch(MatrixSlideObjects* registry);
        ~RegistrationBatch();
        RegistrationBatch(const RegistrationBatch&) = delete;
        RegistrationBatch& operator=(const RegistrationBatch&) = delete;

    private:
        QPointer<MatrixSlideObjects> m_registry;
    };
    // Calls `each(object_id, item)` for every new copy however it is
    // announced, alone or in a batch, within `context`'s life.
    template <typename Each>
    QList<QMetaObject::Connection> on_each_registration(const QObject* context, Each each)
    {
        return {connect(this, &MatrixSlideObjects::object_registered, context, each),
                connect(this, &MatrixSlideObjects::objects_registered, context, [each](const Registrations& batch) {
                    for (const Registration& r : batch)
                        each(r.object_id, r.item);
                })};
    }
    // Calls `any()` once per announcement, whether of one copy or a batch.
    template <typename Any>
    QList<QMetaObject::Connection> on_registrations(const QObject* context, Any any)
    {
        return {connect(this, &MatrixSlideObjects::object_registered, context, [any] { any(); }),
                connect(this, &MatrixSlideObjects::objects_registered, context, [any] { any(); })};
    }
    bool unregister_object(const QString& object_id, CanvasObjectItem* item = nullptr) override;
    bool unregister_clone(const QString& object_id, CanvasObjectItem* item = nullptr,
                          CanvasObjectItem* originator = nullptr);
    bool remove_node_globally(const QString& object_id);
    std::optional<PlacementHandover> placement_handover(const QString& object_id) const;
    // Puts an object that was handed over back on its previous home and
    // re-creates the placement row.
    bool undo_placement_handover(const QString& object_id);
    // What the registry's users that are no items (the item commands, the
    // resize handler, the scene sync) ask of the case document, which
    // writes the rows; each answers false when nobody takes requests or the
    // document refused.
    struct DocumentRequests
    {
        // The rows a removal took (the object's columns and its
        // placements), put back when the deletion is undone.
        std::function<bool(const QString& object_id, const QVariantMap& row, const QList<QVariantMap>& placements)>
            restore_removed;
        // Where items now stand, as a step already on the undo stack (a
        // move's or a resize's) left them: one write of each row, no step.
        std::function<bool(const QList<ObjectEdit>& edits)> store_places;
        // The place of an object shown on another slide, on that slide.
        std::function<bool(const QString& object_id, const QString& slide_id, const QVariantMap& placement,
                           const QVariantMap& shared)>
            store_placement;
        // Entries of an object's interaction section (the mode a tool or an
        // editor set), which the live copies are given by the interaction
        // manager, not by the record.
        std::function<bool(const QString& object_id, const QVariantMap& entries)> store_interaction;
        // Entries of sections an item keeps of its own state (a map's
        // camera, a video's source), and the slide an object is filed under.
        std::function<bool(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries)>
            store_sections;
        std::function<bool(const QString& object_id, const QString& slide_id)> store_slide;
        // The registry's own saves of what its live items hold (a section's
        // entries, a place, a parent, a home slide): columns of the object's
        // row, one write, no step; the registry announces them to its items
        // and listeners. An object without a row is left alone unless the
        // columns carry its type, as the first row of a new object does.
        std::function<StoreWrite(const QString& object_id, const QVariantMap& columns)> store_row;
        // The object's row and its placements, taken when its last live
        // copy goes (the undo of that removal puts them back).
        std::function<StoreWrite(const QString& object_id)> drop_object;
        // The object's placement on a slide, taken with its live copy there.
        std::function<StoreWrite(const QString& object_id, const QString& slide_id)> drop_placement;
        // The object's home slide (its row's slide_id) moved in one
        // transaction with one placement: `taken` (not empty) is the slide
        // whose placement becomes the home and is dropped; `given` (not
        // empty) is a placement row, its slide_id inside, written back.
        std::function<StoreWrite(const QString& object_id, const QVariant& home, const QString& taken,
                                 const QVariantMap& given)>
            store_home;
        // Runs `saves` (the registry's saves of a gesture's objects) as one
        // commit on the case file; throws when the commit failed. Without
        // an open case they run as they are.
        std::function<void(const std::function<void()>& saves)> in_one_commit;
        // Entries of sections an item was given before a step (words still
        // being typed, a pasted object's state): one write, no step.
        std::function<bool(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries)>
            store_own_sections;
        // Entries of one section as a live item now shows them (a map set
        // over the stored entries, an invalid value taking the section
        // away): one write of the record, no step, announced.
        std::function<bool(const QString& object_id, MetadataSection section, const QVariant& entries)> store_entries;
        // Where a live item now stands in its parent (set too when given),
        // with its place as the transform section keeps it, and the parent
        // it now stands on: one write each, no step.
        std::function<bool(const QString& object_id, const QPointF& rel_pos, const std::optional<QString>& parent,
                           const QVariantMap& shown)>
            store_position;
        std::function<bool(const QString& object_id, const std::optional<QString>& parent)> store_parent;
        // Objects the user deletes, at the places their items show them:
        // their records leave and one undo step named `text` holds them.
        std::function<bool(const QList<ObjectEdit>& places, const QString& text)> remove_objects;
    };
    void set_document_requests(DocumentRequests requests) { m_document_requests = std::move(requests); }
    bool request_removed_rows(const QString& object_id, const QVariantMap& row, const QList<QVariantMap>& placements)
    {
        return m_document_requests.restore_removed && m_document_requests.restore_removed(object_id, row, placements);
    }
    bool request_places(const QList<ObjectEdit>& edits)
    {
        return m_document_requests.store_places && m_document_requests.store_places(edits);
    }
    bool request_removal(const QList<ObjectEdit>& places, const QString& text)
    {
        return m_document_requests.remove_objects && m_document_requests.remove_objects(places, text);
    }
    bool takes_removal_requests() const { return bool(m_document_requests.remove_objects); }
    bool request_interaction(const QString& object_id, const QVariantMap& entries)
    {
        return m_document_requests.store_interaction && m_document_requests.store_interaction(object_id, entries);
    }
    // `originator`, the item whose state is stored, is named as the writer
    // while the record is announced: it shows the record already, so it
    // skips drawing it (its place may be a step ahead of the row's).
    bool request_sections_stored(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries,
                                 QObject* originator = nullptr)
    {
        if (!m_document_requests.store_sections)
            return false;
        const QPointer<QObject> was = std::exchange(m_originator, originator);
        const bool stored = m_document_requests.store_sections(object_id, entries);
        m_originator = was;
        return stored;
    }
    bool request_slide_stored(const QString& object_id, const QString& slide_id)
    {
        return m_document_requests.store_slide && m_document_requests.store_slide(object_id, slide_id);
    }
    bool request_own_sections(const QString& object_id, const std::map<MetadataSection, QVariantMap>& entries)
    {
        return m_document_requests.store_own_sections && m_document_requests.store_own_sections(object_id, entries);
    }
    bool request_placement(const QString& object_id, const QString& slide_id, const QVariantMap& placement,
                           const QVariantMap& shared) override
    {
        return m_document_requests.store_placement &&
            m_document_requests.store_placement(object_id, slide_id, placement, shared);
    }

    // Columns of an object's row, as the registry stores them through the
    // case document: answered from the held row when it already holds them;
    // NoCase without a document.
    StoreWrite store_row(const QString& object_id, const QVariantMap& columns) override;
    bool serves_rows() const override { return bool(m_document_requests.store_row); }

    // Writes.
    // Through the case document when one serves this registry; a registry
    // no document serves (the canvas's own tests) writes the row itself.
    bool store_entries(const QString& object_id, MetadataSection section, const QVariant& entries,
                       QObject* originator) override;
    bool store_position(const QString& object_id, const QPointF& position, const std::optional<QString>& parent_id,
                        QObject* originator) override;
    bool store_parent(const QString& object_id, const std::optional<QString>& parent_id, QObject* originator) override;
    bool update_metadata(const QString& object_id, MetadataSection section, const QVariant& data,
                         QObject* originator = nullptr) override;
    bool update_node_pos(const QString& object_id, const QPointF& position,
                         const std::optional<QString>& parent_id = std::nullopt,
                         const QVariantMap& columns = {}) override;
    bool update_node_parent(const QString& object_id, const std::optional<QString>& new_parent) override;
    bool promote_to_stage(const QString& object_id, CanvasObjectItem* item = nullptr) override;
    bool store_parent(CanvasObjectItem& item) override;
    bool store_edit(const ObjectEdit& edit) override { return request_places({edit}); }
    // An object that now stands on the stage keeps one live copy: the others
    // (shown through a window onto its former page) let go of it.
    void keep_only_copy(const QString& object_id, CanvasObjectItem* item)
    {
        unregister_clone(object_id, nullptr, item);
    }
    void promote_controller(const QString& object_id, CanvasObjectItem* item);
    void promote_first_controller(const QString& object_id) override;
    void notify_resized(const QString& object_id, double width, double height) override
    {
        emit object_resized(object_id, width, height);
    }
    bool sync_identity(const QString& object_id, const QString& bates_no);
    bool set_visible(const QString& object_id, bool visible);
    // Several objects shown or hidden at once: one request, one step.
    bool set_visible(const QStringList& object_ids, bool visible);

    // Reads.
    NodePtr get_node(const QString& object_id) const;
    std::optional<QVariantMap> get_metadata(const QString& object_id) const override;
    bool has_object(const QString& object_id) const;
    bool is_child_only_node(const QString& object_id) const;
    CloneRegistry& get_registry() { return *m_registry_map; }
    // Room for this many more objects on the shown slide (clone lists and
    // z stack), so a slide's build does not regrow them.
    void reserve_more(qsizetype count);
    const CloneList* get_controller(const QString& object_id) const;
    QList<CanvasObjectItem*> get_all_controllers() const;
    // Whether at least `count` live items are registered: counts up to
    // there, not every one of a large slide's.
    bool has_controllers(qsizetype count) const;
    const CloneList* get_controller_any_slide(const QString& object_id) const;
    QStringList get_z_stack() const { return m_z_stack->order; }
    // The live z-stack, for the z-order manager, which reorders it but
    // never adds or removes entries.
    QStringList& z_stack_ref()
    {
        m_hydration_sorted = false;
        m_stack_z.clear();
        return m_z_stack->order;
    }
    // The item whose write is being announced; none at other times.
    QObject* last_update_originator() const override { return m_originator; }

    // Selection.
    void select(const QString& object_id, bool exclusive = true, CallSite where = CallSite::current());
    void deselect(const QString& object_id, CallSite where = CallSite::current());
    void clear_selection(CallSite where = CallSite::current());
    void set_selection(const QStringList& ids, CallSite where = CallSite::current());
    bool is_selected(const QString& object_id) const override { return selection.contains(object_id); }
    bool has_selection() const override { return !selection.set().isEmpty(); }
    QStringList get_selection() const { return selection.list(); }
    const QSet<QString>& selection_set() const { return selection.set(); }

    // Batches.
    void begin_batch_update();
    bool end_batch_update(const QString& object_id = {}, std::optional<MetadataSection> section = std::nullopt,
                          const QVariant& data = {}, QObject* originator = nullptr);
    // Ends the batch as end_batch_update does, saving nothing.
    void close_batch();
    bool is_batch_updating() const { return m_is_batch_updating; }
    void set_is_batch_updating(bool on);
    // Runs `saves` as one commit on the case file; when the commit fails the
    // saves run again one write at a time, so they must be repeatable.
    bool save_in_one_commit(const std::function<void()>& saves);
    void set_audit_frozen(bool frozen);
    bool is_audit_frozen() const { return m_audit_freeze_count > 0; }
    int audit_freeze_count() const { return m_audit_freeze_count; }

    // Interaction flags, forwarded to the interaction manager when there is one.
    void set_in_drawing_mode(bool on);
    void set_handles_suppressed(bool on);
    void set_interaction_mode(const QString& object_id, const QString& mode) override;
    void set_resizing(bool on) override;
    bool is_in_drawing_mode() const override { return m_is_in_drawing_mode; }
    bool handles_suppressed() const override { return m_global_handles_suppressed; }
    bool interactive_lock_active() const { return m_interactive_lock_active; }
    // Flag storage the interaction manager writes directly.
    void store_drawing_mode(bool on) { m_is_in_drawing_mode = on; }
    void store_handles_suppressed(bool on) { m_global_handles_suppressed = on; }
    void store_interactive_lock(bool on) { m_interactive_lock_active = on; }

    // Z-order, forwarded to the z-order manager.
    ZOrderManager& z_order_manager() { return *m_z_order; }
    void bring_to_front(const QString& object_id);
    void bring_selection_to_front();
    void send_selection_to_back();
    void move_selection_forward();
    void move_selection_backward();

    // Slide parking.
    void park_slide(const QString& slide_id);
    bool restore_slide(const QString& slide_id);
    // After restore_slide: true when no object or placement row was written
    // since the slide was parked, so its live items still hold what is stored
    // and need no sync from the rows.
    bool restored_rows_unchanged() const { return m_restored_rows_unchanged; }
    void invalidate_slide_cache(const QString& slide_id);
    void nuclear_purge();
    void hydrate_canvas(const QString& slide_id, QGraphicsScene* scene, HydrationPace pace = HydrationPace::Whole);
    HydrationPace hydration_pace() const { return m_hydration_pace; }
    // Counts purges, so work begun for one registry content can tell it is gone.
    quint64 purge_generation() const { return m_purge_generation; }
    QStringList parked_slide_ids() const { return parking.slide_ids(); }
    bool has_parked_slide(const QString& slide_id) const { return parking.contains(slide_id); }
    // Whether a slide not shown keeps a live copy of the object.
    bool holds_parked(const QString& object_id) const;
    bool is_hydrating() const override { return m_is_hydrating; }
    void set_hydrating(bool value) { m_is_hydrating = value; }

private:
    bool m_is_hydrating = false;
    HydrationPace m_hydration_pace = HydrationPace::Whole;
    quint64 m_purge_generation = 0;
    HydrationControl m_hydration_control;

public:
    QTimer& selection_timer() { return selection.timer(); }

    // Hooks for the storage half and the managers.
    void emit_node_updated(const NodePtr& node) override;
    void emit_z_stack_changed(const QStringList& stack);
    void emit_global_interaction_state_changed();

signals:
    void node_updated(NodePtr node);
    void selection_changed(const QStringList& ids);
    void z_stack_changed(const QStringList& ids);
    void object_moved(const QString& object_id, double x, double y);
    void object_resized(const QString& object_id, double width, double height);
    void metadata_changed(const QString& object_id, const QVariantMap& data);
    // A placement's own state on a slide was stored (the JSON text of its
    // row's instance data); the live placement there takes it.
    void placement_data_changed(const QString& object_id, const QString& slide_id, const QString& data);
    void bates_changed(const QString& object_id, const QString& bates_no);
    void visibility_changed(const QString& object_id, bool visible);
    void visuals_changed(const QString& object_id, const QVariantMap& visuals);
    void object_registered(const QString& object_id, CanvasObjectItem* item);
    // The copies registered while a batch was open, in registration order.
    void objects_registered(const MatrixSlideObjects::Registrations& batch);
    void object_removed(const QString& object_id);
    void clone_removed(const QString& object_id, CanvasObjectItem* item);
    void global_interaction_state_changed();
    void pdf_page_redraw_requested(const QString& page_id, const QString& book_id);

protected:
    CloneRegistry& active_registry() override { return *m_registry_map; }
    QStringList active_z_stack() const override { return m_z_stack->order; }

private:
    std::optional<QString> current_slide_id() const;
    // store_row, then the rebuilt node announced; false when it failed.
    bool store_node(const QString& object_id, const QVariantMap& columns);
    // Whether an object is to stand on `new_parent` (normalised): nothing
    // to do when it does already or is unknown, refused (and logged) when a
    // child-only object would be left on the stage.
    enum class ParentChange { None, Refused, Needed };
    ParentChange parent_change(const QString& object_id, const std::optional<QString>& new_parent) const;
    // A position in `parent`'s coordinates as its row keeps it (fractions
    // of a page's shown rectangle); none while the page has no size yet.
    std::optional<QPointF> stored_position(const QPointF& position, const std::optional<QString>& parent) const;
    void place_in_z_stack(const QString& object_id, const std::optional<QVariantMap>& row);
    bool remove_placement_item(const QString& object_id, CanvasObjectItem* item);
    void detach_item(CanvasObjectItem* item);
    void forget_active(const QString& object_id);
    void announce_visuals(const QString& object_id, const NodePtr& node);
    void flush_visuals();
    bool end_interaction_flags();
    void relay_task_progress();
    // Announces the copies a batch holds so far.
    void announce_batched();
    // One transaction on the case file for a batch's geometry saves.
    bool save_batch_positions(const QString& object_id);

    // Built first and destroyed last: everything below reads rows through it.
    std::unique_ptr<IDRegistry> m_ids;
    std::unique_ptr<DisplayLabelRegistry> m_labels;
    QPointer<NodeUpdateHub> m_hub;
    QPointer<TaskRegistry> m_tasks;
    QPointer<TaskRegistry> m_progress_source;
    std::shared_ptr<CloneRegistry> m_registry_map;
    RegistrySelection selection;
    std::shared_ptr<ZStack> m_z_stack;
    bool m_interactive_lock_active = false;
    SlideParking parking;
    bool m_restored_rows_unchanged = false;
    bool m_is_in_drawing_mode = false;
    bool m_global_handles_suppressed = false;
    bool m_is_batch_updating = false;
    int m_audit_freeze_count = 0;
    QElapsedTimer m_clock;
    std::optional<qint64> m_last_emit_ms;
    QStringList m_pending_visuals;
    QTimer m_visuals_timer;
    // The stored z-index of each z-stack entry, in stack order, as far as
    // read during a hydration (a hash by id was a twentieth of building one).
    std::vector<qsizetype> m_stack_z;
    bool m_stack_z_kept = false;
    // While a hydration's stack holds only stored z-indexes in ascending
    // order, a new entry's place is found by binary search.
    bool m_hydration_sorted = true;
    std::unique_ptr<ZOrderManager> m_z_order;
    RegistryInteractionDelegate* m_interaction = nullptr;
    bool m_interaction_guarded = false;
    QPointer<QObject> m_interaction_guard;
    QPointer<QObject> m_originator;
    QHash<QString, PlacementHandover> m_handovers;
    SlideProvider m_current_slide;
    SlideOrder m_slide_order;
    Hydrator m_hydrator;
    int m_registration_batches = 0;
    QList<std::pair<QString, QPointer<CanvasObjectItem>>> m_batched;
    DocumentRequests m_document_requests;
};
