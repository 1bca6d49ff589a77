#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>

class CanvasObjectItem;
class MatrixSlideObjects;
class QGraphicsScene;

// What one stored row hands to the item factory of its type.
struct HydrationRow
{
    QString object_type;
    QVariantMap metadata; // the parsed metadata sections
    QVariantMap row; // every column of the canvas_objects row
    CanvasObjectItem* parent = nullptr;
    QString object_id;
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

    static Hydrator& get_instance();

    void register_type(const QString& object_type, ItemFactory factory);
    bool has_type(const QString& object_type) const { return m_factories.contains(object_type); }
    void set_placement_factory(PlacementFactory factory) { m_placement_factory = std::move(factory); }

    // The item the table builds for the type, or none for a type it lacks.
    CanvasObjectItem* create_item(const QString& object_type, const QVariantMap& metadata, const QVariantMap& row,
                                  CanvasObjectItem* parent, const QString& object_id) const;

    // Rebuilds the slide into the scene: the scene keeps only its background,
    // the registry is purged first and then holds the slide's objects.
    void hydrate_canvas(const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* matrix);

    // Wakes the items of a scene built off screen; returns how many woke.
    static int wake_up_slide(QGraphicsScene* scene);

    static QVariantMap safe_meta(const QVariant& text, const QString& object_id);
    static int page_num_from(const QVariantMap& metadata);
    static QString stamp_text(const QVariantMap& metadata, const QString& identity_key, const QString& property_key);

private:
    Hydrator() = default;

    QHash<QString, ItemFactory> m_factories;
    PlacementFactory m_placement_factory;
};

// The open case's folder, or empty when none is open. Never throws.
QString project_dir();
// A stored document reference back to a usable path: absolute values stay,
// relative ones ("/" separators) are joined to the case folder.
QString resolve_document_ref(const QString& reference);
