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
    // Marks the content as this program's own (`is_own_copy`) and hands it
    // to the clipboard.
    virtual void set_mime_data(std::unique_ptr<QMimeData> mime);

    // Whether `mime` is content this program put on the clipboard and still
    // holds there; another program's copy never is.
    static bool is_own_copy(const QMimeData* mime);

protected:
    virtual QClipboard::Mode mode() const { return QClipboard::Clipboard; }
    QClipboard* clipboard() const { return m_clipboard; }

private:
    QClipboard* m_clipboard = nullptr;
};
