/*
 * Fills a focus-mode toolbar with two stacked rows, each a single styled caption.
 */
#include "ui/panels/video_editor/video_focus_bar.h"

#include "core/runtime/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace video_editor {

VideoFocusModeBar::VideoFocusModeBar(QWidget* parent) : FocusModeToolbar(parent)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    // The trailing stretch keeps the caption at the left. The label is owned by the bar, and the
    // line layout passes to the outer layout when added.
    const auto row = [this, rows](const QString& text, const QString& style) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(text, this);
        label->setStyleSheet(style);
        line->addWidget(label);
        line->addStretch();
        rows->addLayout(line);
    };
    row(qh::tr("Video Editing Tools (Row 1)"), QStringLiteral("color: #DDD; font-weight: bold;"));
    row(qh::tr("Video Editing Tools (Row 2)"), QStringLiteral("color: #BBB;"));
}

} // namespace video_editor
