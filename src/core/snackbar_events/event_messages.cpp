#include "core/snackbar_events/event_messages.h"

#include "core/runtime/translation.h"

#include <QVariantMap>

const char* EventMessages::template_for(SnackbarEventType type)
{
    switch (type) {
    case SnackbarEventType::IMPORT: return "\"{name}\" added to canvas";
    case SnackbarEventType::DELETE_WHITE: return "Removing white from: {name}";
    case SnackbarEventType::DELETE_FILE: return "Deleting file: {name}";
    case SnackbarEventType::SUCCESS: return "Success: {name}";
    case SnackbarEventType::ERROR: return "Error: {name}";
    case SnackbarEventType::INFO: return "{name}";
    case SnackbarEventType::PROGRESS: return "{name}: {progress}%";
    case SnackbarEventType::UNDO: return "Undone: {name}";
    case SnackbarEventType::REDO: return "Redone: {name}";
    case SnackbarEventType::SCALE: return "Scaled: {name}";
    case SnackbarEventType::ADD_SLIDE: return "Slide Added: {name}";
    case SnackbarEventType::DELETE_SLIDE: return "\"{name}\" Deleted";
    case SnackbarEventType::MOVE_SLIDE: return "\"{name}\" moved to {index}";
    case SnackbarEventType::BATCH_RENAME: return "Batch Rename: {name}";
    case SnackbarEventType::OCR: return "OCR enabling: {name}";
    case SnackbarEventType::OCR_DONE: return "\"{name}\" is now searchable";
    case SnackbarEventType::OCR_STOPPED: return "OCR stopped: {name}";
    case SnackbarEventType::FEEDBACK_CAPTURE: return "Screenshot {name} added";
    case SnackbarEventType::FEEDBACK_SAVED: return "Feedback saved";
    case SnackbarEventType::FEEDBACK_ERROR: return "Could not save your feedback";
    }
    return "{name}";
}

QString EventMessages::get_message(const SnackbarEvent& event)
{
    // INFO has no template of its own: the name is shown as given.
    if (event.event_type == SnackbarEventType::INFO)
        return event.name;
    return qh::tr(template_for(event.event_type),
                  {{QStringLiteral("name"), event.name},
                   {QStringLiteral("progress"), event.progress},
                   {QStringLiteral("index"), event.index}});
}
