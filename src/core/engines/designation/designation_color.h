#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// The one answer to a designation's colour, shared by every surface that
// shows one. A scheme is the list of rows of the case's colour scheme table.
namespace qh::designation::color {

inline constexpr const char* FALLBACK = "#57606A";

using Scheme = QList<QVariantMap>;

// Most specific rule first: the category's rule, then the rules equal to
// (party, type, status), (party, type, "*"), (party, "*", "*") and
// ("*", "*", "*") in turn, the lowest ord within a tier. Empty text when
// nothing matches.
QString resolve(const QString& party, const QString& designation_type, const QString& objection_status,
                const Scheme& scheme, const QString& category = {});

// resolve() for the row, else the row's stored colour, else FALLBACK;
// never empty.
QString for_row(const QVariantMap& row, const Scheme& scheme = {});

} // namespace qh::designation::color
