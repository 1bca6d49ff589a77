#include "core/services/file_tools/tree_walk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tree_walk {

namespace {

#ifdef Q_OS_UNIX

using confirmed_file::Identity;

Identity identity_of(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

// Closes a descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The names in the folder open at `fd`, in byte order; the descriptor
// stays open and unmoved.
std::vector<QByteArray> names_in(int fd)
{
    std::vector<QByteArray> names;
    const int copy = ::dup(fd);
    if (copy < 0)
        return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The mount key of `name` in the folder open at `fd` (`fd` alone with an
// empty name), links not followed.
std::optional<MountKey> key_at(int fd, const QByteArray& name)
{
    const char* at = name.isEmpty() ? "" : name.constData();
    const int flags = AT_SYMLINK_NOFOLLOW | (name.isEmpty() ? AT_EMPTY_PATH : 0);
#ifdef Q_OS_LINUX
    struct statx sx
    {
    };
    if (::statx(fd, at, flags, STATX_BASIC_STATS | STATX_MNT_ID, &sx) == 0) {
        MountKey key;
        key.device = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
        key.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
        return key;
    }
#endif
    struct stat st
    {
    };
    if (::fstatat(fd, at, &st, flags) != 0)
        return std::nullopt;
    return MountKey{quint64(st.st_dev), 0};
}

int open_folder_at(int fd, const QByteArray& name)
{
    return ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

class Lister
{
public:
    Lister(const MountProbe& probe, MountKey top, Listing& out) : m_probe(probe), m_top(top), m_out(out) {}

    void walk(int fd, const QString& path, Identity identity)
    {
        m_out.folders.append({path, identity});
        for (const QByteArray& name : names_in(fd)) {
            const QString child = path + QLatin1Char('/') + QFile::decodeName(name);
            struct stat st
            {
            };
            if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            if (S_ISLNK(st.st_mode)) {
                m_out.linked.append(child);
                continue;
            }
            // A file or folder mounted here belongs to somewhere else.
            const std::optional<MountKey> key = m_probe ? m_probe(child) : key_at(fd, name);
            if (!key || *key != m_top)
                continue;
            if (S_ISDIR(st.st_mode)) {
                const Descriptor sub(open_folder_at(fd, name));
                struct stat now
                {
                };
                // A link or another folder took the name since it was read:
                // not entered, and named.
                if (!sub.valid() || ::fstat(sub.get(), &now) != 0 || identity_of(now) != identity_of(st) ||
                    !S_ISDIR(now.st_mode)) {
                    m_out.linked.append(child);
                    continue;
                }
                walk(sub.get(), child, identity_of(st));
            } else if (S_ISREG(st.st_mode)) {
                if (st.st_nlink > 1)
                    m_out.linked.append(child); // another name keeps the same data
                else
                    m_out.files.append({child, identity_of(st), identity});
            }
        }
    }

private:
    const MountProbe& m_probe;
    MountKey m_top;
    Listing& m_out;
};

class Pruner
{
public:
    Pruner(const Listing& listed, const QString& top, Removal& out) : m_top(top), m_out(out)
    {
        for (const Folder& folder : listed.folders)
            m_listed.insert(folder.path, folder.identity);
    }

    // True when the folder open at `fd` is empty once its listed folders
    // that emptied are gone.
    bool prune(int fd, const QString& path)
    {
        bool empty = true;
        for (const QByteArray& name : names_in(fd)) {
            const QString child = path + QLatin1Char('/') + QFile::decodeName(name);
            struct stat st
            {
            };
            if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const auto listed = m_listed.constFind(child);
            if (S_ISDIR(st.st_mode) && listed != m_listed.cend() && *listed == identity_of(st)) {
                const Descriptor sub(open_folder_at(fd, name));
                struct stat now
                {
                };
                if (sub.valid() && ::fstat(sub.get(), &now) == 0 && identity_of(now) == *listed) {
                    if (prune(sub.get(), child)) {
                        if (still(fd, name, *listed) && ::unlinkat(fd, name.constData(), AT_REMOVEDIR) == 0)
                            continue;
                        leave(child); // empty, yet it would not go
                    }
                    // Otherwise what it still holds is named.
                } else {
                    leave(child);
                }
                empty = false;
                continue;
            }
            leave(child);
            empty = false;
        }
        return empty;
    }

    static bool still(int fd, const QByteArray& name, Identity identity)
    {
        struct stat st
        {
        };
        return ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            identity_of(st) == identity;
    }

private:
    void leave(const QString& path) { m_out.left.append(path.mid(m_top.size() + 1)); }

    QHash<QString, Identity> m_listed;
    QString m_top;
    Removal& m_out;
};

#endif

QString clean_top(const QString& top) { return QDir::cleanPath(QFileInfo(top).absoluteFilePath()); }

} // namespace

std::optional<MountKey> mount_of(const QString& path)
{
#ifdef Q_OS_UNIX
    return key_at(AT_FDCWD, QFile::encodeName(path));
#else
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return MountKey{};
#endif
}

Listing list(const QString& given, const MountProbe& probe)
{
    Listing out;
#ifdef Q_OS_UNIX
    const QString top = clean_top(given);
    const Descriptor fd(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return out;
    const std::optional<MountKey> key = probe ? probe(top) : key_at(fd.get(), {});
    if (!key)
        return out;
    out.opened = true;
    Lister(probe, *key, out).walk(fd.get(), top, identity_of(st));
#else
    (void)given;
    (void)probe;
#endif
    return out;
}

Removal remove_empty_folders(const Listing& listed)
{
    Removal out;
#ifdef Q_OS_UNIX
    if (!listed.opened || listed.folders.isEmpty())
        return out;
    const Folder& top = listed.folders.first();
    const QFileInfo info(top.path);
    const Descriptor parent(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray name = QFile::encodeName(info.fileName());
    if (!parent.valid() || !Pruner::still(parent.get(), name, top.identity)) {
        out.removed = !QFileInfo::exists(top.path) && !QFileInfo(top.path).isSymLink();
        return out;
    }
    const Descriptor fd(open_folder_at(parent.get(), name));
    struct stat st
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || identity_of(st) != top.identity)
        return out;
    Pruner pruner(listed, top.path, out);
    if (pruner.prune(fd.get(), top.path) && Pruner::still(parent.get(), name, top.identity))
        out.removed = ::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR) == 0;
#else
    (void)listed;
#endif
    return out;
}

} // namespace tree_walk
