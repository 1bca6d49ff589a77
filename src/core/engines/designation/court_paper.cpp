/*
 * Answers paper lookups from one fixed in-memory table. paper_for scans it by key,
 * jurisdictions_for filters it by paper, and watermark_text turns that filtered list into one
 * short line of names. Table order carries through to the output, so reordering rows changes which
 * names a shortened watermark shows.
 */
#include "core/engines/designation/court_paper.h"

using namespace Qt::StringLiterals;

namespace qh::designation::court_paper {

const QList<CourtPaper>& jurisdictions()
{
    // Allocated once on the first call and never deleted, so the returned reference stays valid
    // even during static destruction.
    static const auto* table = new QList<CourtPaper>{
        {u"US"_s, u"United States"_s, u"Letter"_s, u"Federal and state courts file on US Letter."_s},
        {u"CA"_s, u"Canada"_s, u"Letter"_s, {}},
        {u"MX"_s, u"Mexico"_s, u"Letter"_s, {}},
        {u"PH"_s, u"Philippines"_s, u"Letter"_s, {}},
        {u"CL"_s, u"Chile"_s, u"Letter"_s, {}},
        {u"CO"_s, u"Colombia"_s, u"Letter"_s, {}},
        {u"GB"_s, u"United Kingdom"_s, u"A4"_s, {}},
        {u"IE"_s, u"Ireland"_s, u"A4"_s, {}},
        {u"AU"_s, u"Australia"_s, u"A4"_s, {}},
        {u"NZ"_s, u"New Zealand"_s, u"A4"_s, {}},
        {u"DE"_s, u"Germany"_s, u"A4"_s, {}},
        {u"FR"_s, u"France"_s, u"A4"_s, {}},
        {u"ES"_s, u"Spain"_s, u"A4"_s, {}},
        {u"IT"_s, u"Italy"_s, u"A4"_s, {}},
        {u"NL"_s, u"Netherlands"_s, u"A4"_s, {}},
        {u"SE"_s, u"Sweden"_s, u"A4"_s, {}},
        {u"ZA"_s, u"South Africa"_s, u"A4"_s, {}},
        {u"IN"_s, u"India"_s, u"A4"_s, {}},
        {u"SG"_s, u"Singapore"_s, u"A4"_s, {}},
        {u"HK"_s, u"Hong Kong"_s, u"A4"_s, {}},
        {u"JP"_s, u"Japan"_s, u"A4"_s, {}},
        {u"BR"_s, u"Brazil"_s, u"A4"_s, {}},
        {u"EU"_s, u"European Union courts"_s, u"A4"_s, {}},
        {u"US_SCOTUS"_s, u"U.S. Supreme Court (booklet)"_s, u"Statement"_s,
         u"Merits briefs are 6.125 x 9.25 inch booklets; Statement is the closest stock size."_s},
    };
    return *table;
}

QString paper_for(const QString& jurisdiction)
{
    // Table keys are upper case and compared exactly, so " us_scotus " must become "US_SCOTUS"
    // here to find "Statement".
    const QString key = jurisdiction.trimmed().toUpper();
    if (key.isEmpty())
        return QString::fromLatin1(FALLBACK_PAPER);
    for (const CourtPaper& c : jurisdictions()) {
        if (c.key == key)
            return c.paper;
    }
    return QString::fromLatin1(FALLBACK_PAPER);
}

QList<CourtPaper> jurisdictions_for(const QString& paper)
{
    QList<CourtPaper> out;
    if (paper.isEmpty())
        return out;
    for (const CourtPaper& c : jurisdictions()) {
        // The only "Statement" row has an underscore in its key, so that paper gives an empty list
        // and no watermark.
        if (c.paper == paper && !c.key.contains(QLatin1Char('_')))
            out.append(c);
    }
    return out;
}

QString watermark_text(const QString& paper, int limit, const std::function<QString(const CourtPaper&)>& label_for)
{
    if (limit < 1)
        return {};
    QStringList names;
    for (const CourtPaper& c : jurisdictions_for(paper))
        names.append(label_for ? label_for(c) : c.label);
    if (names.isEmpty())
        return {};
    const QString sep = QStringLiteral(" \u00B7 ");
    if (names.size() <= limit)
        return names.join(sep);
    // Six entries match "Letter", so a limit of 3 gives "United States · Canada · Mexico +3" when
    // label_for is empty.
    return names.mid(0, limit).join(sep) + QStringLiteral(" +") + QString::number(names.size() - limit);
}

} // namespace qh::designation::court_paper
