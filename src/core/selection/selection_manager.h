#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QGraphicsScene>
#include <QPointer>
#include <QStringList>

#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
class MatrixSlideObjects;

// The selection as live items. The object registry owns the selection as ids
// and is the only authority on it; this mirrors it as an ordered list of items
// for the panels, and keeps the items the slide elements tree shows. GUI
// thread only.
class SelectionManager : public QObject
{
    Q_OBJECT

public:
    using ItemList = QList<CanvasObjectItem*>;

    // A manager on a given registry; `registry` must outlive it.
    explicit SelectionManager(MatrixSlideObjects* registry, QObject* parent = nullptr);

    MatrixSlideObjects* matrix() const;
    // The scene select_all and clear_selection act on; main_scene of context
    // when none was set.
    void set_scene(QGraphicsScene* scene) { m_scene = scene; }

    void select_item(CanvasObjectItem* item, bool exclusive = true);
    void notify_selection();
    void clear_selection();
    void select_all();
    ItemList get_selected_items();
    CanvasObjectItem* get_last_selected();
    bool is_selected(const CanvasObjectItem* item) const;
    // Takes the registry's selection now instead of at its deferred notice;
    // `last` (when selected) becomes the last selected item.
    void sync_from_matrix(const QStringList& ids, CanvasObjectItem* last = nullptr);
    void freeze_selection();
    void unfreeze_selection();

    void register_item(CanvasObjectItem* item);
    void register_items(const ItemList& items);
    void unregister_item(CanvasObjectItem* item);
    void unregister_items(const ItemList& items);
    // Forgets every registration, the parked ones too.
    void clear_registered_items();
    // A slide switch: the registrations of the slide left are kept for its
    // return, and none are current.
    void park_registered_items(const QString& slide_id);
    // The slide back from its parked scene: `live` (its items, in order)
    // becomes the registration, taken from what was parked for it when that
    // tracks every one of them (no 10k fresh registrations), else registered
    // anew.
    void adopt_registered_items(const QString& slide_id, const ItemList& live);
    // As adopt_registered_items, without sorting `candidates` first: taken
    // only when what was parked tracks exactly these items; false (nothing
    // changed) otherwise. A slide of 10k back from its scene is not asked
    // item by item what it is.
    bool adopt_parked_items(const QString& slide_id, const ItemList& candidates);
    ItemList get_all_items() const;
    void sync_with_scene(QGraphicsScene*) {}

    // While one lives, new registry objects are not tracked; nests.
    class SuppressedRegistration
    {
    public:
        explicit SuppressedRegistration(SelectionManager& manager)
            : m_manager(&manager), m_previous(manager.m_suppress_registration)
        {
            manager.m_suppress_registration = true;
        }
        ~SuppressedRegistration()
        {
            if (m_manager)
                m_manager->m_suppress_registration = m_previous;
        }
        SuppressedRegistration(const SuppressedRegistration&) = delete;
        SuppressedRegistration& operator=(const SuppressedRegistration&) = delete;

    private:
        QPointer<SelectionManager> m_manager;
        bool m_previous;
    };
    SuppressedRegistration suppressed_registration() { return SuppressedRegistration(*this); }
    bool registration_suppressed() const { return m_suppress_registration; }

    // Tells the listeners of items_changed now (a re-parenting or a linked
    // change that leaves the list as it is but changes its tree).
    void notify_items_changed() { emit items_changed(); }

signals:
    void selection_changed(const QList<CanvasObjectItem*>& items);
    // The tracked items changed; get_all_items() answers the list. The
    // notice carries none: while a slide of thousands is built, a copy of the
    // whole list per turn went to a listener that reads it later anyway.
    void items_changed();

private:
    void on_registry_selection(const QStringList& ids);
    void on_object_registered(const QString& object_id, CanvasObjectItem* item);
    void on_objects_registered(const MatrixSlideObjects::Registrations& batch);
    void on_object_removed(const QString& object_id);
    void on_clone_removed(const QString& object_id, CanvasObjectItem* item);
    bool prune_selected();
    QGraphicsScene* target_scene() const;
    static ItemList live(const QList<QPointer<CanvasObjectItem>>& list);
    bool is_tracked(CanvasObjectItem* item);
    void emit_items_changed();

    QPointer<MatrixSlideObjects> m_matrix;
    QPointer<QGraphicsScene> m_scene;
    bool m_items_notice_queued = false;
    QList<QPointer<CanvasObjectItem>> m_selected_items;
    QList<QPointer<CanvasObjectItem>> m_all_items;
    // Indexes of m_all_items: a case holds thousands of objects and every
    // registration asks both questions.
    QHash<CanvasObjectItem*, QPointer<CanvasObjectItem>> m_tracked;
    QHash<QString, QPointer<CanvasObjectItem>> m_tracked_by_id;
    QPointer<CanvasObjectItem> m_last_selected;
    struct Registration
    {
        QList<QPointer<CanvasObjectItem>> all_items;
        QHash<CanvasObjectItem*, QPointer<CanvasObjectItem>> tracked;
        QHash<QString, QPointer<CanvasObjectItem>> tracked_by_id;
    };
    QHash<QString, Registration> m_parked;
    bool m_sync_guard = false;
    bool m_suppress_registration = false;
};
