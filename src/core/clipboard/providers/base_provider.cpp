#include "core/clipboard/providers/base_provider.h"

namespace {

constexpr const char* OWN_COPY = "qh_own_copy";

} // namespace

const QMimeData* BaseClipboardProvider::get_mime_data() const
{
    return m_clipboard ? m_clipboard->mimeData(mode()) : nullptr;
}

void BaseClipboardProvider::set_mime_data(std::unique_ptr<QMimeData> mime)
{
    if (!m_clipboard || !mime)
        return;
    // Another program's content reaches this one as new mime data without
    // the mark.
    mime->setProperty(OWN_COPY, true);
    m_clipboard->setMimeData(mime.release(), mode()); // the clipboard owns it
}

bool BaseClipboardProvider::is_own_copy(const QMimeData* mime) { return mime && mime->property(OWN_COPY).toBool(); }
