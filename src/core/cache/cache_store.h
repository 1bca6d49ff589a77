#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing derived artifacts. Nothing here is the only copy of
// anything: every doubt reads as a miss, a failed write costs a warm entry,
// and nothing throws. get/put run on any thread (every file lands by an
// atomic rename; a put holds one process-wide lock only from its rename to
// its sidecar); the pin set is process-wide under one lock. Nothing is
// synced: an artifact whose length or SHA-1 differs from its sum in the
// sidecar (cut short or zero-filled by a power cut) is deleted and missed.
namespace derived_cache {

std::optional<QByteArray> get(const QString& root, const QString& kind, const QString& entry_id, const QString& name,
                              const QString& source_path, const QString& identity);
bool put(const QString& root, const QString& kind, const QString& entry_id, const QString& name,
         const QByteArray& bytes, const QString& source_path, const QString& identity);

// Removes one artifact of an entry (its source changed); false when nothing
// was removed.
bool discard(const QString& root, const QString& kind, const QString& entry_id, const QString& name);

// Entries of the open case are never evicted.
void pin(const QString& entry_id);
void unpin_all();
bool is_pinned(const QString& entry_id);

// Deletes the least recently used unpinned entries until the measured sizes
// cover the shortfall of free space; one probe, no walk when there is room.
// Only under a marked root. Returns the bytes freed.
qint64 evict_to_headroom(const QString& root, qint64 keep_free_bytes, const QStringList& kinds = {});
// Removes every entry folder of the kinds under a marked root.
int clear_entries(const QString& root, const QStringList& kinds = {});

} // namespace derived_cache
