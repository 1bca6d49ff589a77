#pragma once
// A plain deposition transcript for the journeys: one page of `lines`
// numbered lines, questions and answers in turn.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace user {

inline QString write_qa_transcript(const QString& path, int lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray text = "00001\n";
    for (int l = 1; l <= lines; ++l)
        text += QStringLiteral("  %1   %2.   Answer number %1 of the witness.\n")
                    .arg(l)
                    .arg(l % 2 ? QLatin1Char('Q') : QLatin1Char('A'))
                    .toUtf8();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text);
    return path;
}

} // namespace user
