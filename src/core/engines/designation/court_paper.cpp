#include "core/engines/designation/court_paper.h"

namespace qh::designation::court_paper {

const QList<CourtPaper>& jurisdictions()
{
    static const auto* table = new QList<CourtPaper>{
        {"US", "United States", "Letter", "Federal and state courts file on US Letter."},
        {"CA", "Canada", "Letter", {}},
        {"MX", "Mexico", "Letter", {}},
        {"PH", "Philippines", "Letter", {}},
        {"CL", "Chile", "Letter", {}},
        {"CO", "Colombia", "Letter", {}},
        {"GB", "United Kingdom", "A4", {}},
        {"IE", "Ireland", "A4", {}},
        {"AU", "Australia", "A4", {}},
        {"NZ", "New Zealand", "A4", {}},
        {"DE", "Germany", "A4", {}},
        {"FR", "France", "A4", {}},
        {"ES", "Spain", "A4", {}},
        {"IT", "Italy", "A4", {}},
        {"NL", "Netherlands", "A4", {}},
        {"SE", "Sweden", "A4", {}},
        {"ZA", "South Africa", "A4", {}},
        {"IN", "India", "A4", {}},
        {"SG", "Singapore", "A4", {}},
        {"HK", "Hong Kong", "A4", {}},
        {"JP", "Japan", "A4", {}},
        {"BR", "Brazil", "A4", {}},
        {"EU", "European Union courts", "A4", {}},
        {"US_SCOTUS", "U.S. Supreme Court (booklet)", "Statement",
         "Merits briefs are 6.125 x 9.25 inch booklets; Statement is the closest stock size."},
    };
    return *table;
}

QString paper_for(const QString& jurisdiction)
{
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
    return names.mid(0, limit).join(sep) + QStringLiteral(" +") + QString::number(names.size() - limit);
}

} // namespace qh::designation::court_paper
