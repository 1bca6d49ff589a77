#pragma once

#include <QString>
#include <QStringList>

// The fixed bucket folders of a case folder. The names are folder names on
// disk: persisted, never translated.
enum class CaseBucket { Exhibits, Videos, Images, Transcripts, Clips, Reports, Exports, Scrap };

inline QString case_bucket_folder(CaseBucket bucket)
{
    switch (bucket) {
    case CaseBucket::Exhibits: return QStringLiteral("Exhibits");
    case CaseBucket::Videos: return QStringLiteral("Videos");
    case CaseBucket::Images: return QStringLiteral("Images");
    case CaseBucket::Transcripts: return QStringLiteral("Transcripts");
    case CaseBucket::Clips: return QStringLiteral("Clips");
    case CaseBucket::Reports: return QStringLiteral("Reports");
    case CaseBucket::Exports: return QStringLiteral("Exports");
    case CaseBucket::Scrap: return QStringLiteral("Scrap");
    }
    return QString();
}

// The bucket folder names in declaration order.
inline QStringList case_subdir_names()
{
    return {QStringLiteral("Exhibits"), QStringLiteral("Videos"),  QStringLiteral("Images"),
            QStringLiteral("Transcripts"), QStringLiteral("Clips"), QStringLiteral("Reports"),
            QStringLiteral("Exports"), QStringLiteral("Scrap")};
}
