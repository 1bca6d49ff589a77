/*
 * Looks up two desktop-shell functions by name at run time, so they need no import library, and
 * copies fields out of a native message. A caller gets false when a function cannot be resolved, a
 * needed pointer or handle is null, or the platform call fails. Outside Windows, stubs with the
 * same signatures answer false.
 */
#include "app/native_frame_calls.h"

#ifdef Q_OS_WIN
#include <QLibrary>
#endif

namespace native_frame_calls {

#ifdef Q_OS_WIN

namespace {

// Layout of the platform's message record, declared here so no platform
// header is needed.
struct PlatformMessage
{
    // Field order and types must match the platform's record, because read_message() casts the raw
    // pointer straight to this struct.
    void* hwnd;
    unsigned int message;
    quintptr wparam;
    qintptr lparam;
    unsigned long time;
    long pt_x;
    long pt_y;
};

struct FrameMargins
{
    int left, right, top, bottom;
};

using ExtendFrameFn = long(__stdcall*)(void*, const FrameMargins*);
using LoadCursorFn = void*(__stdcall*)(void*, const wchar_t*);
using SetCursorFn = void*(__stdcall*)(void*);

} // namespace

bool extend_frame_shadow(quintptr handle)
{
    auto fn = reinterpret_cast<ExtendFrameFn>(
        QLibrary::resolve(QStringLiteral("dwmapi"), "DwmExtendFrameIntoClientArea"));
    if (!fn || !handle)
        return false;
    const FrameMargins margins{1, 1, 1, 1};
    return fn(reinterpret_cast<void*>(handle), &margins) == 0;
}

bool set_system_cursor(int cursor_id)
{
    // Both lookups run once, on the first call, and a failed one is kept too.
    static auto load = reinterpret_cast<LoadCursorFn>(QLibrary::resolve(QStringLiteral("user32"), "LoadCursorW"));
    static auto set = reinterpret_cast<SetCursorFn>(QLibrary::resolve(QStringLiteral("user32"), "SetCursor"));
    if (!load || !set)
        return false;
    // The id travels in the pointer argument as a small integer, not an address; the null module
    // selects the system's own cursors.
    void* cursor = load(nullptr, reinterpret_cast<const wchar_t*>(static_cast<quintptr>(cursor_id)));
    if (!cursor)
        return false;
    set(cursor);
    return true;
}

bool read_message(const void* message, NativeMessage* out)
{
    if (!message || !out)
        return false;
    const auto* msg = static_cast<const PlatformMessage*>(message);
    out->message = msg->message;
    out->wparam = msg->wparam;
    out->lparam = msg->lparam;
    return true;
}

#else

bool extend_frame_shadow(quintptr) { return false; }
bool set_system_cursor(int) { return false; }
bool read_message(const void*, NativeMessage*) { return false; }

#endif

} // namespace native_frame_calls
