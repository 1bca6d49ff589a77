/*
 * Keeps an object's link in two places, the container's properties and the link section of its
 * row, and holds them in step. Ids pass through id_text, so both places carry the same record with
 * a text id. read_link asks the properties first and the row second, while write_link sets both
 * without an undo step. choose_link first asks for an undoable request and falls back to
 * write_link when nobody takes it; follow_record and restore_link bring the properties in line
 * with a record that is already stored.
 */
#include "core/canvas/slide_link.h"

#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/canvas/object_registry.h"

#include <QVariantMap>

namespace slide_link {

namespace {

const QString& link_key()
{
    static const QString key = QString::fromLatin1(LINK_META_KEY);
    return key;
}

const QString& slide_id_key()
{
    static const QString key = QStringLiteral("slide_id");
    return key;
}

// Ids are texts; a number is taken as its decimal text. Anything else
// (a record, a list, true) is no id.
QString id_text(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Stored JSON integers may come back as doubles.
        if (const double d = value.toDouble(); d == double(qint64(d)))
            return QString::number(qint64(d));
        // Reached by fractions only, such as 2.5; 17 digits are enough to tell any two doubles
        // apart.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return {};
    }
}

} // namespace

QString target_of(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    return id_text(stored.toMap().value(slide_id_key()));
}

QString read_link(const CanvasObjectItem* child)
{
    if (!child)
        return {};
    // Properties without a usable target do not end the search; the row is asked next.
    if (const CanvasObjectContainer* c = child->container_as_is())
        if (QString id = target_of(c->properties.value(link_key())); !id.isEmpty())
            return id;
    ObjectRegistry* registry = child->registry();
    if (!registry || child->object_id().isEmpty())
        return {};
    const std::optional<QVariantMap> stored = registry->get_metadata(child->object_id());
    return stored ? target_of(stored->value(link_key())) : QString();
}

void write_link(CanvasObjectItem* child, const QVariant& slide_id)
{
    if (!child)
        return;
    const QString id = id_text(slide_id);
    CanvasObjectContainer* c = child->container_as_is();
    ObjectRegistry* registry = child->registry();
    // An item without an id has no row to write, so its link lives in the properties alone.
    const bool stored = registry && !child->object_id().isEmpty();
    // A value id_text does not accept, such as a list or true, ends up here as well and clears the
    // link.
    if (id.isEmpty()) {
        if (c)
            c->properties.remove(link_key());
        if (stored)
            registry->store_entries(child->object_id(), MetadataSection::Link, QVariant(), child);
        return;
    }
    const QVariantMap record{{slide_id_key(), id}};
    if (c)
        c->properties.insert(link_key(), record);
    if (stored)
        registry->store_entries(child->object_id(), MetadataSection::Link, record, child);
}

bool choose_link(CanvasObjectItem* child, const QVariant& slide_id, const QString& text)
{
    if (!child)
        return false;
    const QString id = id_text(slide_id);
    // Compared as texts: choosing the number 7 where "7" is linked already returns false and makes
    // no undo step.
    if (read_link(child) == id)
        return false;
    ObjectRegistry* registry = child->registry();
    if (!registry || child->object_id().isEmpty())
        return false;
    const std::optional<QVariantMap> stored = registry->get_metadata(child->object_id());
    // Taken from the row and not from the properties, because the undo step has to bring back what
    // was stored. Without a row or a link it is an empty map.
    const QVariantMap before = stored ? stored->value(link_key()).toMap() : QVariantMap();
    const QVariantMap after = id.isEmpty() ? QVariantMap() : QVariantMap{{slide_id_key(), id}};
    if (!registry->request_section({child->object_id(), MetadataSection::Link, before, after, text})) {
        write_link(child, id);
        return true;
    }
    // Mirrors the new link at once, so read_link, which prefers the properties, does not go on
    // answering with the old target.
    follow_record(child, QVariantMap{{link_key(), after}});
    return true;
}

void follow_record(CanvasObjectItem* child, const QVariantMap& metadata)
{
    // Only the properties are touched here. Writing the row as well would store a record again
    // that an undo or redo has just put in place.
    CanvasObjectContainer* c = child ? child->container_as_is() : nullptr;
    if (!c)
        return;
    const QVariant stored = metadata.value(link_key());
    if (const QString id = target_of(stored); !id.isEmpty())
        c->properties.insert(link_key(), QVariantMap{{slide_id_key(), id}});
    else
        c->properties.remove(link_key());
}

bool has_link(const CanvasObjectItem* child) { return !read_link(child).isEmpty(); }

void restore_link(CanvasObjectItem* child, const QVariant& stored_section)
{
    const QString id = target_of(stored_section);
    if (!child || id.isEmpty())
        return;
    const QVariantMap record{{slide_id_key(), id}};
    // A row holding the number 7 differs from the record with the text "7" and is written again in
    // that form; a record already in that form costs no write.
    if (stored_section.toMap() != record) {
        write_link(child, id);
        return;
    }
    if (CanvasObjectContainer* c = child->container_as_is())
        c->properties.insert(link_key(), record);
}

} // namespace slide_link
