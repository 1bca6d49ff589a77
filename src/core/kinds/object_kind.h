#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

// Every kind of canvas object the case keeps, and one table that says, per
// kind, how it is stored, what its record is, how it is built, copied,
// printed and shown. Code that needs to know about a kind asks this table
// instead of comparing stored type texts. The stored texts are the case
// file's format and never change; a new kind is one enumerator, one entry
// below and its item (with its factory registered under the enumerator).
namespace kinds {

enum class ObjectKind {
    // Exhibits and media.
    Pdf,
    Image,
    Svg,
    Video,
    Transcript,
    Map,
    MapMarker,
    FlagTimeline,
    Flag,
    FlagLegend,
    Form,
    // Stamps on a document.
    Bates,
    ExhibitSticker,
    // Text.
    TextBox,
    Text,
    // Annotations and shapes.
    HighlightBox,
    Highlight,
    Callout,
    Line,
    Arrow,
    Arc,
    Rectangle,
    RoundedRectangle,
    Square,
    Triangle,
    Polygon,
    VectorSelection,
    Brush,
    Path,
    Annotation,
    Pen,
    Shape,
    Plus,
    Minus,
    Multiply,
    Equals,
    NotEquals,
    Prohibited,
    Checkmark,
    Ellipse,
    Hexagon,
    Star,
    Trapezoid,
    Parallelogram,
    Diamond,
    RightTriangle,
};

inline constexpr std::size_t OBJECT_KIND_COUNT = std::size_t(ObjectKind::RightTriangle) + 1;

// What the kind's record carries beyond the common place and identity: the
// shape of its row's metadata that readers of the record rely on.
enum class RecordShape {
    Page, // a document page: file, book and page number
    Picture, // a picture or drawing kept in the case
    Media, // a video with its clips
    Transcript, // a deposition transcript with its sync
    Map, // a map's camera and tiles, or a marker on it
    Timeline, // a flag timeline, its flags and legend
    Form, // form fields read from a page
    Stamp, // a stamp's number and style
    Text, // rich text in a frame
    Outline, // a rectangle, line or outline with stroke and fill
    Brush, // a free-hand stroke kept as a painter path
    Callout, // an enlarged region of another object
};

// Which print layer paints the kind: content is always printed, the others
// follow the print dialog's layer switches.
enum class PrintRole { Content, Annotation, Text, Bates, Sticker };

// How the kind reaches the clipboard as this program's own copy: rebuilt
// from the copied record by a paste builder, or not copied as an object.
enum class ClipboardRecord { Rebuilt, NotCopied };

struct ObjectKindEntry
{
    ObjectKind kind;
    // The object_type text at the storage edge, exactly as case files hold it.
    QLatin1String stored;
    RecordShape record;
    // True when the loader builds a live item for a stored row of the kind.
    bool builds_item;
    ClipboardRecord clipboard;
    PrintRole print;
    // Only ever a child of another object (a statement about its document).
    bool child_only;
    // Shown in place of the kind where the content is kept from view; empty
    // when the kind is not masked.
    QLatin1String masked_label;
    // The name users read for the kind (translated through qh::tr).
    const char* display_name;
    // The kind comes with its own editor panel in focus mode.
    bool own_editor = false;
};

// All entries, one per kind, in the order of ObjectKind.
std::span<const ObjectKindEntry> object_kind_table();
const ObjectKindEntry& entry(ObjectKind kind);
QString stored_type(ObjectKind kind);

// The kind of a stored object_type text (exact, case-sensitive), or none.
std::optional<ObjectKind> kind_from_stored(const QString& stored);

// Like kind_from_stored, but a text that names no kind is an error whose
// message says which text was refused.
struct KindOrError
{
    std::optional<ObjectKind> kind;
    QString error;
};
KindOrError parse_stored_kind(const QString& stored);

bool is_kind(const QString& stored, ObjectKind kind);
bool is_child_only(const QString& stored);
bool has_own_editor(const QString& stored);
// The stored texts of every kind that prints in `role`.
QStringList stored_types_printed_as(PrintRole role);

} // namespace kinds
