#pragma once

#include "core/clipboard/providers/base_provider.h"

// The general pasteboard through Qt's own conversions.
class MacClipboardProvider : public BaseClipboardProvider
{
public:
    using BaseClipboardProvider::BaseClipboardProvider;
};
