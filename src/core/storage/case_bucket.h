#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The fixed bucket folders of a case folder. The names are folder names on
// disk: persisted, never translated. The declaration order is the order of
// creation and of every walk over all buckets.
enum class CaseBucket { Exhibits, Videos, Images, Transcripts, Clips, Reports, Exports, Scrap };

inline QString case_bucket_folder(CaseBucket bucket)
{
    switch (bucket) {
    case CaseBucket::Exhibits:
        return QStringLiteral("Exhibits");
    case CaseBucket::Videos:
        return QStringLiteral("Videos");
    case CaseBucket::Images:
        return QStringLiteral("Images");
    case CaseBucket::Transcripts:
        return QStringLiteral("Transcripts");
    case CaseBucket::Clips:
        return QStringLiteral("Clips");
    case CaseBucket::Reports:
        return QStringLiteral("Reports");
    case CaseBucket::Exports:
        return QStringLiteral("Exports");
    case CaseBucket::Scrap:
        return QStringLiteral("Scrap");
    }
    return QString();
}

// Every bucket in declaration order.
inline QList<CaseBucket> case_subdirs()
{
    return {CaseBucket::Exhibits, CaseBucket::Videos,  CaseBucket::Images,  CaseBucket::Transcripts,
            CaseBucket::Clips,    CaseBucket::Reports, CaseBucket::Exports, CaseBucket::Scrap};
}

// The bucket folder names in declaration order.
inline QStringList case_subdir_names()
{
    return {QStringLiteral("Exhibits"),    QStringLiteral("Videos"), QStringLiteral("Images"),
            QStringLiteral("Transcripts"), QStringLiteral("Clips"),  QStringLiteral("Reports"),
            QStringLiteral("Exports"),     QStringLiteral("Scrap")};
}

// The bucket whose folder name is exactly `folder` (case matters: it is a key).
inline std::optional<CaseBucket> case_bucket_from_folder(const QString& folder)
{
    for (const CaseBucket bucket : case_subdirs()) {
        if (case_bucket_folder(bucket) == folder)
            return bucket;
    }
    return std::nullopt;
}
