// Files the given paths into a case folder and exits; a test kills it midway.
#include "core/services/intake/intake.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const intake::IntakeResult result = intake::intake_files(args.mid(2), args.at(1));
    std::printf("%d written, %d failed\n", int(result.written.size()), int(result.failed.size()));
    return result.ok() ? 0 : 1;
}
