#pragma once

// One page's print layout and its stored JSON form. A value: a change is a
// changed copy.

#include "core/engines/printing/fields.h"
#include "core/engines/printing/layers.h"
#include "core/engines/printing/paper.h"

#include <QString>

namespace qh::printing {

inline constexpr int SCHEMA_VERSION = 1;

struct Layout
{
    Placement header{0.5, 0.04, Alignment::Center, QStringLiteral("{case}")};
    Placement footer{0.5, 0.95, Alignment::Center, QStringLiteral("{date}   {page}/{pages}")};
    Placement notes{0.08, 0.88, Alignment::Left, QString()};
    LayerMap layers = default_layers();
    QString paper = QString::fromLatin1(DEFAULT_PAPER); // a name of PAPERS
    Orientation orientation = Orientation::Portrait;
    ScaleMode scale_mode = ScaleMode::Actual;
    double scale_percent = 100.0;
    Margins margins;
    QString destination;

    friend bool operator==(const Layout&, const Layout&) = default;
};

Layout default_layout();

// Keys sorted at every level, numbers as decimals (36.0), non-ASCII as \u
// escapes, so the text is stable across runs.
QString dump(const Layout& layout);

// Never fails. A damaged layout, or one written by a later version, is
// replaced whole by the defaults with one warning; single fields that do
// not pass their checks fall back to their defaults quietly.
Layout load(const QString& stored);

} // namespace qh::printing
