#include "core/services/file_tools/trash_locations.h"

#include "core/services/file_tools/recycle_bin_calls.h"
#include "core/services/file_tools/shred_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace trash_locations {

namespace {

QString join(const QString& a, const QString& b)
{
    if (a.endsWith(QLatin1Char('/')) || a.endsWith(QLatin1Char('\\')))
        return a + b;
    return a + QLatin1Char('/') + b;
}

qulonglong user_id()
{
#ifdef Q_OS_UNIX
    return qulonglong(::getuid());
#else
    return 0;
#endif
}

void walk(const QString& folder, QStringList& out)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink())
            walk(e.absoluteFilePath(), out);
        else
            out.append(e.absoluteFilePath());
    }
}

} // namespace

QStringList trash_roots(const QString& platform, const QString& home, const QStringList& mounts)
{
    QStringList out;
    if (platform == QLatin1String("win32")) {
        for (const QString& m : mounts)
            out.append(join(m, QStringLiteral("$Recycle.Bin")));
        return out;
    }
    if (platform == QLatin1String("darwin")) {
        out.append(join(home, QStringLiteral(".Trash")));
        for (const QString& m : mounts)
            out.append(join(m, QStringLiteral(".Trashes")));
        return out;
    }
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    out.append(join(xdg.isEmpty() ? join(join(home, QStringLiteral(".local")), QStringLiteral("share")) : xdg,
                    QStringLiteral("Trash")));
    const QString uid = QString::number(user_id());
    for (const QString& m : mounts) {
        out.append(join(m, QStringLiteral(".Trash-") + uid));
        out.append(join(join(m, QStringLiteral(".Trash")), uid));
    }
    return out;
}

QStringList list_trash_files(const QStringList& roots)
{
    QStringList out;
    for (const QString& root : roots) {
        const QFileInfo info(root);
        if (info.isDir() && !info.isSymLink())
            walk(info.absoluteFilePath(), out);
    }
    return out;
}

} // namespace trash_locations

RecycleBinService::RecycleBinService(QObject* parent) : QObject(parent) {}

bool RecycleBinService::is_supported()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

QString RecycleBinService::platform_key()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("win32");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("darwin");
#else
    return QStringLiteral("linux");
#endif
}

QStringList RecycleBinService::resolve(const std::optional<QStringList>& roots) const
{
    if (roots)
        return *roots;
    return trash_locations::trash_roots(platform_key(), QDir::homePath(), recycle_bin_calls::volume_roots());
}

RecycleBinService::Items RecycleBinService::list_items(const std::optional<QStringList>& roots) const
{
    Items items;
    for (const QString& path : trash_locations::list_trash_files(resolve(roots))) {
        ++items.count;
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink())
            items.bytes += info.size();
    }
    return items;
}

void RecycleBinService::secure_empty(const std::optional<QStringList>& roots, bool run_blocking)
{
    const bool system_roots = !roots.has_value();
    const QStringList folders = resolve(roots);
    emit started();
    QStringList prefixes;
    for (const QString& f : folders) {
        QString abs = QDir::cleanPath(QFileInfo(f).absoluteFilePath());
#ifdef Q_OS_WIN
        abs = abs.toLower();
#endif
        prefixes.append(abs + QLatin1Char('/'));
    }
    QStringList kept;
    for (const QString& path : trash_locations::list_trash_files(folders)) {
        QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
        abs = abs.toLower();
#endif
        for (const QString& p : prefixes) {
            if (abs.startsWith(p)) {
                kept.append(path);
                break;
            }
        }
    }
    auto* shredder = new ShredService(this);
    m_shredder = shredder;
    if (run_blocking) {
        shredder->shred_files(kept, 1, true, true);
        delete shredder;
        complete(kept, system_roots);
        return;
    }
    connect(shredder, &ShredService::all_finished, this, [this, shredder, kept, system_roots] {
        shredder->deleteLater();
        complete(kept, system_roots);
    });
    shredder->shred_files(kept, 1, true, false);
}

void RecycleBinService::complete(const QStringList& kept, bool system_roots)
{
    if (system_roots)
        recycle_bin_calls::empty_recycle_bin();
    emit finished(kept);
}
