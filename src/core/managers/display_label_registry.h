#pragma once

#include "core/canvas/identity/display_number_allocator.h"

#include "core/models/object_node.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class IDRegistry;
#include <optional>

// Composes the names people read ("Callout 2 — Ex. 14, p.3") from what the
// open case stores and hands out the ordinal inside them. Ordinals count per
// parent, else per slide; they are names, never keys.
class DisplayLabelRegistry : public QObject
{
    Q_OBJECT

public:
    // Reads and renumbers through the registry's rows.
    explicit DisplayLabelRegistry(IDRegistry& ids, QObject* parent = nullptr);

    // The current slide (the presentation manager); none when unknown.
    using SlideProvider = std::function<std::optional<QString>()>;
    void set_current_slide_provider(SlideProvider provider);
    // The exhibit number of a document (its alias, else its Bates prefix), by
    // absolute path; none without one. May throw: the label then falls back.
    using ExhibitLookup = std::function<std::optional<QString>(const QString& absolute_path)>;
    void set_exhibit_number_lookup(ExhibitLookup lookup);

    std::optional<int> number_for(const std::optional<QString>& parent_id, const std::optional<QString>& slide_id,
                                  const QString& type_name);
    // The new ordinal when the old one collides in the object's new scope;
    // the object registry stores it.
    std::optional<int> rehome(const QString& object_id);
    QString short_name(const QString& object_id);
    // The same from a node already read.
    QString short_name_of(const ObjectNode& node);
    QString label_for(const QString& object_id);

    // The ordinals in use in a scope for a type, from the stored rows.
    QVariantList seed(const QString& scope, const QString& type_name, const QString& exclude_id = {});

private:
    void ensure_fresh();
    QString page_label(const QVariantMap& identity);

    IDRegistry& m_ids;
    DisplayNumberAllocator m_allocator;
    quint64 m_last_connection = 0;
    SlideProvider m_current_slide;
    ExhibitLookup m_exhibit_lookup;
};
