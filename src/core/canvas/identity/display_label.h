#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Labels people read ("Callout 2 — Ex. 14, p.3"). A label is never a key:
// nothing is looked up, sorted or decided by it.
inline const QString LABEL_SEPARATOR = QStringLiteral(" \u2014 ");
inline constexpr int LABEL_MAX_DEPTH = 8;
inline const QString DISPLAY_NO = QStringLiteral("display_no");

// An integer value (booleans and fractions excluded), else none.
std::optional<qint64> whole_number(const QVariant& value);
// A whole number of at least 1, else none.
std::optional<int> ordinal_of(const QVariant& value);

// The smallest positive integer not reserved.
int next_number(const QSet<int>& reserved);

// One link's answer of a lookup; may throw, which costs only that link.
using LabelLookup = std::function<QVariant(const QString& id)>;

// Walks from `node_id` up the parent lookup (at most `max_links`, stopping at
// a repeated id or a parent answer that is not text) and joins the non-empty
// own labels with LABEL_SEPARATOR.
namespace display_label {
QString resolve(const QString& node_id, const LabelLookup& own_label, const LabelLookup& parent_of,
                int max_links = LABEL_MAX_DEPTH);
} // namespace display_label

// "Callout 2", or the trimmed type name alone without a usable number.
QString numbered(const QString& type_name, const QVariant& number);
