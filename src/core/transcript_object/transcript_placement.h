#pragma once

#include <QString>

#include <optional>

#include <functional>

class Hydrator;

class GlobalStageCanvas;
class MatrixSlideObjects;
class TranscriptControllerItem;

// Puts a transcript reader for a source on the current slide, tagged to the
// slide, sized to a tall page of the canvas and centred.
namespace transcript_placement {

struct Target
{
    GlobalStageCanvas* canvas = nullptr; // none: the object is made but not placed
    MatrixSlideObjects* matrix = nullptr; // none: the `matrix` slot
    QString current_slide_id; // empty: the row keeps no slide
};

// Height 0.85 of the canvas and width 0.75 of that, narrowed to 0.85 of the
// canvas width when wider. None when a side is not above 0.
struct Size
{
    double width = 0.0;
    double height = 0.0;
};
std::optional<Size> reader_size(double canvas_width, double canvas_height);

// Registers the "Transcript" type with the rebuild table. Safe to call twice.
void register_transcript_item_types(Hydrator& types);

TranscriptControllerItem* place_transcript_on_slide(const QString& source_id, const Target& target);

} // namespace transcript_placement
