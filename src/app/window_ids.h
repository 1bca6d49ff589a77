#pragma once

#include <QString>

#include <optional>

// The tool menu's one-off commands: they run at once instead of arming a tool.
enum class ToolAction {
    Load,
    Erase,
    SelectAll,
    SelectNone,
    Paste,
    SpecialCopy,
    ExportPdfAnnotations,
    // The trial payloads of the Special Copy menu (clipboard harness only).
    CopyTestPayload,
};

// The colour a pick sets: an object's fill or its line.
enum class ColourChannel {
    Fill,
    Line,
};

// A picker names its channel; every name but "fill" picks the line.
inline ColourChannel colour_channel_of(const QString& name)
{
    return name == QLatin1String("fill") ? ColourChannel::Fill : ColourChannel::Line;
}

// The tabs of the bottom panel group that the video editor raises.
enum class DockTab {
    VideoEditor,
    PresentationTimeline,
};

// The catalogue id of a tab, as the dock system names its panels.
inline QString dock_id(DockTab tab)
{
    switch (tab) {
    case DockTab::VideoEditor:
        return QStringLiteral("Video Editor");
    case DockTab::PresentationTimeline:
        return QStringLiteral("Presentation Timeline");
    }
    return {};
}

inline std::optional<DockTab> dock_tab_from_id(const QString& id)
{
    for (DockTab tab : {DockTab::VideoEditor, DockTab::PresentationTimeline})
        if (dock_id(tab) == id)
            return tab;
    return std::nullopt;
}
