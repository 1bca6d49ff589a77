#pragma once

#include "core/engines/designation/designation_color.h"
#include "core/engines/designation/designation_doc.h"

#include <QHash>
#include <QStringList>

// The four designation reports, first as rows, then as one self-contained
// HTML document with inline styles. Every embedded text is escaped, and a
// colour reaches a style attribute only as #RRGGBB.
namespace qh::designation::report {

struct ChartRow
{
    int excerpt_no = 0;
    QString designation;
    QString objection;
    QString response;
    QString ruling;
    QString party;
    QString designation_type;
    QString objection_status;
    QString color;
    bool operator==(const ChartRow&) const = default;
};

struct WitnessChart
{
    QString witness;
    QString source_key;
    QList<ChartRow> rows;
};

struct ObjectionRow
{
    QString witness;
    QString offering_party; // key as stored
    QString range;
    QString objecting_party; // key as stored
    QString grounds;
    QString response;
    QString ruling;
};

struct DesignationListRow
{
    QString witness;
    int excerpt_no = 0;
    QString party;
    QString type;
    QString range;
    QString relationship;
    QString objections;
};

struct ExcerptRow
{
    QString witness;
    int excerpt_no = 0;
    QString party;
    QString range;
    QString text;
};

// "court", "objection", "list" or "excerpt"; empty text for another kind.
QString default_title(const QString& kind);

// The report kinds, in that order.
inline const QStringList ALL_KINDS{QStringLiteral("court"), QStringLiteral("objection"), QStringLiteral("list"),
                                   QStringLiteral("excerpt")};
// The kinds a case export can render: the excerpt report needs the
// transcripts, which only the video engine reads.
QStringList available_kinds(bool has_video_service);

QList<WitnessChart> court_chart(const DesignationDoc& doc, const color::Scheme& scheme = {});
QString to_html(const QList<WitnessChart>& charts, const QString& title);

QList<ObjectionRow> objection_report(const DesignationDoc& doc);
QString objection_html(const QList<ObjectionRow>& rows, const QString& title);

QList<DesignationListRow> designation_list(const DesignationDoc& doc);
QString designation_list_html(const QList<DesignationListRow>& rows, const QString& title);

// `texts` maps a designation id to its designated transcript text.
QList<ExcerptRow> excerpt_report(const DesignationDoc& doc, const QHash<QString, QString>& texts);
QString excerpt_html(const DesignationDoc& doc, const QHash<QString, QString>& texts, const QString& title);

// & < > and the double quote; the single-quoted swatch attribute escapes
// the apostrophe too.
QString escape_html(const QString& text);

} // namespace qh::designation::report
