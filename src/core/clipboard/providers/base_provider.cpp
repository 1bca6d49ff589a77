#include "core/clipboard/providers/base_provider.h"

const QMimeData* BaseClipboardProvider::get_mime_data() const
{
    return m_clipboard ? m_clipboard->mimeData(mode()) : nullptr;
}

void BaseClipboardProvider::set_mime_data(std::unique_ptr<QMimeData> mime)
{
    if (m_clipboard && mime)
        m_clipboard->setMimeData(mime.release(), mode()); // the clipboard owns it
}
