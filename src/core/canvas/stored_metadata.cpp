/*
 * Decodes the sections of an object's stored metadata into typed values, and builds the small maps
 * that go back the other way. The readers go through views_of, which holds the decoded parts of up
 * to eight documents per thread, so asking again for the same document does not decode it again. A
 * document is recognised by its shared map data, not by comparing contents. decode_all prepares
 * every view ahead of time and adopt puts the result among the held ones. The patches carry just
 * the entries they change, and write passes them on to be set over the stored section.
 */
#include "core/canvas/stored_metadata.h"
#include "core/canvas/stored_views.h"

#include "core/canvas/canvas_limits.h"
#include "core/canvas/object_registry.h"

#include <array>
#include <cmath>
#include <utility>

namespace stored_metadata {

namespace {

// A stored null counts as absent, just like a missing key.
bool present(const QVariant& value) { return value.isValid() && !value.isNull(); }

// Within the canvas: finite and no farther out than its sanity limit.
bool on_canvas(double v) { return std::isfinite(v) && std::abs(v) <= COORD_SANITY_LIMIT; }

// Zero sizes pass, negative ones do not. NaN and infinity fail in on_canvas.
bool usable(const QRectF& r)
{
    return on_canvas(r.x()) && on_canvas(r.y()) && on_canvas(r.width()) && on_canvas(r.height()) && r.width() >= 0 &&
        r.height() >= 0;
}

// One table serves both directions, so a head added here can be read and written alike.
// ArrowHead::Other has no name in it: it is the answer for a text the table does not know.
const std::array<std::pair<ArrowHead, const char*>, 6>& head_names()
{
    static const std::array<std::pair<ArrowHead, const char*>, 6> names{{
        {ArrowHead::None, "none"},
        {ArrowHead::Triangle, "triangle"},
        {ArrowHead::Open, "open"},
        {ArrowHead::Barb, "barb"},
        {ArrowHead::Circle, "circle"},
        {ArrowHead::Diamond, "diamond"},
    }};
    return names;
}

QRectF stored_rect(const QVariantMap& t)
{
    // Missing entries read as 0, so a caller that must tell a missing rectangle from one at the
    // origin has to check the keys itself.
    return QRectF(t.value(QStringLiteral("rect_x")).toDouble(), t.value(QStringLiteral("rect_y")).toDouble(),
                  t.value(QStringLiteral("width")).toDouble(), t.value(QStringLiteral("height")).toDouble());
}

using Views = DocumentViews;

// A few documents: an item reads its own while it is built, and no other
// between.
constexpr size_t HELD = 8;
// Each thread has its own slots, so no lock is needed, but a view decoded on one thread is not
// found on another.
thread_local std::array<Views, HELD> held_views;
thread_local size_t next_views = 0;

Views& slot_for(const QVariantMap& metadata)
{
    // An equal map built separately does not match and is decoded anew. The slot holds a copy of
    // the map, so anyone changing theirs detaches from it first, and held views cannot go stale
    // under a changed document.
    for (Views& v : held_views)
        if (v.document.isSharedWith(metadata))
            return v;
    Views& slot = held_views[next_views];
    // Slots are reused in turn: after slot 7 comes (7 + 1) % 8 = 0, so the ninth new document
    // pushes out the first.
    next_views = (next_views + 1) % HELD;
    return slot;
}

Views& views_of(const QVariantMap& metadata)
{
    Views& slot = slot_for(metadata);
    if (!slot.document.isSharedWith(metadata)) {
        // All views of the former document go before the new one moves in. The document is set
        // before anything is decoded, so a read nested in a decode, such as read_transform inside
        // read_place, finds this same slot and does not claim another.
        slot = Views{};
        slot.document = metadata;
    }
    return slot;
}

// The view kept in `slot`, decoded the first time it is asked for.
template <class T, class Decode>
T kept(std::optional<T>& slot, Decode decode)
{
    if (!slot)
        slot = decode();
    return *slot;
}

Interaction decode_interaction(const QVariantMap& metadata)
{
    const QVariantMap interaction = metadata_sections::read(metadata, MetadataSection::Interaction);
    Interaction out;
    // Absent or null leaves the field at its default, so a missing entry is not taken for hidden.
    // is_locked, by contrast, reads as false when missing.
    if (const QVariant visible = interaction.value(QStringLiteral("is_visible")); present(visible))
        out.is_visible = visible.toBool();
    out.interaction_mode = interaction.value(QStringLiteral("interaction_mode")).toString();
    out.is_locked = interaction.value(QStringLiteral("is_locked")).toBool();
    return out;
}

Visuals decode_visuals(const QVariantMap& metadata)
{
    const QVariantMap visuals = metadata_sections::read(metadata, MetadataSection::Visuals);
    Visuals out;
    if (const QVariant opacity = visuals.value(QStringLiteral("opacity")); present(opacity))
        out.opacity = opacity.toDouble();
    if (const QString pen = visuals.value(QStringLiteral("pen_color")).toString(); !pen.isEmpty())
        out.pen_color = QColor(pen);
    if (const QString brush = visuals.value(QStringLiteral("brush_color")).toString(); !brush.isEmpty())
        out.brush_color = QColor(brush);
    if (const auto it = visuals.constFind(QStringLiteral("pen_width")); it != visuals.cend()) {
        // Says that the entry exists, not that it is usable: a stored width of 0 or "abc" sets
        // this flag but leaves pen_width at its default.
        out.has_pen_width = true;
        bool ok = false;
        const double width = it->toDouble(&ok);
        if (ok && width > 0)
            out.pen_width = width;
    }
    if (const auto it = visuals.constFind(QStringLiteral("pen_style")); it != visuals.cend())
        out.pen_style = pen_style_from_stored(*it);
    // An entry that exists but is empty gives ArrowHead::None, while a missing one leaves the
    // field unset, and the item then keeps its own head.
    if (const auto it = visuals.constFind(QStringLiteral("start_head")); it != visuals.cend())
        out.start_head = arrow_head_from_stored(it->toString());
    if (const auto it = visuals.constFind(QStringLiteral("end_head")); it != visuals.cend())
        out.end_head = arrow_head_from_stored(it->toString());
    return out;
}

Identity decode_identity(const QVariantMap& metadata)
{
    const QVariantMap identity = metadata_sections::read(metadata, MetadataSection::Identity);
    Identity out;
    if (const QVariant bates = identity.value(QStringLiteral("bates_no")); present(bates))
        out.bates_no = bates.toString();
    if (const QVariant exhibit = identity.value(QStringLiteral("exhibit_no")); present(exhibit))
        out.exhibit_no = exhibit.toString();
    out.pdf_book_id = identity.value(QStringLiteral("pdf_book_id")).toString();
    out.pdf_page_id = identity.value(QStringLiteral("pdf_page_id")).toString();
    return out;
}

} // namespace

ArrowHead arrow_head_from_stored(const QString& text)
{
    // Names must match exactly, case included: "Triangle" gives Other, and only an empty text
    // means no head.
    if (text.isEmpty())
        return ArrowHead::None;
    for (const auto& [head, name] : head_names()) {
        if (text == QLatin1String(name))
            return head;
    }
    return ArrowHead::Other;
}

QString arrow_head_to_stored(ArrowHead head)
{
    for (const auto& [known, name] : head_names()) {
        if (known == head)
            return QLatin1String(name);
    }
    // An unknown stored style is never written back; a plain head it is.
    return QStringLiteral("triangle");
}

std::optional<Qt::PenStyle> pen_style_from_stored(const QVariant& value)
{
    bool ok = false;
    const int style = value.toInt(&ok);
    // The accepted numbers are Qt's own, 0 (NoPen) to 6 (CustomDashLine): 2 gives a dashed pen,
    // while 7 or a text that is no number gives none.
    if (!ok || style < Qt::NoPen || style > Qt::CustomDashLine)
        return std::nullopt;
    return static_cast<Qt::PenStyle>(style);
}

int pen_style_to_stored(Qt::PenStyle style) { return static_cast<int>(style); }

// Alpha comes first and is always written, so opaque red is "#ffff0000" and transparency survives
// storing.
QString color_text(const QColor& color) { return color.name(QColor::HexArgb); }

Interaction read_interaction(const QVariantMap& metadata)
{
    return kept(views_of(metadata).interaction, [&] { return decode_interaction(metadata); });
}

Visuals read_visuals(const QVariantMap& metadata)
{
    return kept(views_of(metadata).visuals, [&] { return decode_visuals(metadata); });
}

bool has_brush_color(const QVariantMap& metadata)
{
    // Kept as a view of its own, so this question does not require decoding all the visuals.
    return kept(views_of(metadata).has_brush_color, [&] {
        return !metadata_sections::read(metadata, MetadataSection::Visuals)
                    .value(QStringLiteral("brush_color"))
                    .toString()
                    .isEmpty();
    });
}

Identity read_identity(const QVariantMap& metadata)
{
    return kept(views_of(metadata).identity, [&] { return decode_identity(metadata); });
}

bool has_transform(const QVariantMap& metadata)
{
    return kept(views_of(metadata).has_transform,
                [&] { return metadata_sections::contains(metadata, MetadataSection::Transform); });
}

QVariantMap read_transform(const QVariantMap& metadata)
{
    return kept(views_of(metadata).transform,
                [&] { return metadata_sections::read(metadata, MetadataSection::Transform); });
}

transform_service::StoredPlace read_place(const QVariantMap& metadata)
{
    // Built from the held transform, so asking for both the place and the transform reads the
    // section once.
    return kept(views_of(metadata).place,
                [&] { return transform_service::StoredPlace::from(read_transform(metadata)); });
}

QRectF read_rect_or_empty(const QVariantMap& metadata)
{
    Views& v = views_of(metadata);
    if (!v.rect_or_empty) {
        // Absurd values (another program's row) are refused, never applied.
        const QRectF r = stored_rect(read_transform(metadata));
        // Rows without a rectangle still answer here: width 100 and height 50 alone give (0, 0,
        // 100, 50), where read_rect gives none. A refused rectangle becomes an empty one.
        v.rect_or_empty = usable(r) ? r : QRectF();
    }
    return *v.rect_or_empty;
}

std::optional<QRectF> read_rect(const QVariantMap& metadata)
{
    Views& v = views_of(metadata);
    if (!v.rect) {
        const QVariantMap t = read_transform(metadata);
        if (!t.contains(QStringLiteral("rect_x")) || !t.contains(QStringLiteral("width"))) {
            // The outer optional says the view was decoded, the inner one whether there is a
            // rectangle. Assigning std::nullopt directly would clear the outer one, and the row
            // would be decoded at every call.
            v.rect.emplace(std::nullopt);
        } else {
            const QRectF r = stored_rect(t);
            v.rect.emplace(usable(r) ? std::optional<QRectF>(r) : std::nullopt);
        }
    }
    return *v.rect;
}

std::optional<QLineF> read_line(const QVariantMap& metadata)
{
    const QVariantMap t = read_transform(metadata);
    const char* keys[] = {"line_x1", "line_y1", "line_x2", "line_y2"};
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant value = t.value(QLatin1String(keys[i]));
        bool ok = false;
        v[i] = value.toDouble(&ok);
        // All four numbers are needed: one that is missing, null, not a number or off the canvas
        // means there is no line, never a line with a 0 filled in.
        if (!present(value) || !ok || !on_canvas(v[i]))
            return std::nullopt;
    }
    return QLineF(v[0], v[1], v[2], v[3]);
}

QVariantMap read_geometry(const QVariantMap& metadata)
{
    return kept(views_of(metadata).geometry,
                [&] { return metadata_sections::read(metadata, MetadataSection::Geometry); });
}

QVariantMap pen_color_patch(const QColor& color) { return {{QStringLiteral("pen_color"), color_text(color)}}; }

QVariantMap brush_color_patch(const QColor& color) { return {{QStringLiteral("brush_color"), color_text(color)}}; }

QVariantMap pen_patch(const std::optional<QColor>& color, double width)
{
    // No colour is stored as opaque black.
    return {{QStringLiteral("pen_color"), color ? color_text(*color) : QStringLiteral("#000000")},
            {QStringLiteral("pen_width"), width}};
}

QVariantMap brush_patch(const std::optional<QColor>& color)
{
    // No fill is stored as a fully transparent colour. Leaving the entry out would keep the old
    // fill, since a patch is set over the stored section.
    return {{QStringLiteral("brush_color"), color ? color_text(*color) : QStringLiteral("#00000000")}};
}

QVariantMap stroke_patch(double width, const std::optional<Qt::PenStyle>& style)
{
    QVariantMap visuals{{QStringLiteral("pen_width"), width}};
    // Without a style the entry is left out, so the stored style stays as it is.
    if (style)
        visuals.insert(QStringLiteral("pen_style"), pen_style_to_stored(*style));
    return visuals;
}

QVariantMap line_patch(const QLineF& line)
{
    return {{QStringLiteral("line_x1"), line.x1()},
            {QStringLiteral("line_y1"), line.y1()},
            {QStringLiteral("line_x2"), line.x2()},
            {QStringLiteral("line_y2"), line.y2()}};
}

QVariantMap visibility_patch(bool visible) { return {{QStringLiteral("is_visible"), visible}}; }

bool write(ObjectRegistry& registry, const QString& object_id, MetadataSection section, const QVariantMap& patch,
           QObject* originator)
{
    return registry.store_entries(object_id, section, patch, originator);
}

// Uses the decoders directly and none of the cached readers, so the calling thread's slots stay
// untouched. The result takes effect once it is passed to adopt, on the thread that is going to
// read the document.
DocumentViews decode_all(const QVariantMap& metadata)
{
    DocumentViews v;
    v.document = metadata;
    v.interaction = decode_interaction(metadata);
    v.visuals = decode_visuals(metadata);
    // Gives the same answer as has_brush_color: decode_visuals sets the colour exactly when the
    // stored text is not empty.
    v.has_brush_color = v.visuals->brush_color.has_value();
    v.identity = decode_identity(metadata);
    v.has_transform = metadata_sections::contains(metadata, MetadataSection::Transform);
    v.transform = metadata_sections::read(metadata, MetadataSection::Transform);
    v.place = transform_service::StoredPlace::from(*v.transform);
    const QRectF r = stored_rect(*v.transform);
    v.rect_or_empty = usable(r) ? r : QRectF();
    // The same test as in read_rect. The two must stay alike, or the answer would depend on
    // whether the document was decoded ahead or on demand.
    if (!v.transform->contains(QStringLiteral("rect_x")) || !v.transform->contains(QStringLiteral("width")))
        v.rect.emplace(std::nullopt);
    else
        v.rect.emplace(usable(r) ? std::optional<QRectF>(r) : std::nullopt);
    v.geometry = metadata_sections::read(metadata, MetadataSection::Geometry);
    return v;
}

void adopt(DocumentViews views)
{
    // A slot already holding this document is replaced, along with whatever was decoded in it so
    // far; otherwise the next slot in turn is taken.
    Views& slot = slot_for(views.document);
    slot = std::move(views);
}

void adopt(DocumentViews views, DocumentViews& evicted)
{
    Views& slot = slot_for(views.document);
    // The former contents go to the caller, who then decides when they are destroyed. This has to
    // happen before the slot is overwritten.
    evicted = std::move(slot);
    slot = std::move(views);
}

} // namespace stored_metadata
