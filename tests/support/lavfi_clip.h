#pragma once

// Clips the ffmpeg program makes from its generated sources (colours, test
// patterns, tones), for tests that need a real media file.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace lavfi_clip {

// ffmpeg over the generated `sources`, one input each in order
// ("color=c=red:s=320x180:r=25:d=2", "sine=f=440:d=2"), then `output`'s
// options, into `path`. The path, or empty when ffmpeg failed.
inline QString make(const QString& path, const QStringList& sources, const QStringList& output)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")};
    for (const QString& source : sources)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i") << source;
    args << output << path;
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), args);
    const bool made = ff.waitForFinished(240000) && ff.exitStatus() == QProcess::NormalExit && ff.exitCode() == 0;
    return made ? path : QString();
}

} // namespace lavfi_clip
