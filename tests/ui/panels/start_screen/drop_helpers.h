/*
 * Builds Qt drag events by hand and sends them straight to one widget, so a test needs no real
 * pointer. Sending is synchronous: the handler has run when the call returns, and the accept flag
 * left on the event is the answer.
 */
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <memory>

// Real drag events with file URLs, delivered to one widget.
namespace drop_helpers {

inline std::unique_ptr<QMimeData> file_mime(const QStringList& paths, const QStringList& web = {})
{
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls.append(QUrl::fromLocalFile(p));
    for (const QString& w : web)
        urls.append(QUrl(w));
    mime->setUrls(urls);
    return mime;
}

inline bool drag_enter(QWidget* w, const QMimeData* mime, QPoint pos = {5, 5})
{
    // The event lives on the stack and only borrows mime, which the caller must keep alive across
    // the call.
    QDragEnterEvent e(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

inline bool drag_move(QWidget* w, const QMimeData* mime, QPoint pos)
{
    QDragMoveEvent e(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

inline void drag_leave(QWidget* w)
{
    QDragLeaveEvent e;
    QApplication::sendEvent(w, &e);
}

inline bool drop(QWidget* w, const QMimeData* mime, QPoint pos)
{
    QDropEvent e(QPointF(pos), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Enter, move and release at `pos`.
inline bool drag_and_drop(QWidget* w, const QStringList& paths, QPoint pos)
{
    auto mime = file_mime(paths);
    // A widget that refuses the enter gets no move or drop, as in a real Qt drag.
    if (!drag_enter(w, mime.get(), pos))
        return false;
    // The answer to the move is ignored; the drop's own decides.
    drag_move(w, mime.get(), pos);
    return drop(w, mime.get(), pos);
}

} // namespace drop_helpers
