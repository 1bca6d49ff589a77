#pragma once

#include <QIcon>
#include <QStyle>

namespace video_editor {

// The style's media glyph repainted light for the editor's dark faces, and
// dim where its button is disabled: the style draws it for a light face.
QIcon light_glyph(const QStyle* style, QStyle::StandardPixmap which);

} // namespace video_editor
