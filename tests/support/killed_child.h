#pragma once
// A writer run as a child of the test (this test program again, one gtest
// case of it) and killed with SIGKILL at a chosen point of its work: after its
// n-th line starting with a tag, and a pause after that. The child half reads
// its orders from an environment variable and prints a tagged line as each
// step begins.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

namespace killed_child {

struct Run
{
    bool started = false;
    bool killed = false; // still running when the kill came
    int tagged_lines = 0; // tagged lines read before it ended
    QByteArray output;
};

// Runs this program's gtest case `filter` with `env_name`=`orders`, and kills
// it `pause_us` microseconds after its `after`-th line starting with `tag`.
// A child that ends first is let end.
inline Run run_and_kill(const QString& filter, const char* env_name, const QString& orders, const QByteArray& tag,
                        int after, int pause_us)
{
    Run run;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(env_name), orders);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    run.started = child.waitForStarted(30000);
    if (!run.started)
        return run;
    QByteArray pending;
    QElapsedTimer waited;
    waited.start();
    while (run.tagged_lines < after && child.state() == QProcess::Running && waited.elapsed() < 120000) {
        child.waitForReadyRead(100);
        pending += child.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            run.output += line + '\n';
            pending.remove(0, nl + 1);
            if (line.startsWith(tag))
                ++run.tagged_lines;
        }
    }
    if (pause_us > 0)
        QThread::usleep(static_cast<unsigned long>(pause_us));
    if (child.state() == QProcess::Running) {
        child.kill(); // SIGKILL
        run.killed = true;
    }
    child.waitForFinished(60000);
    run.output += pending + child.readAllStandardOutput();
    if (run.killed && child.exitStatus() != QProcess::CrashExit)
        run.killed = false; // it had ended on its own in the meantime
    return run;
}

} // namespace killed_child
