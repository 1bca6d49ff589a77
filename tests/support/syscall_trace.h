#pragma once

// Runs a program under strace and reads back, in order, what it did to the
// disk: data syncs, folder syncs and name moves (rename or link). Crash-safety
// tests check the order of those calls with it: a power cut keeps only what
// was synced, so a file must be synced before its real name appears.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace syscall_trace {

enum class Kind { DataSync, FolderSync, Move };

struct Step
{
    Kind kind = Kind::DataSync;
    QString path; // what was synced, or the name a move gave the file
    QString from; // a move's old name
};

struct Trace
{
    bool ran = false; // strace was found and started
    int exit_code = -1;
    QString error_text; // the traced run's standard error
    QList<Step> steps; // up to the stop line when one was asked for
    bool stopped = false; // the stop line was seen
    int most_data_syncs_at_once = 0; // fdatasync calls of several threads in flight together

    // Index of the move that gave a file the name `dest`, or -1.
    qsizetype move_onto(const QString& dest) const
    {
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (steps.at(i).kind == Kind::Move && steps.at(i).path == dest)
                return i;
        return -1;
    }
    // Index of the first `kind` step on `path` at or after `from`, or -1.
    qsizetype first(Kind kind, const QString& path, qsizetype from = 0) const
    {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < steps.size(); ++i)
            if (steps.at(i).kind == kind && steps.at(i).path == path)
                return i;
        return -1;
    }
    // Index of the last move that put a name into `folder`, or -1.
    qsizetype last_move_into(const QString& folder) const
    {
        qsizetype at = -1;
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (steps.at(i).kind == Kind::Move && QFileInfo(steps.at(i).path).path() == folder)
                at = i;
        return at;
    }
};

// A path as the kernel names it (its folder's links resolved), so the names a
// program gives a rename compare with the ones strace prints for open files.
inline QString real_path(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    return folder.isEmpty() ? path : folder + QLatin1Char('/') + info.fileName();
}

inline QString strace_program() { return QStandardPaths::findExecutable(QStringLiteral("strace")); }

// Reads an `strace -y` log; stops at the program's first write to its
// standard output holding `stop_at` (none when empty).
inline Trace read_log(const QString& log, const QString& stop_at)
{
    Trace out;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression sync(QStringLiteral(R"((fdatasync|fsync)\(\d+<([^>]*)>\) = 0)"));
    static const QRegularExpression move(QStringLiteral(
        R"re(\b(?:rename|renameat|renameat2|link|linkat)\((?:[^"]*, )?"([^"]*)", (?:[^"]*, )?"([^"]*)".*= 0$)re"));
    // Calls of threads that overlap are split by strace -f into an
    // "<unfinished ...>" line and a "<... resumed>" line; each is joined up
    // and counted where it returned.
    static const QRegularExpression unfinished(QStringLiteral(R"(^(\d+) +(.*) <unfinished \.\.\.>$)"));
    static const QRegularExpression resumed(QStringLiteral(R"(^(\d+) +<\.\.\. \w+ resumed>(.*)$)"));
    static const QRegularExpression padding(QStringLiteral(R"(^\) +=\s)"));
    QHash<QString, QString> pending;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw);
        if (const QRegularExpressionMatch m = unfinished.match(line); m.hasMatch()) {
            pending.insert(m.captured(1), m.captured(2));
            const int syncing = int(std::count_if(pending.cbegin(), pending.cend(), [](const QString& call) {
                return call.startsWith(QLatin1String("fdatasync("));
            }));
            out.most_data_syncs_at_once = std::max(out.most_data_syncs_at_once, syncing);
            continue;
        }
        if (const QRegularExpressionMatch m = resumed.match(line); m.hasMatch())
            line = m.captured(1) + QLatin1Char(' ') + pending.take(m.captured(1)) +
                m.captured(2).replace(padding, QStringLiteral(") = "));
        if (!stop_at.isEmpty() && line.contains(QLatin1String("write(1")) && line.contains(stop_at)) {
            out.stopped = true;
            break;
        }
        if (const QRegularExpressionMatch m = sync.match(line); m.hasMatch())
            out.steps.append({m.captured(1) == QLatin1String("fdatasync") ? Kind::DataSync : Kind::FolderSync,
                              m.captured(2), QString()});
        else if (const QRegularExpressionMatch m = move.match(line); m.hasMatch())
            out.steps.append({Kind::Move, real_path(m.captured(2)), real_path(m.captured(1))});
    }
    return out;
}

// Runs `program` with `arguments` under strace (threads followed) and reads
// its log as read_log does.
inline Trace run(const QString& program, const QStringList& arguments, const QString& stop_at = {},
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    Trace out;
    const QString strace = strace_program();
    QTemporaryDir dir;
    if (strace.isEmpty() || !dir.isValid())
        return out;
    const QString log = dir.filePath(QStringLiteral("trace.log"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(strace,
                QStringList{QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-e"),
                            QStringLiteral("trace=fdatasync,fsync,write,rename,renameat,renameat2,link,linkat"),
                            QStringLiteral("-o"), log, program} +
                    arguments);
    if (!child.waitForStarted(30000))
        return out;
    child.waitForFinished(120000);
    Trace read = read_log(log, stop_at);
    read.ran = true;
    read.exit_code = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    read.error_text = QString::fromLocal8Bit(child.readAllStandardError());
    return read;
}

} // namespace syscall_trace
