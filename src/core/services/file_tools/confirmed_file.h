#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A file the user confirmed for destruction, bound to the very file its name
// named when it was confirmed. Whatever takes that name later, and whatever
// reaches the same data through another name, is never written, cut or
// removed. The purge and the shredder both go through here.
namespace confirmed_file {

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};

struct Confirmed
{
    QString path;
    Identity identity; // zero when no regular file was there
    // The folder that held it; zero: whichever folder its path leads to.
    Identity folder;
};

enum class Verdict {
    Destroyable, // a regular file with no other name
    Missing,
    SymLink,
    NotAFile, // a folder, FIFO, device or socket
    SharedData, // a regular file with more than one hard link
};

struct Look
{
    Verdict verdict = Verdict::Missing;
    Identity identity;
    quint64 links = 0;
};

// What is at `path` now; a link at the last component is not followed.
Look look(const QString& path);
// Each path bound to what it names now, and to the folder it is in.
QList<Confirmed> confirm(const QStringList& paths);
// Why a file with that look is not destroyed ("skipped: symlink", "not a
// file", "refused: 2 hard links …"); empty for a destroyable one.
QString refusal(const Look& look);

#ifdef Q_OS_UNIX
// A confirmed file opened for writing, only while it is still the file that
// was confirmed and has no other name. Every later step goes through its
// descriptor and its folder's descriptor and checks the name again first.
class Opened
{
public:
    // Empty with the reason in `why` when the file may not be touched.
    static std::optional<Opened> open(const Confirmed& file, QString* why);
    Opened(Opened&& other) noexcept;
    Opened& operator=(Opened&&) = delete;
    Opened(const Opened&) = delete;
    ~Opened();

    int descriptor() const { return m_file; }
    qint64 size() const { return m_size; }
    // Gives the file a random name in its folder, cuts it to zero and
    // removes it. False with the reason when its name no longer names it;
    // whatever holds the name then is put back as it was.
    bool destroy(QString* why);

private:
    Opened(int folder, int file, QByteArray name, Identity identity, qint64 size);
    bool names_it(const QByteArray& name) const;

    int m_folder = -1;
    int m_file = -1;
    QByteArray m_name;
    Identity m_identity;
    qint64 m_size = 0;
};
#endif

} // namespace confirmed_file
