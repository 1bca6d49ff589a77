/*
 * Converts between the stored grounds text and a list of keys; both directions share one clean-up,
 * so they agree on blanks and duplicates.
 */
#include "core/engines/designation/grounds.h"

namespace qh::designation::grounds {

namespace {

QStringList normalised(const QStringList& pieces)
{
    // The first occurrence wins and order is kept: "b; a;;b" gives b, a.
    QStringList out;
    for (const QString& piece : pieces) {
        const QString key = piece.trimmed();
        if (!key.isEmpty() && !out.contains(key))
            out.append(key);
    }
    return out;
}

} // namespace

const QList<Term>& vocab() { return terminology::grounds(); }

const QSet<QString>& known_keys()
{
    // Built on first use and never deleted, so the returned reference stays valid even during
    // static destruction.
    static const auto* keys = [] {
        auto* set = new QSet<QString>;
        for (const Term& t : vocab())
            set->insert(t.key);
        return set;
    }();
    return *keys;
}

QStringList parse_grounds(const QString& text)
{
    if (text.isEmpty())
        return {};
    return normalised(text.split(QLatin1Char(';')));
}

QString format_grounds(const QStringList& keys) { return normalised(keys).join(QLatin1Char(';')); }

bool is_known(const QString& key) { return known_keys().contains(key); }

} // namespace qh::designation::grounds
