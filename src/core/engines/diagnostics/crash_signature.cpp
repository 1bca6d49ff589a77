/*
 * Splits the log at any line-ending style and rejoins the kept lines with a plain newline, so CRLF
 * and LF copies share a signature; blank lines drop out, but indentation in kept lines still
 * counts.
 */
#include "core/engines/diagnostics/crash_signature.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

QString crash_signature(const QString& error_log)
{
    QStringList kept;
    const QStringList lines = error_log.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            kept << line;
    const QString key = kept.isEmpty() ? error_log : kept.mid(qMax<qsizetype>(0, kept.size() - 3)).join(u'\n');
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(16));
}
