#pragma once

#include "core/models/metadata_sections.h"
#include "core/models/slide_id.h"

#include <QFlags>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <map>
#include <optional>

// Where an object stands, as its row keeps it: in its parent's coordinates
// (the stage's for a top-level object), or in fractions of the page's
// reference rectangle for a child of a PDF page.
struct ObjectTransform
{
    QPointF rel_pos;
    QSizeF rel_size;
    QPointF rel_rect;
    double rotation = 0.0;
    int z = 0;

    friend bool operator==(const ObjectTransform&, const ObjectTransform&) = default;
};

// One canvas object as the case keeps it. Only the storage layer turns a
// record into a row and back; everything above it passes records.
struct ObjectRecord
{
    QString id;
    // The stored object type ("PDF", "Image", ...): the hydration table's key.
    QString kind;
    SlideId slide;
    // Empty for an object on the stage.
    QString parent;
    ObjectTransform transform;
    bool locked = false;
    std::map<MetadataSection, QVariantMap> sections;
    // Top-level metadata entries that are not sections (the slide tag, ...),
    // kept so a record written back leaves the document as it was.
    QVariantMap other_metadata;

    QVariantMap section(MetadataSection s) const
    {
        const auto it = sections.find(s);
        return it == sections.end() ? QVariantMap() : it->second;
    }
};

// What one edit asks of one object: the parts of its place it sets and, per
// section, the entries it sets over the stored ones. What it leaves out
// stays as stored.
struct ObjectEdit
{
    QString object_id;
    std::optional<QPointF> rel_pos;
    std::optional<QSizeF> rel_size;
    std::optional<QPointF> rel_rect;
    std::optional<double> rotation;
    std::optional<int> z;
    // The object it stands on (an empty text: the stage); none leaves it.
    std::optional<QString> parent;
    std::map<MetadataSection, QVariantMap> section_entries;
    // Entries a stored section is read as holding when it lacks them (a
    // picture never cropped shows all of it); undo writes them out.
    std::map<MetadataSection, QVariantMap> section_implied;
};

// What a change to an object touched, for the views that follow it.
enum class ObjectChange {
    Transform = 0x01,
    Sections = 0x02,
    Parent = 0x04,
    Slide = 0x08,
    Z = 0x10,
    Locked = 0x20,
    // Only the row's mark of a drawing still being made: its item is the
    // gesture itself and draws nothing of it.
    Unfinished = 0x40,
    // Only the interaction mode a tool or an editor set: the interaction
    // manager has given it to the items, which draw nothing of it.
    Interaction = 0x80,
};
Q_DECLARE_FLAGS(ChangedFlags, ObjectChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(ChangedFlags)
Q_DECLARE_METATYPE(ChangedFlags)
