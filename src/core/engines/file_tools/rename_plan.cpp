/*
 * Turns file paths and a chain of rename actions into a checked plan; it returns pairs to rename
 * and renames nothing itself. plan() works in three passes: it builds each new name, marks entries
 * whose targets coincide, then looks for targets already present in their folder. The order
 * matters, because the later passes skip entries that already carry a problem. preview() and
 * execute() each run plan() afresh and pick fields from its entries.
 */
#include "core/engines/file_tools/rename_plan.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace file_tools {

namespace {

QString normalised(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
#else
    return QDir::cleanPath(path);
#endif
}

// Lower-cases on Windows only, so "A.txt" and "a.txt" count as one name there and as two
// elsewhere.
QString fold_name(const QString& name)
{
#ifdef Q_OS_WIN
    return name.toLower();
#else
    return name;
#endif
}

QString folder_of(const QString& path)
{
    const QString p = normalised(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // Without a slash the folder is empty and join() then returns the bare name. A slash at index
    // 0 is the root, so "/a.txt" gives "/" rather than an empty text.
    return slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : p.left(slash));
}

QString name_of(const QString& path)
{
    const QString p = normalised(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool has_illegal(const QString& stem)
{
    for (const QChar c : stem) {
        if (QLatin1String(ILLEGAL_NAME_CHARS).contains(c))
            return true;
    }
    return false;
}

} // namespace

// Leading dots belong to the stem: ".bashrc" has its last dot at 0, below lead 1, and stays whole,
// while ".a.txt" splits at 2 into ".a" and ".txt". A name with no dot (dot is -1) also stays
// whole.
NameParts split_name(const QString& file_name)
{
    const qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    qsizetype lead = 0;
    while (lead < file_name.size() && file_name.at(lead) == QLatin1Char('.'))
        ++lead;
    if (dot < lead)
        return {file_name, {}};
    return {file_name.left(dot), file_name.mid(dot)};
}

bool acceptable_name(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

bool same_path(const QString& a, const QString& b) { return normalised(a) == normalised(b); }

QString path_key(const QString& path) { return fold_name(normalised(path)); }

// Compares without folding case, so a case-only rename counts as a change on Windows too.
bool RenameEntry::changed() const { return !same_path(old_path, new_path); }

BatchRenameProcessor::BatchRenameProcessor(QStringList files, RenameActions actions, FolderLister lister)
    : m_files(std::move(files)), m_actions(std::move(actions)), m_lister(std::move(lister))
{
}

QList<RenameEntry> BatchRenameProcessor::plan() const
{
    QList<RenameEntry> entries;
    const int total = int(m_files.size());
    for (int i = 0; i < total; ++i) {
        const QString& path = m_files.at(i);
        RenameEntry e;
        e.old_path = path;
        e.old_name = name_of(path);
        const NameParts parts = split_name(e.old_name);
        QString stem = parts.stem;
        for (const auto& action : m_actions) {
            if (action)
                stem = action->apply(stem, i, total);
        }
        e.new_name = stem + parts.extension;
        // An empty stem is kept out of the name check, so that it is reported as empty and not as
        // illegal.
        if (has_illegal(stem) || (!stem.isEmpty() && !acceptable_name(e.new_name)))
            e.problem = QString::fromLatin1(problem::ILLEGAL);
        else if (stem.isEmpty())
            e.problem = QString::fromLatin1(problem::EMPTY);
        // An entry with a problem gets its old path as target, so changed() is false for it, while
        // new_name still shows what the actions produced.
        e.new_path = e.problem.isEmpty() ? join(folder_of(path), e.new_name) : path;
        entries.append(e);
    }

    // Maps a target key to the first entry that claimed it. A second claim marks both entries, and
    // the first stays in the map, so a third claimant is caught as well.
    QHash<QString, qsizetype> claims;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        RenameEntry& e = entries[i];
        if (!e.problem.isEmpty() || !e.changed())
            continue;
        const QString key = path_key(e.new_path);
        const auto found = claims.constFind(key);
        if (found != claims.constEnd()) {
            e.problem = QString::fromLatin1(problem::COLLISION);
            entries[*found].problem = QString::fromLatin1(problem::COLLISION);
        } else {
            claims.insert(key, i);
        }
    }

    QHash<QString, QSet<QString>> listings;
    for (RenameEntry& e : entries) {
        // Equal keys mean a case-only rename on Windows. The listing would hold the file's own old
        // name and report it as existing, so such entries are passed over.
        if (!e.problem.isEmpty() || !e.changed() || path_key(e.old_path) == path_key(e.new_path))
            continue;
        const QString folder = folder_of(e.new_path);
        const QString fkey = path_key(folder);
        auto it = listings.find(fkey);
        if (it == listings.end()) {
            // Each folder is listed once and kept under its key. The listing shows the folder
            // before any rename, so a name held by another file of the batch counts as taken even
            // if that file is to be renamed. Without a lister the set stays empty and no entry is
            // marked.
            QSet<QString> names;
            if (m_lister) {
                for (const QString& n : m_lister(folder.isEmpty() ? QStringLiteral(".") : folder))
                    names.insert(fold_name(n));
            }
            it = listings.insert(fkey, names);
        }
        if (it->contains(fold_name(e.new_name)))
            e.problem = QString::fromLatin1(problem::EXISTS);
    }
    return entries;
}

QList<QPair<QString, QString>> BatchRenameProcessor::preview() const
{
    QList<QPair<QString, QString>> out;
    for (const RenameEntry& e : plan())
        out.append({e.old_name, e.new_name});
    return out;
}

QList<RenamePair> BatchRenameProcessor::execute() const
{
    QList<RenamePair> out;
    for (const RenameEntry& e : plan()) {
        if (e.executable())
            out.append({e.old_path, e.new_path});
    }
    return out;
}

} // namespace file_tools
