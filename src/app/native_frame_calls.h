#pragma once

#include <QtGlobal>

// The few desktop-shell calls the frameless frame needs on Windows: the frame
// shadow and the sizing cursors. Elsewhere they do nothing and answer false.
namespace native_frame_calls {

// Extends the frame by one pixel on every side, which restores the system
// drop shadow around a frameless window.
bool extend_frame_shadow(quintptr window_handle);
// Loads a standard system cursor by id and makes it current.
bool set_system_cursor(int cursor_id);

// The fields of a native window message the frame reads.
struct NativeMessage
{
    unsigned int message = 0;
    quintptr wparam = 0;
    qint64 lparam = 0;
};
// Reads them from the platform's message record, or returns false.
bool read_message(const void* message, NativeMessage* out);

inline constexpr unsigned int WM_SETCURSOR = 32;
inline constexpr unsigned int WM_NCHITTEST = 132;
inline constexpr unsigned int WM_NCLBUTTONDOWN = 161;

} // namespace native_frame_calls
