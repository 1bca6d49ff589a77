#pragma once

#include "core/snackbar_events/snackbar_event.h"

#include <QString>

// The message template of each event type, translated, then filled from the
// event: {name} (never translated here), {progress} and {index}.
class EventMessages
{
public:
    static QString get_message(const SnackbarEvent& event);
    // The untranslated source template of a type.
    static const char* template_for(SnackbarEventType type);
};
