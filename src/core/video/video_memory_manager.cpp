/*
 * Builds, lends out and retires video decoders, one per source within a fixed budget. Records and
 * surface lists are kept apart from the decoders, so a source can lose its decoder and later get a
 * new one, loaded and wired to the same surfaces. Calls that need a decoder go through acquire,
 * which also marks it as most recently used; calls that can do without one use peek_decoder, which
 * builds nothing and leaves the order alone. The pointers handed out are bare, and a later acquire
 * for another source may retire them, so use them at once rather than keep them.
 */
#include "core/video/video_memory_manager.h"

#include "core/diagnostics/logger.h"
#include "core/video/video_decoder.h"

#include <QFile>

#include <algorithm>

namespace {

Logger& logger = get_logger("core.video.video_memory_manager");

} // namespace

VideoMemoryManager::VideoMemoryManager(std::optional<int> cap, DecoderFactory factory, QObject* parent)
    : QObject(parent), make_decoder(std::move(factory))
{
    // A given cap only has a floor: 0 becomes 1, while 20 stays 20, as MAX_DECODERS bounds just
    // the figure worked out from memory.
    max_decoders = cap ? std::max(1, *cap) : compute_max_decoders(available_memory_bytes());
}

VideoMemoryManager::~VideoMemoryManager() { teardown_all(); }

int VideoMemoryManager::compute_max_decoders(std::optional<qint64> available_bytes)
{
    if (!available_bytes)
        return 4;
    const qint64 mib = *available_bytes / (1024 * 1024);
    // 1100 MiB gives 4, 200 MiB gives 0 and is raised to 1, and 16384 MiB gives 65 and is held at
    // 8. The clamp works on qint64, so the cast to int cannot overflow.
    return static_cast<int>(std::clamp<qint64>(mib / MIB_PER_DECODER, 1, MAX_DECODERS));
}

std::optional<qint64> VideoMemoryManager::available_memory_bytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // A /proc file has no size: read it whole rather than up to "the end".
    const QList<QByteArray> lines = meminfo.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.simplified();
        if (!line.startsWith("MemAvailable:"))
            continue;
        // simplified() has collapsed the padding, so `MemAvailable: 8123456 kB` splits into three
        // parts and the figure is the second. The kernel's kB here means 1024 bytes. If the figure
        // is missing, value(1) is empty and the conversion fails.
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        const qint64 kib = parts.value(1).toLongLong(&ok);
        if (ok)
            return kib * 1024;
    }
    return std::nullopt;
}

void VideoMemoryManager::register_source(const QString& source_id, const QString& folder,
                                         const QList<qh::transcript::VideoSegment>& segments)
{
    records.insert(source_id, Record{folder, segments});
    // A live decoder is reloaded in place, or it would go on with the old segments. Peeking means
    // that registering does not count as use.
    if (VideoDecoder* live = peek_decoder(source_id))
        live->load(folder, segments);
}

bool VideoMemoryManager::is_registered(const QString& source_id) const { return records.contains(source_id); }

void VideoMemoryManager::subscribe(const QString& source_id, QObject* surface)
{
    if (!surface)
        return;
    // The list is kept by id whether or not the source is registered or has a decoder yet; acquire
    // hands it to the decoder once one is built.
    QList<QPointer<QObject>>& list = surface_lists[source_id];
    list.removeIf([](const QPointer<QObject>& s) { return !s; });
    if (std::none_of(list.cbegin(), list.cend(), [surface](const auto& s) { return s == surface; }))
        list.append(surface);
    if (VideoDecoder* live = peek_decoder(source_id))
        live->add_surface(surface);
}

void VideoMemoryManager::unsubscribe(const QString& source_id, QObject* surface)
{
    // The contains() test keeps operator[] from adding an empty list for an unknown source.
    if (surface_lists.contains(source_id))
        surface_lists[source_id].removeIf([surface](const QPointer<QObject>& s) { return !s || s == surface; });
    VideoDecoder* live = peek_decoder(source_id);
    if (!live)
        return;
    live->remove_surface(surface);
    // An idle decoder that no surface wants gives its place back. Only the decoder goes: the
    // record stays, so the source can be played again.
    if (surface_lists.value(source_id).isEmpty() && !live->is_playing())
        drop(source_id);
}

QList<QObject*> VideoMemoryManager::subscribers(const QString& source_id) const
{
    QList<QObject*> out;
    for (const auto& s : surface_lists.value(source_id))
        if (s)
            out << s.data();
    return out;
}

void VideoMemoryManager::play(const QString& source_id)
{
    if (VideoDecoder* d = acquire(source_id))
        d->play();
}

void VideoMemoryManager::pause(const QString& source_id)
{
    // Without a decoder there is nothing to pause, and building one could evict another source's.
    if (VideoDecoder* d = peek_decoder(source_id))
        d->pause();
}

void VideoMemoryManager::toggle(const QString& source_id)
{
    if (is_playing(source_id))
        pause(source_id);
    else
        play(source_id);
}

bool VideoMemoryManager::is_playing(const QString& source_id) const
{
    VideoDecoder* d = peek_decoder(source_id);
    return d && d->is_playing();
}

void VideoMemoryManager::seek(const QString& source_id, qint64 global_ms)
{
    if (VideoDecoder* d = acquire(source_id))
        d->seek_global(global_ms);
}

void VideoMemoryManager::set_clip_range(const QString& source_id, qint64 in_ms, qint64 out_ms)
{
    // The range lives in the decoder, so setting one needs a decoder, while clearing it does not.
    if (VideoDecoder* d = acquire(source_id))
        d->set_clip_range(in_ms, out_ms);
}

void VideoMemoryManager::clear_clip_range(const QString& source_id)
{
    if (VideoDecoder* d = peek_decoder(source_id))
        d->clear_clip_range();
}

VideoDecoder* VideoMemoryManager::decoder(const QString& source_id) { return acquire(source_id); }

// Leaves the order of use untouched, so polling is_playing() does not protect a source from
// eviction.
VideoDecoder* VideoMemoryManager::peek_decoder(const QString& source_id) const
{
    for (const auto& [id, d] : decoders)
        if (id == source_id)
            return d.data();
    return nullptr;
}

QStringList VideoMemoryManager::live_sources() const
{
    QStringList out;
    for (const auto& entry : decoders)
        out << entry.first;
    return out;
}

QList<VideoDecoder*> VideoMemoryManager::live_decoders() const
{
    QList<VideoDecoder*> out;
    for (const auto& entry : decoders)
        if (entry.second)
            out << entry.second.data();
    return out;
}

VideoDecoder* VideoMemoryManager::acquire(const QString& source_id)
{
    const auto live = std::find_if(decoders.begin(), decoders.end(),
                                   [&](const auto& entry) { return entry.first == source_id; });
    if (live != decoders.end()) {
        // Copied out first, since erase() invalidates the iterator, then put at the back. With A,
        // B, C live, asking for A gives B, C, A, and B is the next to go.
        auto entry = *live;
        decoders.erase(live);
        decoders.push_back(entry);
        return entry.second.data();
    }
    if (!records.contains(source_id))
        return nullptr;
    // Room is made before building: with a cap of 4 and 4 live, one goes first and the new decoder
    // becomes the fourth.
    while (static_cast<int>(decoders.size()) >= max_decoders && !decoders.empty())
        evict_one();
    VideoDecoder* built = build(source_id);
    if (!built)
        return nullptr;
    const Record& record = records[source_id];
    built->load(record.folder, record.segments);
    for (const auto& s : surface_lists.value(source_id))
        if (s)
            built->add_surface(s.data());
    // Listed only once loaded and wired, so a lookup by id does not find a half-prepared decoder.
    decoders.emplace_back(source_id, built);
    return built;
}

void VideoMemoryManager::evict_one()
{
    // The least recently used decoder goes, playing or not; its source's
    // next decoder starts afresh at 0 ms without a clip range.
    const auto victim = decoders.begin();
    // Copied before the erase destroys the entry. The list no longer holds the decoder when
    // release() runs, so a lookup made meanwhile does not find it.
    const auto [id, d] = *victim;
    decoders.erase(victim);
    logger.info(QStringLiteral("video budget: evicting LRU decoder %1 (cap=%2)").arg(id).arg(max_decoders));
    if (d) {
        d->release();
        // Deletion waits for the event loop, so a decoder whose own signal led here is not
        // destroyed beneath its running code.
        d->deleteLater();
    }
}

// Retires the decoder alone; release() is the call that also forgets the record and the surfaces.
void VideoMemoryManager::drop(const QString& source_id)
{
    const auto live = std::find_if(decoders.begin(), decoders.end(),
                                   [&](const auto& entry) { return entry.first == source_id; });
    if (live == decoders.end())
        return;
    QPointer<VideoDecoder> d = live->second;
    decoders.erase(live);
    if (d) {
        d->release();
        d->deleteLater();
    }
}

VideoDecoder* VideoMemoryManager::build(const QString& source_id)
{
    VideoDecoder* d = nullptr;
    if (make_decoder) {
        d = make_decoder(source_id);
    } else {
        d = new VideoDecoder(source_id, 30);
    }
    if (!d)
        return nullptr;
    // Only a decoder without a parent is adopted; one the factory has already given a parent keeps
    // it.
    if (!d->parent())
        d->setParent(this);
    // The decoder's signal carries just a time, so the id is captured by value to tag it for
    // listeners that follow many sources.
    connect(d, &VideoDecoder::position_changed, this,
            [this, source_id](int ms) { emit position_changed(source_id, ms); });
    return d;
}

void VideoMemoryManager::release(const QString& source_id)
{
    // Surfaces and record go before the decoder, so a request made while it is released finds no
    // record and cannot rebuild it.
    surface_lists.remove(source_id);
    records.remove(source_id);
    drop(source_id);
}

void VideoMemoryManager::teardown_all()
{
    // Works on a copy with the member already emptied, so lookups during release() find no
    // decoder. The QPointers in the copy turn null if one is destroyed on the way.
    const auto live = decoders;
    decoders.clear();
    for (const auto& entry : live)
        if (entry.second) {
            entry.second->release();
            entry.second->deleteLater();
        }
    surface_lists.clear();
    records.clear();
}
