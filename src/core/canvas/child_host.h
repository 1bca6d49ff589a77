#pragma once

class CanvasObjectItem;

// Moves and scales the child annotations of a host (PDF page, image) with it
// and commits their new geometry through the registry.
namespace child_host {

// Scales every selectable child's position and geometry; a nested call for
// a host already in a global scale does nothing.
void scale_children(CanvasObjectItem& host, double sx, double sy);
// Moves every selectable child by (dx, dy) in the host's coordinates.
void translate_children(CanvasObjectItem& host, double dx, double dy);

} // namespace child_host
