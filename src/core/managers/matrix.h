#pragma once

#include "core/managers/clone_registry.h"
#include "core/models/metadata_sections.h"
#include "core/models/object_node.h"
#include "core/models/object_record.h"
#include "core/models/object_row_store.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class CanvasObjectItem;
class DisplayLabelRegistry;
class IDRegistry;

// The storage half of the object registry: the creation template of a new
// object's row and the saves that turn live geometry into stored values,
// each asked of the case document. It holds no state; it works on the
// registry's map and z-stack.
class Matrix
{
public:
    virtual ~Matrix() = default;

    // Builds, stores and announces a new object's first node; none without an item.
    NodePtr initialize_metadata(const QString& object_id, CanvasObjectItem* item,
                                const std::optional<QString>& slide_id);
    // Never fails: none when no number can be given.
    std::optional<int> display_number(const std::optional<QString>& parent_id, CanvasObjectItem* item,
                                      const std::optional<QString>& slide_id);
    // Adds a live copy to the ids' index; writes nothing.
    void index_live_copy(const QString& object_id, QObject* live);
    // False only when a database write failed.
    bool save_single_node_position(const QString& object_id);
    bool save_all_node_positions();
    // The stored position of one live item, as the end of a drag writes it:
    // fractions of the page's reference rectangle under a PDF page, parent
    // coordinates elsewhere. Undo and redo go through the same conversion.
    bool save_item_position(const QString& object_id, CanvasObjectItem* item);
    bool save_placement_position(const QString& object_id, const QString& slide_id, CanvasObjectItem* item);
    static CanvasObjectItem* get_primary_controller(const CloneList& clones);
    // The item's place as it stands now, as an edit of its record holding
    // what save_item_position would write: for an object on the stage (not a
    // page's child, nor shown on another slide); none for any other.
    static std::optional<ObjectEdit> stage_edit_of(const CanvasObjectItem& item);
    // The same for any item not shown on another slide: a page's child
    // stands in fractions of the page's reference rectangle, a child of
    // another object in its parent's coordinates.
    static std::optional<ObjectEdit> edit_of(const CanvasObjectItem& item);
    // The same with the parent it now stands on, and what its row keeps of
    // that parent: the page it belongs to (none on the stage) and the
    // place keys of a page's child (cleared off a page).
    static std::optional<ObjectEdit> parent_edit_of(const CanvasObjectItem& item);
    // What edit_of would say with the item at `at` in its parent (a nudge's
    // target); the item is back where it stood when this returns.
    static std::optional<ObjectEdit> edit_of_at(CanvasObjectItem& item, const QPointF& at);
    // Where an item shown on another slide stands there, and the size its
    // row shares with every slide; none for a rectangle out of all bounds.
    struct PlacementPlace
    {
        QVariantMap placement;
        QVariantMap shared;
    };
    static std::optional<PlacementPlace> placement_of(const CanvasObjectItem& item);

    // What the saves ask of the case document, through the registry: the
    // columns of an object's row, and an object's place on another slide.
    virtual StoreWrite store_row(const QString& object_id, const QVariantMap& columns) = 0;
    virtual bool request_placement(const QString& object_id, const QString& slide_id, const QVariantMap& placement,
                                   const QVariantMap& shared) = 0;
    // Whether a case document takes these requests.
    virtual bool serves_rows() const = 0;

    // The registry's write paths the saves go through.
    virtual bool update_node_pos(const QString& object_id, const QPointF& position,
                                 const std::optional<QString>& parent_id = std::nullopt,
                                 const QVariantMap& columns = {}) = 0;
    virtual bool update_metadata(const QString& object_id, MetadataSection section, const QVariant& data,
                                 QObject* originator = nullptr) = 0;

    // The live objects and rows, and the names people read, of this registry.
    virtual IDRegistry& ids() = 0;
    virtual DisplayLabelRegistry& labels() = 0;

protected:
    virtual CloneRegistry& active_registry() = 0;
    virtual QStringList active_z_stack() const = 0;
    virtual void emit_node_updated(const NodePtr& node) = 0;

private:
    enum class SaveKind { Single, All };
    // False on a refused write; a skipped item (corrupt rectangle) is no failure.
    bool save_item(const QString& object_id, CanvasObjectItem* item, SaveKind kind);
};
