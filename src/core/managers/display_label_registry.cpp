/*
 * Gives objects their display numbers and builds the short names and labels shown for them. A
 * number belongs to a scope, which is the parent's id or else the slide's, and to a type name;
 * seed reads the numbers already used there from the stored rows. The allocator's state holds for
 * one row store connection, so number_for, rehome and label_for call ensure_fresh before they do
 * anything with it. Names go from the user's own, through a page label, to type and number.
 */
#include "core/managers/display_label_registry.h"
#include "core/models/metadata_sections.h"

#include "core/canvas/identity/display_label.h"
#include "core/canvas/identity/id_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/models/object_row_store.h"
#include "core/runtime/translation.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

static Logger& logger = get_logger(QStringLiteral("core.managers.display_label_registry"));

namespace {

// Picks the name numbers are counted under: shape_kind, then element_name, then the object type.
// An object with element_name "Box" and shape_kind "Ellipse" counts as "Ellipse". Allocation and
// lookup must agree on this name, or numbers would repeat.
QString type_name_of(const QVariant& metadata, const QString& object_type)
{
    const QVariantMap identity = metadata_sections::read(metadata, MetadataSection::Identity);
    // A shape swapped to another kind is named as what it shows now.
    if (const QString kind = identity.value(QStringLiteral("shape_kind")).toString(); !kind.isEmpty())
        return kind;
    const QString element = identity.value(QStringLiteral("element_name")).toString();
    return !element.isEmpty() ? element : object_type;
}

} // namespace

// The allocator calls back into seed on this object, here with no id left out.
DisplayLabelRegistry::DisplayLabelRegistry(IDRegistry& ids, QObject* parent)
    : QObject(parent),
      m_ids(ids),
      m_allocator([this](const QString& scope, const QString& type_name) { return seed(scope, type_name); })
{
}

void DisplayLabelRegistry::set_current_slide_provider(SlideProvider provider) { m_current_slide = std::move(provider); }

void DisplayLabelRegistry::set_exhibit_number_lookup(ExhibitLookup lookup) { m_exhibit_lookup = std::move(lookup); }

// Token 0 stands for no open store, so closing a case and opening another both change the token
// and drop the allocator's state. Without that, numbers of one case would carry over into the
// next.
void DisplayLabelRegistry::ensure_fresh()
{
    ObjectRowReader* rows = m_ids.rows();
    const quint64 token = (rows && rows->is_open()) ? rows->connection_token() : 0;
    if (token != m_last_connection) {
        m_allocator.reset();
        m_last_connection = token;
    }
}

QVariantList DisplayLabelRegistry::seed(const QString& scope, const QString& type_name, const QString& exclude_id)
{
    QVariantList numbers;
    ObjectRowReader* rows = m_ids.rows();
    if (!rows)
        return numbers;
    const auto found = rows->rows_in_scope(scope, exclude_id);
    if (!found)
        return numbers;
    for (const QVariantMap& row : *found) {
        const QVariant metadata = IDRegistry::metadata_from_json(row.value(QStringLiteral("metadata_json")));
        // Rows without readable metadata hold no number and are passed over.
        if (metadata.typeId() != QMetaType::QVariantMap || metadata.toMap().isEmpty())
            continue;
        if (type_name_of(metadata, row.value(QStringLiteral("object_type")).toString()) != type_name)
            continue;
        const QVariant number = metadata_sections::read(metadata, MetadataSection::Identity).value(DISPLAY_NO);
        if (whole_number(number))
            numbers.append(number);
    }
    return numbers;
}

// The parent's scope wins over the slide's; with neither set, the scope is the empty string. An
// empty type name or a standard exception gives no number.
std::optional<int> DisplayLabelRegistry::number_for(const std::optional<QString>& parent_id,
                                                    const std::optional<QString>& slide_id, const QString& type_name)
{
    if (type_name.isEmpty())
        return std::nullopt;
    try {
        ensure_fresh();
        QString scope;
        if (parent_id && !parent_id->isEmpty())
            scope = *parent_id;
        else if (slide_id && !slide_id->isEmpty())
            scope = *slide_id;
        return m_allocator.allocate(scope, type_name);
    } catch (const std::exception&) {
        logger.warning(QStringLiteral("could not allocate a display number for %1").arg(type_name));
    }
    return std::nullopt;
}

// Answers a new number only when the object's present one is already used in the scope it now sits
// in; no value means it can keep what it has. The node is not changed here, so the caller has to
// store the answer.
std::optional<int> DisplayLabelRegistry::rehome(const QString& object_id)
{
    ensure_fresh();
    const NodePtr node = m_ids.get_model(object_id);
    if (!node)
        return std::nullopt;
    const QVariantMap metadata = node->metadata_map();
    const QVariantMap identity = metadata_sections::read(metadata, MetadataSection::Identity);
    const auto current = ordinal_of(identity.value(DISPLAY_NO));
    if (!current)
        return std::nullopt;

    // The node carries its parent but no slide is read from it, so an object without a parent is
    // placed on the current slide.
    QString scope;
    if (node->parent_id && !node->parent_id->isEmpty())
        scope = *node->parent_id;
    else if (m_current_slide) {
        if (const auto slide = m_current_slide())
            scope = *slide;
    }
    const QString type_name = type_name_of(metadata, node->object_type);

    bool taken = false;
    // The object's own row is left out, or its number would clash with itself. With number 3 and
    // others holding 1 and 3 it is taken; with 1 and 2 it is not.
    for (const QVariant& used : seed(scope, type_name, object_id))
        taken = taken || ordinal_of(used) == current;
    if (!taken)
        return std::nullopt;

    const int fresh = m_allocator.allocate(scope, type_name);
    logger.info(
        QStringLiteral("display number %1 was taken in the new scope; re-homed to %2").arg(*current).arg(fresh));
    return fresh;
}

// The stored page number counts from zero, so 4 reads "p.5". A missing or negative one gives an
// empty label, and the caller falls back to type and number.
QString DisplayLabelRegistry::page_label(const QVariantMap& identity)
{
    const auto page_num = whole_number(identity.value(QStringLiteral("page_num")));
    if (!page_num || *page_num < 0)
        return {};
    const QString page = QString::number(*page_num + 1);
    const QString plain = qh::tr("p.{page}", {{QStringLiteral("page"), page}});
    const QString reference = identity.value(QStringLiteral("file_path")).toString();
    if (reference.isEmpty())
        return plain;
    std::optional<QString> exhibit;
    try {
        QString absolute = reference;
        ObjectRowReader* rows = m_ids.rows();
        // The lookup is given a full path, so a relative reference is first resolved against the
        // project folder when one is known.
        if (QFileInfo(reference).isRelative() && rows && !rows->project_dir().isEmpty())
            absolute = QDir(rows->project_dir()).absoluteFilePath(reference);
        if (m_exhibit_lookup)
            exhibit = m_exhibit_lookup(absolute);
    } catch (...) {
        // The lookup is a supplied function that may throw anything; the page then keeps its plain
        // label.
        logger.warning(QStringLiteral("could not resolve an exhibit number for a page label"));
        return plain;
    }
    if (!exhibit || exhibit->isEmpty())
        return plain;
    return qh::tr("Ex. {number}, p.{page}", {{QStringLiteral("number"), *exhibit}, {QStringLiteral("page"), page}});
}

QString DisplayLabelRegistry::short_name(const QString& object_id)
{
    const NodePtr node = m_ids.get_model(object_id);
    return node ? short_name_of(*node) : QString();
}

// A user name of only spaces counts as none, because it is trimmed before the test.
QString DisplayLabelRegistry::short_name_of(const ObjectNode& node)
{
    const QVariantMap identity = metadata_sections::read(node.metadata, MetadataSection::Identity);
    const QString user_name = identity.value(QStringLiteral("user_name")).toString().trimmed();
    if (!user_name.isEmpty())
        return user_name;
    if (node.is_pdf_page()) {
        const QString label = page_label(identity);
        if (!label.isEmpty())
            return label;
    }
    return numbered(type_name_of(node.metadata, node.object_type), identity.value(DISPLAY_NO));
}

QString DisplayLabelRegistry::label_for(const QString& object_id)
{
    ensure_fresh();
    // The first callback names an object, the second answers its parent's id, or an empty value
    // when the object is unknown or has no parent.
    return display_label::resolve(
        object_id, [this](const QString& id) { return QVariant(short_name(id)); },
        [this](const QString& id) -> QVariant {
            const NodePtr node = m_ids.get_model(id);
            if (!node || !node->parent_id)
                return {};
            return *node->parent_id;
        });
}
