#pragma once

#include "core/services/designation/deposition_sources.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class DatabaseManager;

// Transcripts filed in the open case as sources of their own, until the
// video engine owns deposition sources: one `video_sources` row per
// transcript file (in Transcripts), its model read from the file on first
// use and its sync index from the stored sync points.
class TranscriptSources : public QObject, public DepositionSources
{
    Q_OBJECT

public:
    // Files larger than this are refused before they are read.
    static constexpr qint64 MAX_TRANSCRIPT_BYTES = 64LL * 1024 * 1024;

    explicit TranscriptSources(DatabaseManager* db, QObject* parent = nullptr);

    // Reads and checks the file, files it into the case's Transcripts folder
    // when it lies outside the case and returns its source id (the same one
    // for a file filed before). Throws TranscriptError with the message to
    // show when the file is unreadable or no reader takes it; nothing is
    // stored then.
    QString register_transcript(const QString& path);

    std::shared_ptr<const qh::transcript::SyncIndex> sync_index_for_source(const QString& source_id) override;
    std::shared_ptr<const qh::transcript::TranscriptModel> model_for_source(const QString& source_id) override;

private:
    std::shared_ptr<const qh::transcript::TranscriptModel> read_model(const QString& path) const;
    void forget_other_case();

    QPointer<DatabaseManager> db;
    quint64 token = 0;
    QHash<QString, std::shared_ptr<const qh::transcript::TranscriptModel>> models;
};
