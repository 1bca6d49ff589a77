#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The sections of an object's metadata document. Their stored names are
// spelled only in metadata_sections.cpp; everything else names a section by
// this enum.
enum class MetadataSection {
    Identity,
    Hierarchy,
    Interaction,
    Visuals,
    Transform,
    Geometry,
    Source,
    Geo,
    Link,
    Content,
    // An SVG picture's own text (bounded by its reader).
    Svg,
    Brush,
    // Flag timelines: the timeline, one flag, a legend.
    FlagTimeline,
    Flag,
    FlagLegend,
    // A video, a transcript, a map and one of its markers.
    Video,
    Transcript,
    Map,
    Marker,
    // The slide an imported object was tagged with: a top-level text, not a
    // map, kept under the name it has always been stored as ("slide_id").
    SlideTag,
};

namespace metadata_sections {

// The section's stored name ("transform", ...).
const QString& key(MetadataSection section);
// The section stored under that name; none for any other entry.
std::optional<MetadataSection> from_key(const QString& name);

// The one reader: the section of a metadata document (a map or a variant
// holding one); empty when absent.
QVariantMap read(const QVariantMap& metadata, MetadataSection section);
QVariantMap read(const QVariant& metadata, MetadataSection section);
bool contains(const QVariantMap& metadata, MetadataSection section);
// Puts a whole section into a document (templates, snapshots).
void put(QVariantMap& metadata, MetadataSection section, const QVariant& value);

// The key of the interaction section that is true while the object is a
// drawing still being made: its row is written when the gesture begins, and
// a row left so (the program died mid-gesture) is no object.
const QString& draft_key();
// Whether a stored metadata document is such an unfinished drawing.
bool is_unfinished_draft(const QVariantMap& metadata);

} // namespace metadata_sections
