#include "core/services/resources/resource_file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace resource_file_system {

namespace {

DesktopLocator& locator()
{
    static DesktopLocator held;
    return held;
}

constexpr Qt::CaseSensitivity PLATFORM_CASE =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// Absolute and clean, each link followed where it stands: a ".." after a
// link climbs from the link's target, as the file system does, never from
// the link's own folder. Parts that do not exist are kept as written.
QString resolve_as_far(const QString& path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    QString normal = QDir::fromNativeSeparators(absolute);
    QString current;
    if (normal.startsWith(QLatin1Char('/'))) {
        current = QStringLiteral("/");
    } else if (normal.size() >= 2 && normal.at(1) == QLatin1Char(':')) {
        current = normal.left(2) + QLatin1Char('/');
        normal = normal.mid(2);
    }
    const auto parent_of = [](const QString& at) {
        const QString up = QDir::cleanPath(at + QStringLiteral("/.."));
        return up.isEmpty() ? at : up;
    };
    bool existing = true;
    for (const QString& part : normal.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            current = parent_of(current);
            continue;
        }
        const QString next = QDir::cleanPath(current + QLatin1Char('/') + part);
        if (!existing) {
            current = next;
            continue;
        }
        const QFileInfo info(next);
        if (info.isSymLink()) {
            QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty()) // a dangling link: its target's folder decides
                canonical = QDir::cleanPath(info.absoluteDir().absoluteFilePath(info.symLinkTarget()));
            current = canonical;
        } else if (info.exists()) {
            current = next;
        } else {
            existing = false;
            current = next;
        }
    }
    return QDir::cleanPath(current);
}

bool is_within(const QString& path, const QString& root)
{
    if (path.compare(root, PLATFORM_CASE) == 0)
        return true;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(prefix, PLATFORM_CASE);
}

} // namespace

std::optional<QString> get_safe_path(const QString& base, const QString& relative)
{
    if (base.isEmpty())
        return std::nullopt;
    const QString root = resolve_as_far(base);
    const QString joined = QDir::isAbsolutePath(relative) ? relative : root + QLatin1Char('/') + relative;
    const QString resolved = resolve_as_far(joined);
    if (!is_within(resolved, root))
        return std::nullopt;
    return resolved;
}

QString get_desktop_path()
{
    if (const DesktopLocator& held = locator())
        return held();
#ifdef Q_OS_WIN
    const QString profile = qEnvironmentVariable("USERPROFILE");
    return profile.isEmpty() ? QStringLiteral("Desktop") : QDir(profile).filePath(QStringLiteral("Desktop"));
#else
    return QDir(QDir::homePath()).filePath(QStringLiteral("Desktop"));
#endif
}

void set_desktop_locator(DesktopLocator held) { locator() = std::move(held); }

bool is_pdf(const QString& path)
{
    return case_index::kind_for(case_index::file_part(path)) == QLatin1String(case_index::KIND_PDF);
}

QList<case_index::FileEntry> entries_for_dir(const QString& folder)
{
    QList<case_index::ListedName> names;
#ifdef Q_OS_UNIX
    // One pass over the directory: the entry's type comes with its name, so
    // only links and file systems that do not report types are asked again.
    const QByteArray native = QFile::encodeName(folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return {};
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        case_index::ListedName n;
        // Plain ASCII names, most of them, need no decoder.
        const size_t length = std::strlen(raw);
        if (std::all_of(raw, raw + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            n.name = QString::fromLatin1(raw, qsizetype(length));
        else
            n.name = QFile::decodeName(raw);
        unsigned char type = entry->d_type;
        if (type == DT_LNK) {
            n.is_link = true;
            type = DT_UNKNOWN; // links followed, as a listing shows them
        }
        if (type == DT_UNKNOWN) {
            struct stat st
            {
            };
            if (::fstatat(fd, raw, &st, 0) == 0) {
                n.is_dir = S_ISDIR(st.st_mode);
                n.is_file = S_ISREG(st.st_mode);
            } else if (!n.is_link && ::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                n.is_link = true; // a dangling link on a file system without types
            }
        } else {
            n.is_dir = type == DT_DIR;
            n.is_file = type == DT_REG;
        }
        names.append(std::move(n));
    }
    ::closedir(dir);
#else
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return {};
    // Unsorted: the index sorts; hidden and system entries listed too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        names.append({info.fileName(), info.isDir(), info.isFile(), info.isSymLink()});
    }
#endif
    return case_index::entries_from_listing(folder, names);
}

} // namespace resource_file_system
