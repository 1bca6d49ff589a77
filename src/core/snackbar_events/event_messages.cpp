/*
 * Builds the text of a notice from its type and values. get_message() picks the source template
 * through template_for() and hands it to qh::tr with the event's fields under the placeholder
 * names; an information notice skips both steps.
 */
#include "core/snackbar_events/event_messages.h"

#include "core/runtime/translation.h"

#include <QVariantMap>

// Templates are marked for extraction; get_message translates them.
const char* EventMessages::template_for(SnackbarEventType type)
{
    // There is no default label, so a compiler that checks enum switches can point out a new type
    // without a case. The return after the switch serves values outside the enumeration.
    switch (type) {
    case SnackbarEventType::IMPORT:
        // QT_TRANSLATE_NOOP leaves the literal as it is and only marks it for extraction. The
        // braces must survive translation, since get_message() fills by those names.
        return QT_TRANSLATE_NOOP("QuillHarbor", "\"{name}\" added to canvas");
    case SnackbarEventType::DELETE_WHITE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Removing white from: {name}");
    case SnackbarEventType::DELETE_FILE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Deleting file: {name}");
    case SnackbarEventType::SUCCESS:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Success: {name}");
    case SnackbarEventType::FAILURE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Error: {name}");
    case SnackbarEventType::INFORMATION:
        return "{name}";
    case SnackbarEventType::PROGRESS:
        return QT_TRANSLATE_NOOP("QuillHarbor", "{name}: {progress}%");
    case SnackbarEventType::UNDO:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Undone: {name}");
    case SnackbarEventType::REDO:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Redone: {name}");
    case SnackbarEventType::SCALE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Scaled: {name}");
    case SnackbarEventType::ADD_SLIDE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Slide Added: {name}");
    case SnackbarEventType::DELETE_SLIDE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "\"{name}\" Deleted");
    case SnackbarEventType::MOVE_SLIDE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "\"{name}\" moved to {index}");
    case SnackbarEventType::BATCH_RENAME:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Batch Rename: {name}");
    case SnackbarEventType::OCR:
        return QT_TRANSLATE_NOOP("QuillHarbor", "OCR enabling: {name}");
    case SnackbarEventType::OCR_DONE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "\"{name}\" is now searchable");
    case SnackbarEventType::OCR_STOPPED:
        return QT_TRANSLATE_NOOP("QuillHarbor", "OCR stopped: {name}");
    case SnackbarEventType::FEEDBACK_CAPTURE:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Screenshot {name} added");
    case SnackbarEventType::FEEDBACK_SAVED:
        // No placeholder here, so the event's name does not appear in the message.
        return QT_TRANSLATE_NOOP("QuillHarbor", "Feedback saved");
    case SnackbarEventType::FEEDBACK_ERROR:
        return QT_TRANSLATE_NOOP("QuillHarbor", "Could not save your feedback");
    }
    return "{name}";
}

QString EventMessages::get_message(const SnackbarEvent& event)
{
    // INFORMATION has no template of its own: the name is shown as given.
    if (event.event_type == SnackbarEventType::INFORMATION)
        return event.name;
    // One map serves all templates, each using just the names it holds. MOVE_SLIDE with name
    // "Intro" and index 2 gives "Intro" (in quotes) moved to 2, so its sender has to pass an
    // index: the event's default is -1.
    return qh::tr(template_for(event.event_type),
                  {{QStringLiteral("name"), event.name},
                   {QStringLiteral("progress"), event.progress},
                   {QStringLiteral("index"), event.index}});
}
