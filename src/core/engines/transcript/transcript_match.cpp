/*
 * Scores how well transcript files fit a video, from their paths and two facts the caller supplies
 * about each candidate. Paths are reduced to a bare name and compared; the similarity is then
 * weighted together with the sync and folder flags. best() takes the first entry of rank(), which
 * sorts the results of score(). No file is opened, and the only lasting state is the compiled
 * patterns.
 */
#include "core/engines/transcript/transcript_match.h"

#include "core/engines/transcript/sequence_matcher.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qh::transcript::transcript_match {

namespace {

constexpr auto UNICODE_PROPERTIES = QRegularExpression::UseUnicodePropertiesOption;

// Compiled once, before any thread can match against it.
QRegularExpression* compiled(const QString& pattern, QRegularExpression::PatternOptions options = UNICODE_PROPERTIES)
{
    auto* re = new QRegularExpression(pattern, options);
    re->optimize();
    return re;
}

double round4(double x) { return std::nearbyint(x * 10000.0) / 10000.0; }

QString stem_of(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading or trailing dot starts no extension, so ".txt" and "name." come back whole.
    if (dot <= 0 || dot == name.size() - 1)
        return name;
    return name.left(dot);
}

} // namespace

QString normalized_stem(const QString& path)
{
    static const QRegularExpression* counts_dates = compiled(
        QStringLiteral("\\b(\\d+\\s*of\\s*\\d+|\\d{1,2}[-/]\\d{1,2}[-/]\\d{2,4})\\b"),
        UNICODE_PROPERTIES | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression* version = compiled(QStringLiteral("(?<=[a-z])v\\d+\\b"), UNICODE_PROPERTIES);
    static const QRegularExpression* non_alnum = compiled(QStringLiteral("[^a-z0-9]+"), {});
    static const QRegularExpression* boilerplate = compiled(
        QStringLiteral("\\b(final|draft|copy|confidential|ascii|txt|transcript|rough|certified|condensed|depo|"
                       "deposition|vol|volume|part|disc|tape)\\b"),
        {});
    static const QRegularExpression* numbers = compiled(QStringLiteral("\\b\\d+\\b"), {});
    static const QRegularExpression* spaces = compiled(QStringLiteral("\\s+"), {});

    QString s = stem_of(path).toLower();
    // Underscore is a word character, so it must become a space before the \b patterns can see
    // word edges: "harbor_final_1-2-2024" ends as "harbor".
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Counts must go before the bare numbers do: "1 of 2" without its digits would leave "of" in
    // the name.
    s.replace(*counts_dates, QString());
    s.replace(*version, QString());
    s.replace(*non_alnum, QStringLiteral(" "));
    s.replace(*boilerplate, QString());
    s.replace(*numbers, QString());
    s.replace(*spaces, QStringLiteral(" "));
    return s.trimmed();
}

double name_similarity(const QString& video_path, const QString& transcript_path)
{
    const QString a = normalized_stem(video_path);
    const QString b = normalized_stem(transcript_path);
    // A name made up of dates, numbers and boilerplate leaves nothing to compare, and two such
    // names must not count as equal.
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    if (a == b)
        return 1.0;
    double value = similarity_ratio(a, b);
    const QStringList wa = a.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList wb = b.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QSet<QString> shared(wa.begin(), wa.end());
    shared.intersect(QSet<QString>(wb.begin(), wb.end()));
    if (!shared.isEmpty()) {
        const double words = double(std::max(wa.size(), wb.size()));
        // Shared whole words set a floor above one half: "harbor north" against "harbor" gets at
        // least 0.5 + 0.5 * 1 / 2 = 0.75.
        value = std::max(value, 0.5 + 0.5 * double(shared.size()) / words);
    }
    return round4(std::min(value, 1.0));
}

double score(const QString& video_path, const Candidate& candidate)
{
    // Against MIN_CONFIDENCE, sync (0.35) or folder (0.25) is enough alone, while a name alone
    // needs a similarity of 0.55.
    return round4(WEIGHT_SYNC * (candidate.has_sync ? 1.0 : 0.0) +
                  WEIGHT_FOLDER * (candidate.in_video_folder ? 1.0 : 0.0) +
                  WEIGHT_NAME * name_similarity(video_path, candidate.path));
}

QList<Match> rank(const QString& video_path, const QList<Candidate>& candidates)
{
    QList<Match> out;
    out.reserve(candidates.size());
    for (const Candidate& c : candidates)
        out.append(Match{c.path, score(video_path, c), c.has_sync});
    // Ties go to the shorter path, then to text order, so the input order of the candidates does
    // not affect the result.
    std::sort(out.begin(), out.end(), [](const Match& x, const Match& y) {
        if (x.score != y.score)
            return x.score > y.score;
        if (x.path.size() != y.path.size())
            return x.path.size() < y.path.size();
        return x.path < y.path;
    });
    return out;
}

std::optional<Match> best(const QString& video_path, const QList<Candidate>& candidates)
{
    const QList<Match> ranked = rank(video_path, candidates);
    if (ranked.isEmpty() || !ranked.first().is_confident())
        return std::nullopt;
    return ranked.first();
}

} // namespace qh::transcript::transcript_match
