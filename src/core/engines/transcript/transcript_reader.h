#pragma once

#include "core/engines/transcript/sync_point.h"
#include "core/engines/transcript/transcript_model.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qh::transcript {

// What a reader returns. Current readers carry no times of their own and
// always take page numbers from the file.
struct TranscriptRead
{
    TranscriptModel model;
    QList<SyncPoint> sync_points;
    QString pagination = QStringLiteral("native"); // or "synthesised"
};

// A caption cue with a real end; reserved for timed caption readers.
struct CueSpan
{
    int page = 0;
    int line = 0;
    qint64 start_ms = 0;
    qint64 end_ms = 0;
};

// One declared transcript format. Readers take the file's bytes; the caller
// reads the file.
struct TranscriptReader
{
    using Parse = std::function<TranscriptRead(const QByteArray& bytes, const QString& path)>;
    using Sniff = std::function<bool(const QByteArray& head)>;
    using Disclaim = std::function<QString(const QByteArray& head)>;

    QString fmt;
    QStringList extensions;
    QString label;
    Parse parse; // empty for a refused format
    Sniff sniff; // empty when the format has no content test
    Disclaim disclaim; // reason text when a file with this extension is something else
    bool has_native_timing = false;
    QString refusal; // shown when recognised but not parsed

    bool parseable() const { return bool(parse); }
};

} // namespace qh::transcript
