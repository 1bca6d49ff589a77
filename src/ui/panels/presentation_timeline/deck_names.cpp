/*
 * Makes default deck names and translates them back for display.
 */
#include "ui/panels/presentation_timeline/deck_names.h"

#include "core/runtime/translation.h"

#include <QRegularExpression>

namespace deck_names {

QString stored_default(int n) { return QStringLiteral("Deck %1").arg(n); }

QString shown(const QString& stored)
{
    // Nine digits at most keep toInt in range. "Deck 12" gives 12; "Deck 007" stays as stored.
    static const QRegularExpression untouched(QStringLiteral("^Deck ([1-9][0-9]{0,8})$"));
    const QRegularExpressionMatch match = untouched.match(stored);
    if (!match.hasMatch())
        return stored;
    return qh::tr("Deck {n}", {{QStringLiteral("n"), match.captured(1).toInt()}});
}

} // namespace deck_names
