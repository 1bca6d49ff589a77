#pragma once

#include "core/clipboard/providers/base_provider.h"

// Qt offers image data there as a device-independent bitmap and custom
// types as registered formats; nothing is added here.
class WindowsClipboardProvider : public BaseClipboardProvider
{
public:
    using BaseClipboardProvider::BaseClipboardProvider;
};
