#pragma once

#include <QString>
#include <QVariant>

// Guards for values taken from exhibits before they go into HTML or SVG
// markup: a colour, a number or an SVG fragment can never carry script.
namespace clipboard_sanitize {

// The value's text when it is "#" and 3 to 8 hex digits or a plain colour
// name; `fallback` for anything else (functional notations, trailing CSS).
QString safe_color(const QVariant& value, const QString& fallback = QStringLiteral("yellow"));
// The value as a finite real (numbers and numeric text), else `fallback`.
double num(const QVariant& value, double fallback = 0);
double num(double value, double fallback = 0);
// Drops script elements, event-handler attributes and script addresses.
// Not a parser: it stops the common forms of script in SVG markup.
QString sanitize_svg(const QString& svg);
// A real written with at least one fractional digit (100 -> "100.0").
QString number_text(double value);

} // namespace clipboard_sanitize
