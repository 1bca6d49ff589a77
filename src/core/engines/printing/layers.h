#pragma once

// Which canvas objects a printed copy may hide. A job hides layers, never
// single objects. Whatever is in no layer is content and always prints: a
// new object type must never silently drop out of a printed exhibit, and
// hiding the exhibit itself would print a blank page.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qh::printing {

enum class Layer {
    Annotations,
    Text,
    Notes,
    Bates,
    Stickers,
    Header,
    Footer,
};
inline constexpr std::array<Layer, 7> HIDEABLE_LAYERS = {Layer::Annotations, Layer::Text,   Layer::Notes, Layer::Bates,
                                                         Layer::Stickers,    Layer::Header, Layer::Footer};
// "annotations", "text", "notes", "bates", "stickers", "header", "footer".
QString to_string(Layer layer);
std::optional<Layer> layer_from_string(const QString& text);

// Layer to true (prints) or false (hidden); a layer missing from the map
// prints, so a layout stored before a layer existed never starts hiding it.
using LayerMap = QMap<Layer, bool>;
bool prints(const LayerMap& layers, Layer layer);

// Always print and have no switch; the feedback screenshots mask the same set.
const QStringList& CONTENT_TYPES();
const QStringList& REDACTION_TYPES();
// Every object type that belongs to `layer`, under each name the canvas
// creates that kind of object with.
const QStringList& types_of_layer(Layer layer);

// The layer of an object type (as `type_of` answers it), or nothing when the
// object always prints: no type, content, a redaction or an unknown type.
std::optional<Layer> layer_of(const std::optional<QString>& object_type);
// The object types to hide for a map.
QSet<QString> hidden_types(const LayerMap& layers);

// Every layer on except notes.
LayerMap default_layers();
// The defaults with annotations, text and notes off: Bates numbers and
// stickers identify the page, header and footer carry the case and date.
LayerMap clean_copy_layers();
// The layers switched off, in layer order.
QList<Layer> layers_off(const LayerMap& layers);

} // namespace qh::printing
