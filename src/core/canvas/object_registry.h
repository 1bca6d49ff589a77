#pragma once

#include "core/models/metadata_sections.h"
#include "core/models/object_record.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class CanvasObjectItem;
class IDRegistry;
class QObject;

// What a canvas item needs of the object registry: its stored row, the
// registration of its live copy, the broadcasts of its own object and the
// writes of its changes. Items are handed one when they are built; the
// registry (MatrixSlideObjects) implements it, so the canvas never sees the
// registry's own header.
class ObjectRegistry
{
public:
    virtual ~ObjectRegistry() = default;

    // The QObject whose life is the registry's; items hold it weakly so a
    // registry gone first is simply absent.
    virtual QObject* lifetime() = 0;
    // The live objects by id and the read and write path to their rows.
    virtual IDRegistry& ids() = 0;

    // ---- registration of live copies ------------------------------------
    // Makes a live copy findable by its id (the stage's index only; its row
    // is neither read nor written).
    virtual void index_live(const QString& object_id, QObject* live) = 0;
    // The stored metadata; `applied` says whether the item was given it here.
    virtual QVariantMap register_clone(const QString& object_id, CanvasObjectItem* item, bool* applied = nullptr) = 0;
    // Makes the first live copy of the object its primary one again.
    virtual void promote_first_controller(const QString& object_id) = 0;
    virtual bool unregister_object(const QString& object_id, CanvasObjectItem* item = nullptr) = 0;
    // The item hears the broadcasts of `object_id` (node updates, removal,
    // selection and interaction-state changes) until it stops following.
    virtual void follow(const QString& object_id, CanvasObjectItem* item) = 0;
    virtual void unfollow(const QString& object_id, CanvasObjectItem* item) = 0;

    // ---- reads ----------------------------------------------------------
    virtual std::optional<QVariantMap> get_metadata(const QString& object_id) const = 0;
    virtual bool is_selected(const QString& object_id) const = 0;
    virtual bool has_selection() const = 0;
    // The item whose write is being announced; none at other times.
    virtual QObject* last_update_originator() const = 0;
    virtual bool is_hydrating() const = 0;
    virtual bool handles_suppressed() const = 0;
    virtual bool is_in_drawing_mode() const = 0;

    // ---- writes (false: refused, nothing announced) ----------------------
    virtual bool update_metadata(const QString& object_id, MetadataSection section, const QVariant& data,
                                 QObject* originator = nullptr) = 0;
    virtual bool update_node_pos(const QString& object_id, const QPointF& position,
                                 const std::optional<QString>& parent_id = std::nullopt,
                                 const QVariantMap& columns = {}) = 0;
    virtual bool update_node_parent(const QString& object_id, const std::optional<QString>& new_parent) = 0;
    virtual bool promote_to_stage(const QString& object_id, CanvasObjectItem* item = nullptr) = 0;
    // The parent an item now stands on and its place there, stored through
    // the case document as one write that is no undo step of its own (a
    // step already taken, or a parent no user gesture chose). False when
    // nobody takes requests or nothing changed.
    virtual bool store_parent(CanvasObjectItem& item) = 0;
    // Entries of an object's sections (and any part of its place) an item
    // must keep with no undo step of its own, stored through the case
    // document in one write. False when nobody takes requests or nothing
    // changed.
    virtual bool store_edit(const ObjectEdit& edit) = 0;
    virtual void set_interaction_mode(const QString& object_id, const QString& mode) = 0;
    virtual void set_resizing(bool on) = 0;
    // Tells the registry's listeners an item took a new size.
    virtual void notify_resized(const QString& object_id, double width, double height) = 0;

    // ---- requests of the case document ------------------------------------
    // Entries of one section as the item `originator` now shows them (its
    // state catching up after a step already on the stack, or a change that
    // is no edit of the user's): one write of the object's record by the
    // case document, no undo step, announced to the views. A map is set over
    // the stored section's entries; an invalid value takes the section away.
    // The asking item is not drawn again: it shows the record already. True
    // when stored, or when the object has no row to store into.
    virtual bool store_entries(const QString& object_id, MetadataSection section, const QVariant& entries,
                               QObject* originator) = 0;
    // Where the item `originator` now stands in its parent (`parent_id`,
    // none: the stage), stored the same way; a child of a page stands in
    // fractions of the page's shown rectangle.
    virtual bool store_position(const QString& object_id, const QPointF& position,
                                const std::optional<QString>& parent_id, QObject* originator) = 0;
    // The parent the item `originator` now stands on (none: the stage),
    // stored the same way. False when the object may not leave its parent.
    virtual bool store_parent(const QString& object_id, const std::optional<QString>& parent_id,
                              QObject* originator) = 0;

    // A committed edit of one section (the words once typed), asked of the
    // case document as one write and one undo step named `text` that goes
    // back to `before`; the item draws the record when it is told. False
    // when nobody takes requests (the item then stores the edit itself).
    struct SectionRequest
    {
        QString object_id;
        MetadataSection section = MetadataSection::Content;
        QVariantMap before;
        QVariantMap after;
        QString text;
    };
    using SectionRequestHandler = std::function<bool(const SectionRequest&)>;
    virtual bool request_section(const SectionRequest& request)
    {
        return m_section_requests && m_section_requests(request);
    }
    void set_section_request_handler(SectionRequestHandler handler) { m_section_requests = std::move(handler); }

    // Where objects stand, how they stack, whether they show: asked of the
    // case document as one write of each record and one undo step named
    // `text`; the items follow the records when they are told. False when
    // nobody takes requests or the document refused (nothing changed).
    using EditRequestHandler = std::function<bool(const QList<ObjectEdit>&, const QString&)>;
    bool request_edits(const QList<ObjectEdit>& edits, const QString& text)
    {
        return m_edit_requests && m_edit_requests(edits, text);
    }
    bool takes_edit_requests() const { return bool(m_edit_requests); }
    void set_edit_request_handler(EditRequestHandler handler) { m_edit_requests = std::move(handler); }

    // A placement's own state on its slide (the JSON text of its row's
    // instance data), asked of the case document as one write and one undo
    // step named `text`; the placement follows when it is told. False when
    // nobody takes requests or the document refused.
    using PlacementDataHandler = std::function<bool(const QString&, const QString&, const QString&, const QString&)>;
    bool request_placement_data(const QString& object_id, const QString& slide_id, const QString& data,
                                const QString& text)
    {
        return m_placement_data && m_placement_data(object_id, slide_id, data, text);
    }
    void set_placement_data_handler(PlacementDataHandler handler) { m_placement_data = std::move(handler); }

    // The row's mark of a drawing whose gesture is under way (true from its
    // start until it is committed), asked of the case document as one write
    // that is no undo step. False when nobody takes requests or the
    // document refused.
    using UnfinishedMarkHandler = std::function<bool(const QString&, bool)>;
    bool request_unfinished_mark(const QString& object_id, bool unfinished)
    {
        return m_unfinished_marks && m_unfinished_marks(object_id, unfinished);
    }
    void set_unfinished_mark_handler(UnfinishedMarkHandler handler) { m_unfinished_marks = std::move(handler); }

    // Objects a tool has just drawn and stored, at the places `edits` give
    // them, asked of the case document as one undo step named `text` of
    // their records (undone, their rows and items leave wherever their
    // slide is; redone, they are written and built again). False when
    // nobody takes requests or the document refused; the tool then keeps
    // its own step.
    using AddedHandler = std::function<bool(const QStringList&, const QList<ObjectEdit>&, const QString&)>;
    bool request_added(const QStringList& object_ids, const QList<ObjectEdit>& edits, const QString& text)
    {
        return m_added && m_added(object_ids, edits, text);
    }
    void set_added_handler(AddedHandler handler) { m_added = std::move(handler); }

    // Objects taken off their slide, asked of the case document as one undo
    // step named `text` of their records (undone, they are written and built
    // again wherever their slide is). False when nobody takes requests or
    // the document refused; the caller then keeps its own step.
    using RemovedHandler = std::function<bool(const QStringList&, const QString&)>;
    bool request_removed(const QStringList& object_ids, const QString& text)
    {
        return m_removed && m_removed(object_ids, text);
    }
    void set_removed_handler(RemovedHandler handler) { m_removed = std::move(handler); }

private:
    SectionRequestHandler m_section_requests;
    EditRequestHandler m_edit_requests;
    UnfinishedMarkHandler m_unfinished_marks;
    PlacementDataHandler m_placement_data;
    AddedHandler m_added;
    RemovedHandler m_removed;
};
