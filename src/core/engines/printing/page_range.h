#pragma once

// The grammar of the Print tab's Pages field: "1-3, 8, 12", en and em dashes
// read as hyphens, reversed runs swapped.

#include <QList>
#include <QString>

namespace qh::printing {

// The sorted, distinct 1-based pages the text names among `total`; an empty
// or blank text means every page, numbers past the total are dropped.
// Throws std::invalid_argument ("total must not be negative", "not a page
// number: '<text>'", "page numbers start at 1"); a bad text never yields a
// partial answer.
QList<int> parse_range(const QString& text, int total);

// The compact text of a set of pages ("1-5, 8, 11-13"), the inverse of
// parse_range; empty for no pages.
QString format_range(const QList<int>& pages);

} // namespace qh::printing
