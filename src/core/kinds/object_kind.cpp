/*
 * The table that answers questions about canvas object kinds is built here while the program
 * compiles, and the lookups over it are small functions. entry_of gives one entry for a kind,
 * build_table lays the entries out in enumerator order, and a static_assert refuses to build if an
 * entry is misplaced or lacks its texts. Lookups by kind index the table directly. Lookups by
 * stored text go through a hash made from the same table on first use, so both directions agree. A
 * text that names no kind gives an empty result, false or an error message, and never a default
 * kind.
 */
#include "core/kinds/object_kind.h"

#include <QHash>

namespace kinds {

namespace {

using K = ObjectKind;
using R = RecordShape;
using P = PrintRole;
constexpr ClipboardRecord COPIED = ClipboardRecord::Rebuilt;
constexpr ClipboardRecord NOT_COPIED = ClipboardRecord::NotCopied;

// Fills the fields that plain stroke-and-fill shapes share: an Outline record, a live item, the
// annotation print layer, not child-only, no masked label and no editor of its own. Only the kind,
// the texts and the clipboard choice vary. Neither text is copied, so pass string literals, which
// live as long as the table.
constexpr ObjectKindEntry outline(K kind, const char* stored, ClipboardRecord clipboard, const char* name)
{
    return {kind, QLatin1String(stored), R::Outline, true, clipboard, P::Annotation, false, {}, name};
}

// One case per kind and no default: a kind without an entry does not build.
constexpr ObjectKindEntry entry_of(ObjectKind kind)
{
    // The values are positional, in the field order of ObjectKindEntry. Two bools are easy to
    // swap: the one after the record shape is builds_item, the one after the print role is
    // child_only. An optional last bool is own_editor, false when left out.
    switch (kind) {
    case K::Pdf:
        return {kind,  QLatin1String("PDF"),      R::Page,   true, NOT_COPIED, P::Content,
                false, QLatin1String("Document"), "PDF page"};
    case K::Image:
        return {kind,  QLatin1String("Image"), R::Picture, true, COPIED, P::Content,
                false, QLatin1String("Image"), "Picture"};
    case K::Svg:
        return {kind,  QLatin1String("SVG"),   R::Picture, true, COPIED, P::Content,
                false, QLatin1String("Image"), "Drawing"};
    case K::Video:
        return {kind,  QLatin1String("Video"), R::Media, true, NOT_COPIED, P::Content,
                false, QLatin1String("Video"), "Video"};
    // The trailing true sets own_editor; Map and FlagTimeline set it as well.
    case K::Transcript:
        return {kind,  QLatin1String("Transcript"), R::Transcript, true, NOT_COPIED, P::Content,
                false, QLatin1String("Transcript"), "Transcript",  true};
    case K::Map:
        return {kind, QLatin1String("Map"), R::Map, true, COPIED, P::Content, false, QLatin1String("Map"), "Map", true};
    // A marker shares the map's record shape and masked label but is child-only, so
    // is_child_only("MapMarker") is true and is_child_only("Map") is false.
    case K::MapMarker:
        return {kind, QLatin1String("MapMarker"), R::Map,      true, COPIED, P::Content,
                true, QLatin1String("Map"),       "Map marker"};
    case K::FlagTimeline:
        return {kind,  QLatin1String("FlagTimeline"), R::Timeline,     true, COPIED, P::Content,
                false, QLatin1String("Timeline"),     "Flag timeline", true};
    case K::Flag:
        return {kind,  QLatin1String("Flag"),     R::Timeline, true, COPIED, P::Content,
                false, QLatin1String("Timeline"), "Flag"};
    case K::FlagLegend:
        return {kind,  QLatin1String("FlagLegend"), R::Timeline,  true, COPIED, P::Content,
                false, QLatin1String("Timeline"),   "Flag legend"};
    // The one kind with builds_item false: a stored row of it gives no live item.
    case K::Form:
        return {kind, QLatin1String("Form"), R::Form, false, NOT_COPIED, P::Content, true, {}, "Form"};
    case K::Bates:
        return {kind, QLatin1String("Bates"), R::Stamp, true, COPIED, P::Bates, true, {}, "Bates number"};
    case K::ExhibitSticker:
        return {kind, QLatin1String("ExhibitSticker"), R::Stamp, true, COPIED, P::Sticker, true, {}, "Exhibit sticker"};
    // Stored and display texts may differ only in case, here "Text Box" and "Text box". Only the
    // stored one can be looked up.
    case K::TextBox:
        return {kind, QLatin1String("Text Box"), R::Text, true, NOT_COPIED, P::Text, false, {}, "Text box"};
    case K::Text:
        return {kind, QLatin1String("Text"), R::Text, true, COPIED, P::Text, false, {}, "Text"};
    // Shows the same name as Highlight, so a display name can't be turned back into a kind.
    case K::HighlightBox:
        return {kind,       QLatin1String("Highlight Box"), R::Outline, true, NOT_COPIED, P::Annotation, false, {},
                "Highlight"};
    case K::Highlight:
        return {kind, QLatin1String("Highlight"), R::Outline, true, COPIED, P::Annotation, false, {}, "Highlight"};
    case K::Callout:
        return {kind, QLatin1String("Callout"), R::Callout, true, NOT_COPIED, P::Annotation, false, {}, "Callout"};
    case K::Line:
        return outline(kind, "Line", COPIED, "Line");
    case K::Arrow:
        return outline(kind, "Arrow", COPIED, "Arrow");
    case K::Arc:
        return outline(kind, "Arc", NOT_COPIED, "Arc");
    case K::Rectangle:
        return outline(kind, "Rectangle", COPIED, "Rectangle");
    case K::RoundedRectangle:
        return outline(kind, "Rounded Rectangle", NOT_COPIED, "Rounded rectangle");
    case K::Square:
        return outline(kind, "Square", COPIED, "Square");
    case K::Triangle:
        return outline(kind, "Triangle", NOT_COPIED, "Triangle");
    case K::Polygon:
        return outline(kind, "Polygon", NOT_COPIED, "Polygon");
    // Kept as a free-hand stroke like Brush, not as an outline, so the shared helper does not fit.
    case K::VectorSelection:
        return {kind,       QLatin1String("Vector Selection"), R::Brush, true, NOT_COPIED, P::Annotation, false, {},
                "Selection"};
    case K::Brush:
        return {kind, QLatin1String("Brush"), R::Brush, true, COPIED, P::Annotation, false, {}, "Brush stroke"};
    case K::Path:
        return outline(kind, "Path", COPIED, "Path");
    case K::Annotation:
        return outline(kind, "Annotation", NOT_COPIED, "Annotation");
    case K::Pen:
        return outline(kind, "Pen", NOT_COPIED, "Pen stroke");
    case K::Shape:
        return outline(kind, "Shape", NOT_COPIED, "Shape");
    case K::Plus:
        return outline(kind, "Plus", NOT_COPIED, "Plus");
    case K::Minus:
        return outline(kind, "Minus", NOT_COPIED, "Minus");
    case K::Multiply:
        return outline(kind, "Multiply", NOT_COPIED, "Multiply");
    case K::Equals:
        return outline(kind, "Equals", NOT_COPIED, "Equals");
    // The underscore belongs to the stored text and must stay, as in Right_triangle below; the
    // display name is free to read differently.
    case K::NotEquals:
        return outline(kind, "Not_equals", NOT_COPIED, "Not equal");
    case K::Prohibited:
        return outline(kind, "Prohibited", NOT_COPIED, "Prohibited");
    case K::Checkmark:
        return outline(kind, "Checkmark", NOT_COPIED, "Check mark");
    case K::Ellipse:
        return outline(kind, "Ellipse", NOT_COPIED, "Ellipse");
    case K::Hexagon:
        return outline(kind, "Hexagon", NOT_COPIED, "Hexagon");
    case K::Star:
        return outline(kind, "Star", NOT_COPIED, "Star");
    case K::Trapezoid:
        return outline(kind, "Trapezoid", NOT_COPIED, "Trapezoid");
    case K::Parallelogram:
        return outline(kind, "Parallelogram", NOT_COPIED, "Parallelogram");
    case K::Diamond:
        return outline(kind, "Diamond", NOT_COPIED, "Diamond");
    case K::RightTriangle:
        return outline(kind, "Right_triangle", NOT_COPIED, "Right triangle");
    }
    // Reached only for a value that is no enumerator. The empty entry has no stored text and no
    // display name, so in_kind_order would reject it in the table.
    return {};
}

// Turns each index into a kind, which works because the enumerators run from 0 without gaps. The
// count comes from RightTriangle, so that must stay the last enumerator or a later one gets no
// entry.
constexpr std::array<ObjectKindEntry, OBJECT_KIND_COUNT> build_table()
{
    std::array<ObjectKindEntry, OBJECT_KIND_COUNT> table{};
    for (std::size_t i = 0; i < OBJECT_KIND_COUNT; ++i)
        table[i] = entry_of(ObjectKind(i));
    return table;
}

// Lives for the whole run, so the references and the span handed out below stay valid.
constexpr std::array<ObjectKindEntry, OBJECT_KIND_COUNT> TABLE = build_table();

// Guards the direct indexing in entry(): the entry at index i must be the one for kind i.
constexpr bool in_kind_order()
{
    for (std::size_t i = 0; i < OBJECT_KIND_COUNT; ++i)
        if (TABLE[i].kind != ObjectKind(i) || TABLE[i].stored.isEmpty() || TABLE[i].display_name == nullptr)
            return false;
    return true;
}
static_assert(in_kind_order(), "every kind has a stored type and a display name, in the order of ObjectKind");

// Built on the first call and kept. Stored texts must be distinct, because insert replaces an
// equal key and the earlier kind could then no longer be found.
const QHash<QString, ObjectKind>& by_stored()
{
    static const QHash<QString, ObjectKind> index = [] {
        QHash<QString, ObjectKind> h;
        for (const ObjectKindEntry& e : TABLE)
            h.insert(QString(e.stored), e.kind);
        return h;
    }();
    return index;
}

} // namespace

std::span<const ObjectKindEntry> object_kind_table() { return TABLE; }

// The index is not checked, so the kind must be a real enumerator, not a number cast from outside.
const ObjectKindEntry& entry(ObjectKind kind) { return TABLE[std::size_t(kind)]; }

QString stored_type(ObjectKind kind) { return QString(entry(kind).stored); }

// "Text Box" gives TextBox, while "text box" gives none.
std::optional<ObjectKind> kind_from_stored(const QString& stored)
{
    const auto it = by_stored().constFind(stored);
    if (it == by_stored().cend())
        return std::nullopt;
    return *it;
}

KindOrError parse_stored_kind(const QString& stored)
{
    if (const auto kind = kind_from_stored(stored))
        return {kind, {}};
    // An empty text always lands here, since no entry has an empty stored text. It gets its own
    // message because quoting it would show nothing.
    if (stored.isEmpty())
        return {std::nullopt, QStringLiteral("The object has no stored type.")};
    // Quotes at most the first 64 characters, so a damaged or huge text can't flood the message.
    return {std::nullopt,
            QStringLiteral("The stored type \"%1\" is not a kind of object this program knows.").arg(stored.left(64))};
}

bool is_kind(const QString& stored, ObjectKind kind) { return stored == entry(kind).stored; }

// False also covers a text that names no kind, so it does not prove the text is valid.
// has_own_editor answers the same way.
bool is_child_only(const QString& stored)
{
    const auto kind = kind_from_stored(stored);
    return kind && entry(*kind).child_only;
}

bool has_own_editor(const QString& stored)
{
    const auto kind = kind_from_stored(stored);
    return kind && entry(*kind).own_editor;
}

// The result follows table order: PrintRole::Text gives "Text Box", then "Text".
QStringList stored_types_printed_as(PrintRole role)
{
    QStringList out;
    for (const ObjectKindEntry& e : TABLE)
        if (e.print == role)
            out.append(QString(e.stored));
    return out;
}

} // namespace kinds
