#pragma once

#include <QByteArray>
#include <QString>

// Whether SVG text may be drawn: bounded in size and complexity, well formed,
// and referring to nothing outside itself (no linked files or addresses, no
// style sheets, no entity declarations). Reads bytes only; draws and opens
// nothing.
namespace svg_check {

inline constexpr qsizetype MAX_BYTES = 4 * 1024 * 1024;
inline constexpr int MAX_ELEMENTS = 100000;
inline constexpr int MAX_DEPTH = 256;
// Elements drawn once every <use> is expanded.
inline constexpr qint64 MAX_DRAWN = 200000;

enum class Problem { None, TooLarge, NotSvg, ExternalReference, Entities, TooComplex };

struct Result
{
    Problem problem = Problem::None;
    // The text to draw: the input, or the one <svg> element cut out of
    // surrounding junk (as pasted from some programs).
    QByteArray bytes;
};

Result check(const QByteArray& data);

// The notice shown when `name` is refused for `problem`.
QString refusal_text(Problem problem, const QString& name);

} // namespace svg_check
