#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qh::transcript {

// Ranks candidate transcript files for a video. Judges only: the caller
// walks folders, establishes the facts and decides what to link.
namespace transcript_match {

inline const QStringList TRANSCRIPT_EXTENSIONS{QStringLiteral(".txt"), QStringLiteral(".ptx"), QStringLiteral(".csv")};
inline constexpr double WEIGHT_SYNC = 0.35;
inline constexpr double WEIGHT_FOLDER = 0.25;
inline constexpr double WEIGHT_NAME = 0.4;
inline constexpr double MIN_CONFIDENCE = 0.22;

struct Candidate
{
    QString path;
    bool in_video_folder = false;
    bool has_sync = false;
};

struct Match
{
    QString path;
    double score = 0.0;
    bool has_sync = false;

    bool is_confident() const { return score >= MIN_CONFIDENCE; }
};

// The part of a file name that identifies the deposition.
QString normalized_stem(const QString& path);
double name_similarity(const QString& video_path, const QString& transcript_path);
double score(const QString& video_path, const Candidate& candidate);
QList<Match> rank(const QString& video_path, const QList<Candidate>& candidates);
std::optional<Match> best(const QString& video_path, const QList<Candidate>& candidates);

} // namespace transcript_match
} // namespace qh::transcript
