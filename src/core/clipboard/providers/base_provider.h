#pragma once

#include <QClipboard>
#include <QMimeData>
#include <QStringList>

#include <memory>

// The system clipboard as the program writes and reads it. Each write
// replaces the whole content in one step, so another program never sees
// half a copy.
class BaseClipboardProvider
{
public:
    explicit BaseClipboardProvider(QClipboard* clipboard) : m_clipboard(clipboard) {}
    virtual ~BaseClipboardProvider() = default;
    BaseClipboardProvider(const BaseClipboardProvider&) = delete;
    BaseClipboardProvider& operator=(const BaseClipboardProvider&) = delete;

    virtual const QMimeData* get_mime_data() const;
    virtual void set_mime_data(std::unique_ptr<QMimeData> mime);

protected:
    virtual QClipboard::Mode mode() const { return QClipboard::Clipboard; }
    QClipboard* clipboard() const { return m_clipboard; }

private:
    QClipboard* m_clipboard = nullptr;
};
