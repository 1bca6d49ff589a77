#include "core/presentation_service/thumbnail_encoder.h"

#include "core/presentation_service/thumbnail_generator.h"

#include <QMetaObject>

#include <memory>
#include <utility>

ThumbnailEncoder::ThumbnailEncoder(QObject* parent) : QObject(parent)
{
    // One thread: encodes finish in the order they were asked for, and a
    // burst of captures never takes more than one core.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("thumbnail encoder"));
}

ThumbnailEncoder::~ThumbnailEncoder() { m_pool.waitForDone(); }

quint64 ThumbnailEncoder::encode(const QString& slide_id, const QImage& image)
{
    const quint64 ticket = ++m_next_ticket;
    // The image is shared, not copied: the window thread never paints into
    // it again, so the worker reads what was rendered.
    auto task = std::make_shared<std::packaged_task<QByteArray()>>([image]() noexcept {
        try {
            return ThumbnailGenerator::encode_png(image);
        } catch (...) {
            return QByteArray();
        }
    });
    m_pending.emplace(ticket, Pending{slide_id, task->get_future().share()});
    m_latest.insert(slide_id, ticket);
    m_pool.start([this, task, ticket] {
        (*task)();
        QMetaObject::invokeMethod(
            this, [this, ticket] { deliver(ticket); }, Qt::QueuedConnection);
    });
    return ticket;
}

void ThumbnailEncoder::deliver(quint64 ticket)
{
    const auto found = m_pending.find(ticket);
    if (found == m_pending.end())
        return; // flushed or discarded already
    const Pending pending = std::move(found->second);
    m_pending.erase(found);
    // A newer picture of the slide is on its way: this one is stale.
    if (m_latest.value(pending.slide_id) != ticket)
        return;
    m_latest.remove(pending.slide_id);
    emit encoded(pending.slide_id, ticket, pending.bytes.get());
}

void ThumbnailEncoder::flush()
{
    // Delivery may ask for more (a listener capturing again): those are
    // flushed too, in order.
    while (!m_pending.empty()) {
        const quint64 ticket = m_pending.begin()->first;
        m_pending.begin()->second.bytes.wait();
        deliver(ticket);
    }
}

void ThumbnailEncoder::discard(const QString& slide_id)
{
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = it->second.slide_id == slide_id ? m_pending.erase(it) : std::next(it);
    m_latest.remove(slide_id);
}

void ThumbnailEncoder::discard_all()
{
    m_pending.clear();
    m_latest.clear();
}
