#pragma once

#include "ui/widgets/ribbon/ribbon_page.h"

namespace video_editor {

// The focus-mode bar of a video object; its two rows hold placeholders
// until video tools are chosen. Nothing shows it yet.
class VideoFocusModeBar : public FocusModeToolbar
{
    Q_OBJECT

public:
    explicit VideoFocusModeBar(QWidget* parent = nullptr);
};

} // namespace video_editor
