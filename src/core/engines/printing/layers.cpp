#include "core/engines/printing/layers.h"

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
    static const QStringList types = {u"Map"_s,       u"PDF"_s,        u"SVG"_s,        u"Flag"_s,
                                      u"Form"_s,      u"Image"_s,      u"Video"_s,      u"Object"_s,
                                      u"MapMarker"_s, u"FlagLegend"_s, u"Transcript"_s, u"FlagTimeline"_s};
    return types;
}

const QStringList& REDACTION_TYPES()
{
    static const QStringList types = {u"Redaction"_s, u"Redact"_s};
    return types;
}

const QStringList& types_of_layer(Layer layer)
{
    static const QStringList annotations = {u"Highlight Box"_s,
                                            u"Highlight"_s,
                                            u"Line"_s,
                                            u"Arrow"_s,
                                            u"Arc"_s,
                                            u"Polygon"_s,
                                            u"Triangle"_s,
                                            u"Rectangle"_s,
                                            u"Rounded Rectangle"_s,
                                            u"Square"_s,
                                            u"Vector Selection"_s,
                                            u"Brush"_s,
                                            u"Callout"_s,
                                            u"Path"_s,
                                            u"Annotation"_s,
                                            u"Pen"_s,
                                            u"Shape"_s,
                                            u"Plus"_s,
                                            u"Minus"_s,
                                            u"Multiply"_s,
                                            u"Equals"_s,
                                            u"Not_equals"_s,
                                            u"Prohibited"_s,
                                            u"Checkmark"_s,
                                            u"Ellipse"_s,
                                            u"Hexagon"_s,
                                            u"Star"_s,
                                            u"Trapezoid"_s,
                                            u"Parallelogram"_s,
                                            u"Diamond"_s,
                                            u"Right_triangle"_s};
    static const QStringList text = {u"Text Box"_s, u"Text"_s};
    static const QStringList bates = {u"Bates"_s};
    static const QStringList stickers = {u"ExhibitSticker"_s};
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
    return notes;
}

std::optional<Layer> layer_of(const std::optional<QString>& object_type)
{
    if (!object_type || object_type->isEmpty())
        return std::nullopt;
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
    map.insert(Layer::Notes, false);
    return map;
}

QList<Layer> layers_off(const LayerMap& layers)
{
    QList<Layer> out;
    for (Layer layer : HIDEABLE_LAYERS) {
        if (!prints(layers, layer))
            out.append(layer);
    }
    return out;
}

} // namespace qh::printing
