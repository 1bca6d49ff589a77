/*
 * Translates between the section enum and the names used in stored metadata, and reads or writes a
 * section through that translation. key holds the one table of names; from_key searches it
 * backwards, and the readers and put go through it, so the two directions cannot drift apart. The
 * draft test builds on the same reader.
 */
#include "core/models/metadata_sections.h"

namespace metadata_sections {

const QString& key(MetadataSection section)
{
    // These texts are matched against stored documents: altering one makes sections saved under
    // the old name read as absent. Being static, they are built once and the returned references
    // stay valid between calls.
    static const QString identity = QStringLiteral("identity");
    static const QString hierarchy = QStringLiteral("hierarchy");
    static const QString interaction = QStringLiteral("interaction");
    static const QString visuals = QStringLiteral("visuals");
    static const QString transform = QStringLiteral("transform");
    static const QString geometry = QStringLiteral("geometry");
    static const QString source = QStringLiteral("source");
    static const QString geo = QStringLiteral("geo");
    static const QString link = QStringLiteral("link");
    static const QString content = QStringLiteral("content");
    static const QString svg = QStringLiteral("svg");
    static const QString brush = QStringLiteral("brush");
    static const QString flag_timeline = QStringLiteral("flag_timeline");
    static const QString flag = QStringLiteral("flag");
    static const QString flag_legend = QStringLiteral("flag_legend");
    static const QString video = QStringLiteral("video");
    static const QString transcript = QStringLiteral("transcript");
    static const QString map = QStringLiteral("map");
    static const QString marker = QStringLiteral("marker");
    static const QString slide_tag = QStringLiteral("slide_id");
    // With no default label, a compiler can warn when a new section lacks its case.
    switch (section) {
    case MetadataSection::Identity:
        return identity;
    case MetadataSection::Hierarchy:
        return hierarchy;
    case MetadataSection::Interaction:
        return interaction;
    case MetadataSection::Visuals:
        return visuals;
    case MetadataSection::Transform:
        return transform;
    case MetadataSection::Geometry:
        return geometry;
    case MetadataSection::Source:
        return source;
    case MetadataSection::Geo:
        return geo;
    case MetadataSection::Link:
        return link;
    case MetadataSection::Content:
        return content;
    case MetadataSection::Svg:
        return svg;
    case MetadataSection::Brush:
        return brush;
    case MetadataSection::FlagTimeline:
        return flag_timeline;
    case MetadataSection::Flag:
        return flag;
    case MetadataSection::FlagLegend:
        return flag_legend;
    case MetadataSection::Video:
        return video;
    case MetadataSection::Transcript:
        return transcript;
    case MetadataSection::Map:
        return map;
    case MetadataSection::Marker:
        return marker;
    case MetadataSection::SlideTag:
        return slide_tag;
    }
    // Reached just for a value outside the enum, such as a bad cast.
    return identity;
}

std::optional<MetadataSection> from_key(const QString& name)
{
    // The loop needs Identity first, SlideTag last and no gaps in the values between. A section
    // declared after SlideTag would not be found by name. The match is exact and case-sensitive.
    for (int s = int(MetadataSection::Identity); s <= int(MetadataSection::SlideTag); ++s)
        if (key(MetadataSection(s)) == name)
            return MetadataSection(s);
    return std::nullopt;
}

// An entry that is not a map also reads as empty, as the slide tag's text does; use contains to
// tell a present entry from an absent one.
QVariantMap read(const QVariantMap& metadata, MetadataSection section) { return metadata.value(key(section)).toMap(); }

QVariantMap read(const QVariant& metadata, MetadataSection section) { return read(metadata.toMap(), section); }

bool contains(const QVariantMap& metadata, MetadataSection section) { return metadata.contains(key(section)); }

// Replaces the whole section without merging: putting {a: 1} over {a: 0, b: 2} loses b. To change
// one entry, read the section, alter it and put it back.
void put(QVariantMap& metadata, MetadataSection section, const QVariant& value)
{
    metadata.insert(key(section), value);
}

const QString& draft_key()
{
    static const QString key = QStringLiteral("is_draft");
    return key;
}

// A missing interaction section or a missing key gives false, so an object counts as finished
// unless it is marked otherwise.
bool is_unfinished_draft(const QVariantMap& metadata)
{
    return read(metadata, MetadataSection::Interaction).value(draft_key()).toBool();
}

} // namespace metadata_sections
