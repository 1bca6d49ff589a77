#pragma once

#include <QList>
#include <QString>

// The legal vocabulary: every key here is stored in the case database and in
// interchange files and is never translated; display sites translate labels.
namespace qh::designation {

struct Term
{
    QString key;
    QString abbrev;
    QString label;
    QString description;
    QString rule;
};

// One canonical bucket of the designation list.
struct ListGroup
{
    QString key;
    QString label;
    QString description;
    QString party = QStringLiteral("*");
    QString designation_type = QStringLiteral("*");
    bool computed = false;
};

struct RuleGloss
{
    QString reference;
    QString gloss;
};

namespace terminology {

// Ordered tables; declaration order is display order.
const QList<Term>& parties();
const QList<Term>& designation_types();
const QList<Term>& scopes();
const QList<Term>& objection_statuses();
const QList<Term>& objection_rollup();
const QList<Term>& grounds();
const QList<Term>& sync_statuses();
const QList<Term>& court_chart_columns();
const QList<ListGroup>& designation_list_groups();
const QList<RuleGloss>& rules();
// The 21 columns of a court-chart file, in file order.
const QStringList& chart_csv_columns();

// The term of `key` in `table`, or nullptr.
const Term* find(const QList<Term>& table, const QString& key);

// The gloss of a rule reference, empty for an unknown one.
QString describe_rule(const QString& rule);

// Label lookups for reports: an unknown key is shown as it stands, an empty
// key as empty text.
QString party_label(const QString& key);
QString type_label(const QString& key);
// Objection statuses first, then the roll-up values.
QString status_label(const QString& key);
QString ground_label(const QString& key);

} // namespace terminology
} // namespace qh::designation
