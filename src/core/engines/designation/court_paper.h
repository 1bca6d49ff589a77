#pragma once

#include <QList>
#include <QString>

#include <functional>

// Which paper the courts of a jurisdiction expect for filings. Defaults, not
// legal advice; the fallback is "Letter".
namespace qh::designation {

struct CourtPaper
{
    QString key; // upper case; an underscore marks a court-specific entry
    QString label; // English display name
    QString paper; // "Letter", "A4" or "Statement"
    QString note; // for maintainers, never displayed
};

namespace court_paper {

inline constexpr const char* FALLBACK_PAPER = "Letter";

// Every entry in declaration order, court-specific ones included.
const QList<CourtPaper>& jurisdictions();

// Never empty: an empty or unknown key gives "Letter"; case is ignored.
QString paper_for(const QString& jurisdiction);

// Entries filing on `paper` exactly, court-specific ones left out.
QList<CourtPaper> jurisdictions_for(const QString& paper);

// Names to draw faintly behind a paper size: at most `limit` joined with
// " · ", then " +N" for the rest; empty when there are none.
QString watermark_text(const QString& paper, int limit = 3,
                       const std::function<QString(const CourtPaper&)>& label_for = {});

} // namespace court_paper
} // namespace qh::designation
