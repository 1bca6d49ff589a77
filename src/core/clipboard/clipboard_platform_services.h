#pragma once

#include "core/clipboard/providers/base_provider.h"

#include <memory>

enum class ClipboardPlatform { Windows, Mac, Linux };

// The operating system this build runs on.
ClipboardPlatform current_clipboard_platform();
// The provider for `platform` over `clipboard`.
std::unique_ptr<BaseClipboardProvider> get_platform_clipboard(
    QClipboard* clipboard, ClipboardPlatform platform = current_clipboard_platform());
