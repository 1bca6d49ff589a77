// Puts one file into a folder through one of the program's copy doors and
// prints where it landed; a test traces its system calls.
#include "core/case/case_copy.h"
#include "core/services/import/picture_versions.h"
#include "core/storage/unique_dest_path.h"
#include "core/video/clip_export.h"
#include "core/video/media_copy_manager.h"
#include "core/video/media_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStringList>

#include <cstdio>

// Takes a door name, a source and a destination. It returns 0 when a file landed, 1 when the door
// failed or its name is unknown, and 2 for a wrong number of arguments.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString& door = args.at(1);
    const QString& from = args.at(2);
    const QString& into = args.at(3);
    QString landed;
    // This door takes the destination first, the others the source. Doors that report just success
    // or failure are taken to have landed at the destination given.
    if (door == QLatin1String("exhibit"))
        landed = copy_file_exclusive(into, from);
    else if (door == QLatin1String("video"))
        landed = media_copy::copy_with_progress(from, into);
    else if (door == QLatin1String("working_copy"))
        landed = media_probe::normalize(from, into) ? into : QString();
    else if (door == QLatin1String("frame_export"))
        landed = clip_export::export_frame({{from, 0, 2000, false}}, 500, into) ? into : QString();
    else if (door == QLatin1String("picture_version")) {
        // This door picks its own place for the new picture, so the third argument is not used.
        QImage edited(64, 48, QImage::Format_ARGB32);
        edited.fill(Qt::transparent);
        landed = picture_versions::write_derivative(from, edited);
    } else if (door == QLatin1String("case_copy"))
        landed = case_copy::copy_buckets(from, into, {}) ? into : QString();
    if (landed.isEmpty())
        return 1;
    // The path is printed in the file system's own encoding, so it matches the bytes seen in
    // system calls.
    std::printf("landed %s\n", QFile::encodeName(landed).constData());
    std::fflush(stdout);
    return 0;
}
