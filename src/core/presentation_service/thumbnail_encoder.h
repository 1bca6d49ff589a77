#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <future>
#include <map>

// Slide thumbnails encoded to PNG on a worker thread of their own: the
// encode of a tile was most of a capture's time on the window thread. The
// bytes come back to the thread that owns the encoder, in the order asked
// for; of several encodes of one slide only the latest is delivered.
class ThumbnailEncoder : public QObject
{
    Q_OBJECT

public:
    explicit ThumbnailEncoder(QObject* parent = nullptr);
    // Waits for the encode running, delivers nothing.
    ~ThumbnailEncoder() override;

    // Starts the encode of `image` for `slide_id`; its ticket comes back with the bytes.
    quint64 encode(const QString& slide_id, const QImage& image);
    bool has_pending() const { return !m_pending.empty(); }
    // The ticket of the encode of `slide_id` still to be delivered, 0 when none.
    quint64 pending_ticket(const QString& slide_id) const { return m_latest.value(slide_id); }
    // Every encode asked for finished and delivered now, before this returns.
    void flush();
    // Nothing asked for so far is delivered (the slide or its case is gone).
    void discard(const QString& slide_id);
    void discard_all();

signals:
    // An empty `png` when the picture could not be encoded.
    void encoded(const QString& slide_id, quint64 ticket, const QByteArray& png);

private:
    struct Pending
    {
        QString slide_id;
        std::shared_future<QByteArray> bytes;
    };
    void deliver(quint64 ticket);

    quint64 m_next_ticket = 0;
    std::map<quint64, Pending> m_pending; // by ticket: the order asked for
    QHash<QString, quint64> m_latest;
    // Last: destroyed first, so no encode outlives the rest.
    QThreadPool m_pool;
};
