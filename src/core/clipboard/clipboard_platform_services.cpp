/*
 * Chooses the clipboard provider: Qt's platform macros settle the system at build time, and the
 * factory makes the matching provider over the given clipboard.
 */
#include "core/clipboard/clipboard_platform_services.h"

#include "core/clipboard/providers/linux_clipboard.h"
#include "core/clipboard/providers/mac_clipboard.h"
#include "core/clipboard/providers/windows_clipboard.h"

ClipboardPlatform current_clipboard_platform()
{
#if defined(Q_OS_WIN)
    return ClipboardPlatform::Windows;
#elif defined(Q_OS_MACOS)
    return ClipboardPlatform::Mac;
#else
    // Every system that is neither Windows nor macOS counts as Linux.
    return ClipboardPlatform::Linux;
#endif
}

std::unique_ptr<BaseClipboardProvider> get_platform_clipboard(QClipboard* clipboard, ClipboardPlatform platform)
{
    switch (platform) {
    case ClipboardPlatform::Windows:
        return std::make_unique<WindowsClipboardProvider>(clipboard);
    case ClipboardPlatform::Mac:
        return std::make_unique<MacClipboardProvider>(clipboard);
    // Shares the return below the switch, which also catches values outside the enum.
    case ClipboardPlatform::Linux:
        break;
    }
    return std::make_unique<LinuxClipboardProvider>(clipboard);
}
