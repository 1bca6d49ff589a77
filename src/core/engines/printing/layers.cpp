/*
 * Decides which object types a print job leaves out. A LayerMap holds the switches; layers_off
 * turns it into a list of hidden layers and hidden_types expands that list into type names, while
 * layer_of goes the other way, from a type name to its layer. The type lists come from the object
 * kinds' print roles plus a few fixed names, and are built once, on first use.
 */
#include "core/engines/printing/layers.h"

#include "core/kinds/object_kind.h"

using namespace Qt::StringLiterals;

namespace qh::printing {

QString to_string(Layer layer)
{
    switch (layer) {
    case Layer::Annotations:
        return u"annotations"_s;
    case Layer::Text:
        return u"text"_s;
    case Layer::Notes:
        return u"notes"_s;
    case Layer::Bates:
        return u"bates"_s;
    case Layer::Stickers:
        return u"stickers"_s;
    case Layer::Header:
        return u"header"_s;
    case Layer::Footer:
        return u"footer"_s;
    }
    return {};
}

// Searches the names to_string gives, so the two directions cannot drift apart. The match is
// exact: "Text" or an empty string gives nothing.
std::optional<Layer> layer_from_string(const QString& text)
{
    for (Layer layer : HIDEABLE_LAYERS) {
        if (to_string(layer) == text)
            return layer;
    }
    return std::nullopt;
}

bool prints(const LayerMap& layers, Layer layer) { return layers.value(layer, true); }

const QStringList& CONTENT_TYPES()
{
    // "Object" is the name of an object whose stored type is missing.
    static const QStringList types = kinds::stored_types_printed_as(kinds::PrintRole::Content) +
        QStringList{u"Object"_s};
    return types;
}

const QStringList& REDACTION_TYPES()
{
    static const QStringList types = {u"Redaction"_s, u"Redact"_s};
    return types;
}

const QStringList& types_of_layer(Layer layer)
{
    static const QStringList annotations = kinds::stored_types_printed_as(kinds::PrintRole::Annotation);
    static const QStringList text = kinds::stored_types_printed_as(kinds::PrintRole::Text);
    static const QStringList bates = kinds::stored_types_printed_as(kinds::PrintRole::Bates);
    static const QStringList stickers = kinds::stored_types_printed_as(kinds::PrintRole::Sticker);
    // Page furniture the print layout adds; no canvas object has these types.
    static const QStringList header = {u"PrintHeader"_s};
    static const QStringList footer = {u"PrintFooter"_s};
    static const QStringList notes = {u"PrintNotes"_s};
    switch (layer) {
    case Layer::Annotations:
        return annotations;
    case Layer::Text:
        return text;
    case Layer::Notes:
        return notes;
    case Layer::Bates:
        return bates;
    case Layer::Stickers:
        return stickers;
    case Layer::Header:
        return header;
    case Layer::Footer:
        return footer;
    }
    // Each enumerator has returned by now; this line serves only a value cast from outside the
    // enum.
    return notes;
}

std::optional<Layer> layer_of(const std::optional<QString>& object_type)
{
    if (!object_type || object_type->isEmpty())
        return std::nullopt;
    // Tested before the layers, so a redaction or content type gets no layer here even if a
    // layer's list names it as well.
    if (REDACTION_TYPES().contains(*object_type) || CONTENT_TYPES().contains(*object_type))
        return std::nullopt;
    for (Layer layer : HIDEABLE_LAYERS) {
        if (types_of_layer(layer).contains(*object_type))
            return layer;
    }
    return std::nullopt;
}

QSet<QString> hidden_types(const LayerMap& layers)
{
    QSet<QString> out;
    for (Layer layer : layers_off(layers)) {
        for (const QString& type : types_of_layer(layer))
            out.insert(type);
    }
    return out;
}

LayerMap default_layers()
{
    LayerMap map;
    for (Layer layer : HIDEABLE_LAYERS)
        map.insert(layer, layer != Layer::Notes);
    return map;
}

LayerMap clean_copy_layers()
{
    LayerMap map = default_layers();
    map.insert(Layer::Annotations, false);
    map.insert(Layer::Text, false);
    // Already off in the defaults; repeated so that a clean copy leaves notes out even if that
    // default changes.
    map.insert(Layer::Notes, false);
    return map;
}

QList<Layer> layers_off(const LayerMap& layers)
{
    QList<Layer> out;
    // Walks the fixed list and not the map, so a layer missing from the map is judged by the
    // default in prints.
    for (Layer layer : HIDEABLE_LAYERS) {
        if (!prints(layers, layer))
            out.append(layer);
    }
    return out;
}

} // namespace qh::printing
