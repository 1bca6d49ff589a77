#pragma once

#include "core/engines/flag_model/flag_part.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Shown in edit mode for an empty header and an empty body row.
inline const QString FLAG_PLACEHOLDER_HEADER = QStringLiteral("(enter flag header)");
inline const QString FLAG_PLACEHOLDER_BODY = QStringLiteral("(enter body)");
// The header band of a new flag, and the colour panels offer as the flag default.
inline const QString FLAG_DEFAULT_HEADER_BG = QStringLiteral("#CFE2F3");
// Outline and pole of a flag without a line colour of its own.
inline const QString FLAG_DEFAULT_LINE_COLOR = QStringLiteral("#1E3C78");
// The date row's text; the painter puts the flag's live date and time in.
inline const QString FLAG_DATE_ROW_TEXT = QStringLiteral("{datetime}");

// One body row. A hidden row is never drawn but keeps its index, so the part
// ids of the rows after it stay put.
struct FlagBodyRow
{
    QString text;
    std::optional<QString> bg; // "#RRGGBB"
    bool hidden = false;
    // Present once a format of the row has been read or set, and then stored.
    std::optional<FlagFormatOverrides> fmt;

    friend bool operator==(const FlagBodyRow&, const FlagBodyRow&) = default;
};

enum class FlagLineRole { Header, Body, Footer, Date };

// One row a flag draws.
struct FlagRenderLine
{
    FlagLineRole role = FlagLineRole::Header;
    FlagPartId part;
    QString text;
    bool placeholder = false;

    friend bool operator==(const FlagRenderLine&, const FlagRenderLine&) = default;
};

// The plain model of one flag's content and looks: what a flag stores as its
// `flag_skeleton`, what a copy or an undo snapshot of a flag keeps, and what
// the flag paints from. Colours are "#RRGGBB" texts; none means none.
struct FlagSkeleton
{
    QString flag_type = QStringLiteral("Flag"); // the catalog type it was made from
    std::optional<QString> group_id; // the case-wide flag group; none: ungrouped
    FlagStyle style = FlagStyle::Card;
    std::optional<double> custom_w; // size set by an edge resize, in pixels
    std::optional<double> custom_h;
    std::optional<double> free_dx; // free offset of the body from the pole foot
    std::optional<double> free_dy;
    FlagFormatOverrides header_fmt;
    QString header_text; // the flag's name; may hold date tokens
    std::optional<QString> header_bg;
    std::optional<QString> body_bg;
    std::optional<QString> line_color; // none: FLAG_DEFAULT_LINE_COLOR
    QList<FlagBodyRow> bodies;
    QString footer_text;
    bool show_date = true;

    // What a new flag starts from: the default header colour and one empty
    // body row (a default-built skeleton has neither).
    static FlagSkeleton default_skeleton();

    void add_body(const QString& text = {});
    // False, changing nothing, for an index out of range; later rows move
    // down one index.
    bool remove_body(int index);
    // The live overrides of the header or a body row in range (a row without
    // any gets an empty set, which is then stored); none for other parts.
    FlagFormatOverrides* part_fmt(const FlagPartId& part);
    // The rows to draw, in order: header, visible body rows, footer, date.
    // View mode leaves empty parts out; edit mode shows placeholders for an
    // empty header and empty body rows.
    QList<FlagRenderLine> render_lines(FlagRenderMode mode) const;

    // The stored record: "flag_type", "style", "custom_w", "custom_h",
    // "free_dx", "free_dy", "header_fmt", "header_text", "header_bg",
    // "body_bg", "line_color", "bodies", "footer_text", "show_date",
    // "group_id"; an absent value is written as null.
    QVariantMap to_dict() const;
    // Every missing key takes its field default; unknown keys are ignored.
    static FlagSkeleton from_dict(const QVariantMap& record);

    friend bool operator==(const FlagSkeleton&, const FlagSkeleton&) = default;
};
