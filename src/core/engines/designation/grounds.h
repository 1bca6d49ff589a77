#pragma once

#include "core/engines/designation/terminology.h"

#include <QSet>
#include <QStringList>

// The stored form of an objection's grounds: keys joined by ";" without
// blanks. Keys outside the vocabulary are kept and travel unchanged.
namespace qh::designation::grounds {

using Ground = Term;

const QList<Term>& vocab();
const QSet<QString>& known_keys();

QStringList parse_grounds(const QString& text);
QString format_grounds(const QStringList& keys);
bool is_known(const QString& key);

} // namespace qh::designation::grounds
