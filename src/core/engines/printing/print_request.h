#pragma once

// One print job as a value of ids and options, never a widget or a scene.

#include "core/engines/printing/layout.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qh::printing {

enum class Duplex {
    None,
    LongEdge,
    ShortEdge,
};
// Empty text is one-sided, "long" the long edge, any other text the short edge.
Duplex duplex_from_string(const QString& text);
QString to_string(Duplex duplex);

// Reason codes of a refused job: stable English, translated where shown.
inline constexpr const char* FAIL_PAPER_MISMATCH = "paper-mismatch";
inline constexpr const char* FAIL_DEVICE_UNOPENABLE = "device-unopenable";
inline constexpr const char* FAIL_NOT_SLIDES = "not-slides";
// A source the job lays out could not be drawn whole (a page that did not
// render, a slide gone since the job was laid out): nothing is printed in
// its place.
inline constexpr const char* FAIL_UNDRAWN = "undrawn";
// The creator written into every output.
inline constexpr const char* PDF_CREATOR = "QuillHarbor";

struct PrintRequest
{
    QStringList slide_ids; // a job named by slides only
    QStringList source_keys; // every source in print order; wins over slide_ids
    Layout layout;
    int per_sheet = 1; // a key of GRIDS
    double gutter = 9.0; // between cells of one sheet, not the binding gutter
    QString doc_name;
    int copies = 1;
    bool collate = true;
    Duplex duplex = Duplex::None;
    bool grayscale = false;
    bool reverse = false;
    QSet<QString> excluded; // the sources the user unticked

    // The sources that print, in order: the source keys, or one slide key
    // per slide id, without the excluded ones.
    QStringList included_sources() const;
    QStringList included_slide_ids() const;
    // True when every included source is a slide, also when there is none.
    bool prints_only_slides() const;
    const Margins& margins() const { return layout.margins; }
    // Sources are counted, not slides. Throws std::invalid_argument for a
    // per_sheet that is no grid.
    int sheets() const;

    friend bool operator==(const PrintRequest&, const PrintRequest&) = default;
};

} // namespace qh::printing
