#pragma once

// The vocabulary of transient notices. Members are compared, never stored.
// No member is spelled like a macro of common platform headers (ERROR is one
// in Windows' wingdi.h), hence FAILURE and INFORMATION.
enum class SnackbarEventType {
    IMPORT,
    DELETE_WHITE,
    DELETE_FILE,
    SUCCESS,
    FAILURE,
    INFORMATION,
    PROGRESS,
    UNDO,
    REDO,
    SCALE,
    ADD_SLIDE,
    DELETE_SLIDE,
    MOVE_SLIDE,
    BATCH_RENAME,
    OCR,
    OCR_DONE,
    OCR_STOPPED,
    FEEDBACK_CAPTURE,
    FEEDBACK_SAVED,
    FEEDBACK_ERROR,
};

inline constexpr int SNACKBAR_EVENT_TYPE_COUNT = 20;
