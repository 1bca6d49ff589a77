/*
 * Builds the fixed table of shortcut rows once and answers lookups from it. Rows come from a small
 * local builder that takes C strings and optional extras, so a plain row needs just five
 * arguments. The table stays in memory for the whole run, which is why lookups can hand out
 * references and pointers into it instead of copies. Key texts are stored as written in the table,
 * so code that compares them with a parsed key first passes them through the normalizer, which
 * gives equal sequences one spelling.
 */
#include "core/input/shortcut_def.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace shortcuts {
namespace {

// The last three parameters are positional, so a row that needs a later one must fill in those
// before it: canvas.pan_modifier passes {} for its alternates to reach the modifier flag, and
// map.zoom_in passes nullptr as command to reach its alternates.
ShortcutDef def(const char* id, const char* label, const char* group, const char* seq, const QString& scope,
                const char* command = nullptr, QStringList alternates = {}, bool modifier = false)
{
    ShortcutDef d;
    d.id = QString::fromUtf8(id);
    d.label = QString::fromUtf8(label);
    d.group = QString::fromUtf8(group);
    d.default_seq = QString::fromUtf8(seq);
    d.scope = scope;
    // A null command leaves the optional unset, which keeps a row without a command distinct from
    // one whose command is an empty string. The file.save row, for example, ends up with no
    // command at all.
    if (command)
        d.command = QString::fromUtf8(command);
    d.fixed_alternates = std::move(alternates);
    d.is_modifier = modifier;
    return d;
}

} // namespace

// The list is created on the first call and never deleted, so the returned reference stays valid
// even while other static objects are being destroyed at exit.
const QStringList& SCOPES()
{
    static const auto* scopes = new QStringList{GLOBAL, CANVAS};
    return *scopes;
}

// Each row is id, label, group, default key and scope, then optionally command, alternates and
// modifier flag. QT_TRANSLATE_NOOP returns its literal unchanged and marks it for Qt's extraction
// tool under the QuillHarbor context, so the table holds English and the lookup happens at display
// time. A new row belongs beside the others of its group, since the order here is the order shown.
// The command text must match a name that ShortcutManager::execute_command compares against,
// because an unmatched name falls through there without a message.
const QList<ShortcutDef>& SHORTCUTS()
{
    const QString& G = GLOBAL;
    const QString& C = CANVAS;
    // Space is the default of two canvas rows, canvas.pan_modifier and video.play_pause. The first
    // has the modifier flag set, as a key that is held while dragging. The key press handler in
    // ShortcutManager declines video_play_pause, so a tap on Space is not run from there.
    static const auto* rows = new QList<ShortcutDef>{
        def("file.save", QT_TRANSLATE_NOOP("QuillHarbor", "Save Presentation"),
            QT_TRANSLATE_NOOP("QuillHarbor", "File"), "Ctrl+S", G),
        def("file.print", QT_TRANSLATE_NOOP("QuillHarbor", "Print"), QT_TRANSLATE_NOOP("QuillHarbor", "File"), "Ctrl+P",
            G),
        def("snapshot.region", QT_TRANSLATE_NOOP("QuillHarbor", "Snapshot Selection"),
            QT_TRANSLATE_NOOP("QuillHarbor", "File"), "Shift+1", G),
        def("snapshot.window", QT_TRANSLATE_NOOP("QuillHarbor", "Snapshot Window"),
            QT_TRANSLATE_NOOP("QuillHarbor", "File"), "Shift+2", G),
        def("snapshot.fullscreen", QT_TRANSLATE_NOOP("QuillHarbor", "Snapshot Full Screen"),
            QT_TRANSLATE_NOOP("QuillHarbor", "File"), "Shift+3", G),
        def("edit.undo", QT_TRANSLATE_NOOP("QuillHarbor", "Undo"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Ctrl+Z",
            G, "undo"),
        def("edit.redo", QT_TRANSLATE_NOOP("QuillHarbor", "Redo"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Ctrl+Y",
            G, "redo", {QStringLiteral("Ctrl+Shift+Z")}),
        def("edit.copy", QT_TRANSLATE_NOOP("QuillHarbor", "Copy"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Ctrl+C",
            G, "copy"),
        def("edit.cut", QT_TRANSLATE_NOOP("QuillHarbor", "Cut"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Ctrl+X", G),
        def("edit.paste", QT_TRANSLATE_NOOP("QuillHarbor", "Paste"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Ctrl+V",
            G, "paste"),
        def("edit.delete", QT_TRANSLATE_NOOP("QuillHarbor", "Delete"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Del",
            G, "delete_item", {QStringLiteral("Backspace")}),
        def("edit.select_all", QT_TRANSLATE_NOOP("QuillHarbor", "Select All"), QT_TRANSLATE_NOOP("QuillHarbor", "Edit"),
            "Ctrl+A", C, "select_all"),
        def("edit.deselect_all", QT_TRANSLATE_NOOP("QuillHarbor", "Deselect All"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Edit"), "Ctrl+D", C, "deselect_all"),
        def("view.zoom_in", QT_TRANSLATE_NOOP("QuillHarbor", "Zoom In"), QT_TRANSLATE_NOOP("QuillHarbor", "View"),
            "Ctrl+=", C, "zoom_in", {QStringLiteral("Ctrl++")}),
        def("view.zoom_out", QT_TRANSLATE_NOOP("QuillHarbor", "Zoom Out"), QT_TRANSLATE_NOOP("QuillHarbor", "View"),
            "Ctrl+-", C, "zoom_out"),
        def("projector.toggle", QT_TRANSLATE_NOOP("QuillHarbor", "Show Projector"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Projector"), "F5", G),
        def("canvas.move_left", QT_TRANSLATE_NOOP("QuillHarbor", "Previous Slide / Nudge Left"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Slides"), "Left", C, "move_left"),
        def("canvas.move_right", QT_TRANSLATE_NOOP("QuillHarbor", "Next Slide / Nudge Right"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Slides"), "Right", C, "move_right"),
        def("canvas.move_up", QT_TRANSLATE_NOOP("QuillHarbor", "Previous Slide / Nudge Up"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Slides"), "Up", C, "move_up"),
        def("canvas.move_down", QT_TRANSLATE_NOOP("QuillHarbor", "Next Slide / Nudge Down"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Slides"), "Down", C, "move_down"),
        def("canvas.clear_selection", QT_TRANSLATE_NOOP("QuillHarbor", "Clear / Escape"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Navigation"), "Esc", C, "clear_selection"),
        def("canvas.pan_modifier", QT_TRANSLATE_NOOP("QuillHarbor", "Pan canvas (hold + drag)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Navigation"), "Space", C, "canvas_pan", {}, true),
        def("arrange.bring_to_front", QT_TRANSLATE_NOOP("QuillHarbor", "Bring to Front"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Arrange"), "Ctrl+Shift+]", C, "z_bring_to_front"),
        def("arrange.bring_forward", QT_TRANSLATE_NOOP("QuillHarbor", "Bring Forward"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Arrange"), "Ctrl+]", C, "z_bring_forward"),
        def("arrange.send_backward", QT_TRANSLATE_NOOP("QuillHarbor", "Send Backward"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Arrange"), "Ctrl+[", C, "z_send_backward"),
        def("arrange.send_to_back", QT_TRANSLATE_NOOP("QuillHarbor", "Send to Back"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Arrange"), "Ctrl+Shift+[", C, "z_send_to_back"),
        def("canvas.finish_path", QT_TRANSLATE_NOOP("QuillHarbor", "Finish Path"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Tools"), "Return", C, "finish_path", {QStringLiteral("Enter")}),
        def("video.play_pause", QT_TRANSLATE_NOOP("QuillHarbor", "Play / Pause Video"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Video"), "Space", C, "video_play_pause"),
        def("video.make_clip", QT_TRANSLATE_NOOP("QuillHarbor", "Make Clip / Designation"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Video"), "D", C),
        def("transcript.mark_from", QT_TRANSLATE_NOOP("QuillHarbor", "Mark Clip Start (transcript)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Transcript Editor"), "[", C),
        def("transcript.mark_to", QT_TRANSLATE_NOOP("QuillHarbor", "Mark Clip End (transcript)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Transcript Editor"), "]", C),
        def("transcript.pick_line", QT_TRANSLATE_NOOP("QuillHarbor", "Pick Line (transcript)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Transcript Editor"), "\\", C),
        def("transcript.prev_designation", QT_TRANSLATE_NOOP("QuillHarbor", "Previous Designation (transcript)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Transcript Editor"), "F7", C),
        def("transcript.next_designation", QT_TRANSLATE_NOOP("QuillHarbor", "Next Designation (transcript)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Transcript Editor"), "F8", C),
        def("map.pan_up", QT_TRANSLATE_NOOP("QuillHarbor", "Pan Map North (editor)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "World Map"), "I", C),
        def("map.pan_left", QT_TRANSLATE_NOOP("QuillHarbor", "Pan Map West (editor)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "World Map"), "J", C),
        def("map.pan_down", QT_TRANSLATE_NOOP("QuillHarbor", "Pan Map South (editor)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "World Map"), "K", C),
        def("map.pan_right", QT_TRANSLATE_NOOP("QuillHarbor", "Pan Map East (editor)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "World Map"), "L", C),
        def("map.zoom_in", QT_TRANSLATE_NOOP("QuillHarbor", "Zoom Map In (editor)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "World Map"), "=", C, nullptr, {QStringLiteral("+")}),
        def("map.zoom_out", QT_TRANSLATE_NOOP("QuillHarbor", "Zoom Map Out (editor)"),
            QT_TRANSLATE_NOOP("QuillHarbor", "World Map"), "-", C),
        def("app.preferences", QT_TRANSLATE_NOOP("QuillHarbor", "Open Preferences"),
            QT_TRANSLATE_NOOP("QuillHarbor", "Application"), "Ctrl+,", G),
    };
    return *rows;
}

// Linear search with an exact, case-sensitive match. The pointer refers to a row of the permanent
// table, so it stays valid for the whole run and the caller must not delete it.
const ShortcutDef* by_id(const QString& id)
{
    for (const ShortcutDef& row : SHORTCUTS())
        if (row.id == id)
            return &row;
    // An unknown id, including an empty one, ends here, so callers have to test the result before
    // using it.
    return nullptr;
}

// Returns a fresh list in table order, so a caller may change its copy without touching the table.
QStringList all_ids()
{
    QStringList ids;
    for (const ShortcutDef& row : SHORTCUTS())
        ids.append(row.id);
    return ids;
}

// Parsing and printing again gives one spelling per sequence, so two results can be compared as
// plain strings or used as map keys. For example, "ctrl+shift+z" and "Shift+Ctrl+Z" both come back
// as "Ctrl+Shift+Z".
QString normalize_seq(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Portable text is used in both directions because native text varies with platform and
    // language, and would not match the key names written in the table.
    return QKeySequence(text, QKeySequence::PortableText).toString(QKeySequence::PortableText);
}

} // namespace shortcuts
