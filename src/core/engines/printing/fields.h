#pragma once

// Header, footer and notes fields: a small template language and placement
// relative to the page, so a footer laid out on Letter lands in the same
// relative place on A4.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qh::printing {

enum class Alignment {
    Left,
    Center,
    Right,
};
inline constexpr std::array<Alignment, 3> ALIGNMENTS = {Alignment::Left, Alignment::Center, Alignment::Right};
// "left", "center", "right".
QString to_string(Alignment alignment);
std::optional<Alignment> alignment_from_string(const QString& text);

// The names written in braces in a template, such as {case}, in order.
const QStringList& TOKENS();

// Everything a template may print and nothing more. `path` is a base name
// only: case folders are named after clients and witnesses.
struct FieldContext
{
    QString case_name;
    QString document;
    QString exhibit;
    QString date;
    QString time;
    QString path;
    std::optional<int> page;
    std::optional<int> pages;
    friend bool operator==(const FieldContext&, const FieldContext&) = default;
};

// Where one field sits: x and y are fractions of the page's width and
// height. Whether it prints is the layout's layer map's business alone.
struct Placement
{
    double x = 0.5;
    double y = 0.04;
    Alignment align = Alignment::Center;
    QString template_text;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Tokens filled from the context; an unknown {name} stays as written, so a
// mistyped field shows on paper instead of blanking silently.
QString resolve_text(const QString& template_text, const FieldContext& context);

// The field anchored at the fractional position and kept on the page; the
// null rectangle for an empty page.
QRectF field_rect(const QRectF& page, double x, double y, double width, double height,
                  Alignment align = Alignment::Left);
// The inverse: the fractional position to store after a drag; (0, 0) for an
// empty page.
QPointF normalized_position(const QRectF& page, const QRectF& field, Alignment align = Alignment::Left);

} // namespace qh::printing
