/*
 * Works out the texts, groups and sizes for callout cards from plain values, keeping no state
 * between calls. Citation and notes are read by one helper from the metadata's nested "identity"
 * map, and its callers choose their own fallback for an empty text. Grouping and thumbnail fitting
 * need no metadata.
 */
#include "core/engines/resources/callout_cards.h"

#include <algorithm>

namespace callout_cards {

namespace {

QString identity_value(const std::optional<QVariantMap>& metadata, const char* key)
{
    if (!metadata)
        return {};
    // A missing key passes through toMap and toString as empty, so no step needs its own check.
    return metadata->value(QStringLiteral("identity")).toMap().value(QLatin1String(key)).toString();
}

} // namespace

bool is_callout_element(const QString& element_name) { return element_name == QLatin1String("Callout"); }

QList<SourceGroup> group_by_source(const QList<QPair<QString, std::optional<QString>>>& pairs)
{
    QList<SourceGroup> groups;
    for (const auto& pair : pairs) {
        const QString& id = pair.first;
        const std::optional<QString>& source = pair.second;
        // No source and an empty source id compare unequal, so they form two groups.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&source](const SourceGroup& g) { return g.source_id == source; });
        if (it == groups.end()) {
            groups.append({source, {}});
            // append may move the list's storage, so the iterator is taken anew.
            it = groups.end() - 1;
        }
        it->obj_ids.append(id);
    }
    return groups;
}

QString source_label(const std::optional<QString>& source_id, const std::optional<QVariantMap>& source_metadata,
                     const QString& unlinked_title)
{
    if (!source_id || source_id->isEmpty())
        return unlinked_title;
    const QString citation = identity_value(source_metadata, "citation");
    return citation.isEmpty() ? source_id->left(16) : citation;
}

QString citation_line(const std::optional<QVariantMap>& metadata)
{
    const QString citation = identity_value(metadata, "citation");
    return citation.isEmpty() ? QString::fromUtf8(EM_DASH) : citation;
}

QString notes_text(const std::optional<QVariantMap>& metadata)
{
    const QString notes = identity_value(metadata, "notes");
    // An empty text, never a null one: the notes field is always a text.
    return notes.isNull() ? QStringLiteral("") : notes;
}

QSize thumb_target_size(int box_w, int box_h, int src_w, int src_h)
{
    if (box_w < MIN_THUMB_BOX || box_h <= 0 || src_w <= 0 || src_h <= 0)
        return {0, 0};
    // Fits by height first, in 64 bits so the product cannot overflow. In a 70 by 130 box a 300 by
    // 600 source becomes 65 by 130; an 800 by 600 one would be 173 wide, so it is fitted by width
    // to 70 by 52.
    const qint64 rw = qint64(box_h) * src_w / src_h;
    if (rw <= box_w)
        return {int(std::max<qint64>(rw, 1)), box_h};
    const qint64 rh = qint64(box_w) * src_h / src_w;
    return {box_w, int(std::max<qint64>(rh, 1))};
}

QString short_id(const QString& object_id)
{
    // "callout_3f9a1b2c4d" gives "3f9a1b2c"; an id without an underscore is cut from its own
    // start.
    const qsizetype at = object_id.lastIndexOf(QLatin1Char('_'));
    const QString tail = at >= 0 ? object_id.mid(at + 1) : object_id;
    return tail.left(8);
}

} // namespace callout_cards
