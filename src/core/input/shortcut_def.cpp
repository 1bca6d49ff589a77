#include "core/input/shortcut_def.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace shortcuts {
namespace {

ShortcutDef def(const char* id, const char* label, const char* group, const char* seq, const QString& scope,
                const char* command = nullptr, QStringList alternates = {}, bool modifier = false)
{
    ShortcutDef d;
    d.id = QString::fromUtf8(id);
    d.label = QString::fromUtf8(label);
    d.group = QString::fromUtf8(group);
    d.default_seq = QString::fromUtf8(seq);
    d.scope = scope;
    if (command)
        d.command = QString::fromUtf8(command);
    d.fixed_alternates = std::move(alternates);
    d.is_modifier = modifier;
    return d;
}

#define T(text) QT_TRANSLATE_NOOP("QuillHarbor", text)

} // namespace

const QStringList& SCOPES()
{
    static const auto* scopes = new QStringList{GLOBAL, CANVAS};
    return *scopes;
}

const QList<ShortcutDef>& SHORTCUTS()
{
    const QString& G = GLOBAL;
    const QString& C = CANVAS;
    static const auto* rows = new QList<ShortcutDef>{
        def("file.save", T("Save Presentation"), T("File"), "Ctrl+S", G),
        def("file.print", T("Print"), T("File"), "Ctrl+P", G),
        def("snapshot.region", T("Snapshot Selection"), T("File"), "Shift+1", G),
        def("snapshot.window", T("Snapshot Window"), T("File"), "Shift+2", G),
        def("snapshot.fullscreen", T("Snapshot Full Screen"), T("File"), "Shift+3", G),
        def("edit.undo", T("Undo"), T("Edit"), "Ctrl+Z", G, "undo"),
        def("edit.redo", T("Redo"), T("Edit"), "Ctrl+Y", G, "redo", {QStringLiteral("Ctrl+Shift+Z")}),
        def("edit.copy", T("Copy"), T("Edit"), "Ctrl+C", G, "copy"),
        def("edit.cut", T("Cut"), T("Edit"), "Ctrl+X", G),
        def("edit.paste", T("Paste"), T("Edit"), "Ctrl+V", G, "paste"),
        def("edit.delete", T("Delete"), T("Edit"), "Del", G, "delete_item", {QStringLiteral("Backspace")}),
        def("edit.select_all", T("Select All"), T("Edit"), "Ctrl+A", C, "select_all"),
        def("edit.deselect_all", T("Deselect All"), T("Edit"), "Ctrl+D", C, "deselect_all"),
        def("view.zoom_in", T("Zoom In"), T("View"), "Ctrl+=", C, "zoom_in", {QStringLiteral("Ctrl++")}),
        def("view.zoom_out", T("Zoom Out"), T("View"), "Ctrl+-", C, "zoom_out"),
        def("projector.toggle", T("Show Projector"), T("Projector"), "F5", G),
        def("canvas.move_left", T("Previous Slide / Nudge Left"), T("Slides"), "Left", C, "move_left"),
        def("canvas.move_right", T("Next Slide / Nudge Right"), T("Slides"), "Right", C, "move_right"),
        def("canvas.move_up", T("Previous Slide / Nudge Up"), T("Slides"), "Up", C, "move_up"),
        def("canvas.move_down", T("Next Slide / Nudge Down"), T("Slides"), "Down", C, "move_down"),
        def("canvas.clear_selection", T("Clear / Escape"), T("Navigation"), "Esc", C, "clear_selection"),
        def("canvas.pan_modifier", T("Pan canvas (hold + drag)"), T("Navigation"), "Space", C, "canvas_pan", {}, true),
        def("arrange.bring_to_front", T("Bring to Front"), T("Arrange"), "Ctrl+Shift+]", C, "z_bring_to_front"),
        def("arrange.bring_forward", T("Bring Forward"), T("Arrange"), "Ctrl+]", C, "z_bring_forward"),
        def("arrange.send_backward", T("Send Backward"), T("Arrange"), "Ctrl+[", C, "z_send_backward"),
        def("arrange.send_to_back", T("Send to Back"), T("Arrange"), "Ctrl+Shift+[", C, "z_send_to_back"),
        def("canvas.finish_path", T("Finish Path"), T("Tools"), "Return", C, "finish_path", {QStringLiteral("Enter")}),
        def("video.play_pause", T("Play / Pause Video"), T("Video"), "Space", C, "video_play_pause"),
        def("video.make_clip", T("Make Clip / Designation"), T("Video"), "D", C),
        def("transcript.mark_from", T("Mark Clip Start (transcript)"), T("Transcript Editor"), "[", C),
        def("transcript.mark_to", T("Mark Clip End (transcript)"), T("Transcript Editor"), "]", C),
        def("transcript.pick_line", T("Pick Line (transcript)"), T("Transcript Editor"), "\\", C),
        def("transcript.prev_designation", T("Previous Designation (transcript)"), T("Transcript Editor"), "F7", C),
        def("transcript.next_designation", T("Next Designation (transcript)"), T("Transcript Editor"), "F8", C),
        def("map.pan_up", T("Pan Map North (editor)"), T("World Map"), "I", C),
        def("map.pan_left", T("Pan Map West (editor)"), T("World Map"), "J", C),
        def("map.pan_down", T("Pan Map South (editor)"), T("World Map"), "K", C),
        def("map.pan_right", T("Pan Map East (editor)"), T("World Map"), "L", C),
        def("map.zoom_in", T("Zoom Map In (editor)"), T("World Map"), "=", C, nullptr, {QStringLiteral("+")}),
        def("map.zoom_out", T("Zoom Map Out (editor)"), T("World Map"), "-", C),
        def("app.preferences", T("Open Preferences"), T("Application"), "Ctrl+,", G),
    };
    return *rows;
}

const ShortcutDef* by_id(const QString& id)
{
    for (const ShortcutDef& row : SHORTCUTS())
        if (row.id == id)
            return &row;
    return nullptr;
}

QStringList all_ids()
{
    QStringList ids;
    for (const ShortcutDef& row : SHORTCUTS())
        ids.append(row.id);
    return ids;
}

QString normalize_seq(const QString& text)
{
    if (text.isEmpty())
        return {};
    return QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::PortableText);
}

} // namespace shortcuts
