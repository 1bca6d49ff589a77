#pragma once

#include "core/clipboard/providers/base_provider.h"

// X11 and Wayland: the clipboard selection; the primary selection (what is
// highlighted) only when asked for, which no copy or paste does.
class LinuxClipboardProvider : public BaseClipboardProvider
{
public:
    enum class Selection { Clipboard, Primary };
    explicit LinuxClipboardProvider(QClipboard* clipboard, Selection selection = Selection::Clipboard)
        : BaseClipboardProvider(clipboard), m_selection(selection)
    {
    }

protected:
    QClipboard::Mode mode() const override
    {
        return m_selection == Selection::Primary ? QClipboard::Selection : QClipboard::Clipboard;
    }

private:
    Selection m_selection;
};
