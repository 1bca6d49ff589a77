#pragma once

#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <optional>

// Where a flag is drawn: on a slide, or open in its timeline's editor, where
// empty parts show placeholders so they can be clicked and filled.
enum class FlagRenderMode { View, Edit };

QString to_string(FlagRenderMode mode);
// "edit" is the edit mode; every other text reads as the view mode.
FlagRenderMode flag_render_mode_from_string(QStringView text);

// The drawing rule of a flag. Card shows rows; the others a single label.
enum class FlagStyle { Card, Marker, Text, Banner, Shape, Bar, Band, Lane, Brace };

QString to_string(FlagStyle style);
// An empty or unknown text reads as a card.
FlagStyle flag_style_from_string(QStringView text);
// Bar, band, lane and brace span a start and an end date.
bool is_ranged_style(FlagStyle style);

// Which side of the axis a flag stands on.
enum class FlagSide { Above, Below };

QString to_string(FlagSide side);
// "below" is below; every other text reads as above.
FlagSide flag_side_from_string(QStringView text);

enum class FlagPartKind { Header, Body, Footer, Date };

// One part of a flag: its header, a body row (by index in the skeleton's
// rows, hidden rows counted), its footer or its date row. Stored and signalled
// as "header", "body:<i>", "footer" and "date".
struct FlagPartId
{
    FlagPartKind kind = FlagPartKind::Header;
    int row = 0; // body rows only

    static FlagPartId header() { return {FlagPartKind::Header, 0}; }
    static FlagPartId body(int row) { return {FlagPartKind::Body, row}; }
    static FlagPartId footer() { return {FlagPartKind::Footer, 0}; }
    static FlagPartId date() { return {FlagPartKind::Date, 0}; }
    // None for any other text ("body:" with no whole number after it among them).
    static std::optional<FlagPartId> parse(QStringView text);

    QString to_string() const;
    bool is_body() const { return kind == FlagPartKind::Body; }
    // Header, footer and body rows carry the user's words; the date row is
    // derived from the flag's place on the axis.
    bool is_editable() const { return kind != FlagPartKind::Date; }
    // Only the header and body rows keep text-format overrides and colours.
    bool has_overrides() const { return kind == FlagPartKind::Header || kind == FlagPartKind::Body; }

    friend bool operator==(const FlagPartId& a, const FlagPartId& b)
    {
        return a.kind == b.kind && (a.kind != FlagPartKind::Body || a.row == b.row);
    }
};

enum class FlagTextAlign { Left, Center, Right };

QString to_string(FlagTextAlign align);
std::optional<FlagTextAlign> flag_text_align_from_string(QStringView text);
// The horizontal alignment Qt draws it with (the painter and the editor).
Qt::Alignment qt_alignment(FlagTextAlign align);

// The text format a part is drawn in.
struct FlagTextFormat
{
    bool bold = false;
    bool italic = false;
    int size = 0; // points; 0 is the default size
    FlagTextAlign align = FlagTextAlign::Left;

    friend bool operator==(const FlagTextFormat&, const FlagTextFormat&) = default;
};

// A part's own choices over its role's format; an unset one takes the role's.
// Stored as a map with the keys "bold", "italic", "size" and "align".
struct FlagFormatOverrides
{
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<int> size;
    std::optional<FlagTextAlign> align;

    FlagTextFormat over(FlagTextFormat role_default) const;
    QVariantMap to_map() const;
    // Keys it does not know, and values of the wrong kind, are left out.
    static FlagFormatOverrides from_map(const QVariantMap& map);

    friend bool operator==(const FlagFormatOverrides&, const FlagFormatOverrides&) = default;
};
