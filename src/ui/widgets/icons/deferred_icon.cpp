/*
 * Puts an icon engine in front of a function that makes an icon. The first paint, pixmap or size
 * request runs the function through made(), and the resulting icon answers that request and those
 * after it.
 */
#include "ui/widgets/icons/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace {

class DeferredIconEngine final : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is in device pixels here, as QIcon passes it on.
        const qreal ratio = scale > 0 ? scale : 1.0;
        // QIcon::pixmap wants a logical size: 64 device pixels at scale 2 become 32 at ratio 2.
        return made().pixmap(size / ratio, ratio, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    // Answered without making the icon, even if it will turn out null.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("qh_deferred"); }
    QIconEngine* clone() const override
    {
        // A copy taken before first use has its own function to run; one taken later shares the
        // finished icon.
        auto* copy = new DeferredIconEngine(m_make);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon& made()
    {
        if (m_make)
            m_icon = std::exchange(m_make, nullptr)();
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace

QIcon deferred_icon(std::function<QIcon()> make) { return QIcon(new DeferredIconEngine(std::move(make))); }
