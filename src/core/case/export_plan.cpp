/*
 * Turns a case snapshot and the chosen options into an ExportPlan, looking at the disk but
 * changing nothing on it. plan_export settles the root first and leaves through refused when a
 * check fails; then generated files claim their names, then deposition files, then loose
 * documents. The three passes share one NameClaims, so their order decides which file keeps a
 * plain name and which gets a number. CLASS_ROWS feeds the class lists, the defaults and the
 * string keys, while ExportOptions settles per class whether it goes out and under which folder.
 * The volume functions at the end work on a finished plan.
 */
#include "core/case/export_plan.h"

#include "core/case/case_layout.h"
#include "core/case/case_source.h"
#include "core/engines/intake/collision_name.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <filesystem>
#include <system_error>

namespace case_export {

namespace {

// Rows stand in the enum's order because all_export_classes takes its order from them. A new class
// needs a row here, or the lists, the defaults and the lookup by key all miss it.
struct ClassRow
{
    ExportClass cls;
    const char* value;
    const char* folder;
    bool copied;
    bool enabled;
};

// The one table of classes: value, shipped folder, kind, ticked by default.
constexpr ClassRow CLASS_ROWS[] = {
    {ExportClass::DEPOSITIONS, "depositions", "Depositions", true, true},
    {ExportClass::EXHIBITS, "exhibits", "Exhibits", true, true},
    {ExportClass::IMAGES, "images", "Images", true, true},
    {ExportClass::VIDEOS, "videos", "Videos", true, true},
    {ExportClass::TRANSCRIPTS, "transcripts", "Transcripts", true, true},
    {ExportClass::SCRAP, "scrap", "Scrap", true, false},
    {ExportClass::DESIGNATIONS, "designations", "Designations", false, true},
    {ExportClass::REPORTS, "reports", "Reports", false, true},
    {ExportClass::SLIDES, "slides", "Slides", false, false},
    {ExportClass::MANIFEST, "manifest", "", false, true},
};

// A class without a row gets the first one, so callers can use the reference without a check.
const ClassRow& row_of(ExportClass cls)
{
    for (const ClassRow& row : CLASS_ROWS) {
        if (row.cls == cls)
            return row;
    }
    return CLASS_ROWS[0];
}

// Paths compared the way the platform compares them; links not resolved.
QString path_key(const QString& path)
{
    // Makes the path absolute and removes "." and ".." by text alone, so /a/b/../c and /a/c give
    // one key, and the file need not exist.
    QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    // Without this, C:/Cases and c:/cases would count as two folders on Windows, and one file
    // could be planned as two sources.
    key = key.toLower();
#endif
    return key;
}

bool at_or_below(const QString& path, const QString& folder)
{
    const QString p = path_key(path);
    const QString f = path_key(folder);
    if (p == f)
        return true;
    // The added separator keeps siblings apart: /cases/Smith2 starts with /cases/Smith but not
    // with /cases/Smith/. A drive or file system root already ends in one and must not get a
    // second.
    return p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

// Lexically, or once links are resolved: a link to the case is still the case.
bool inside(const QString& path, const QString& folder)
{
    return at_or_below(path, folder) || case_layout::is_inside_case(path, folder);
}

// Blank parts vanish, so an empty folder with "index.html" gives "index.html" rather than
// "/index.html", and the result stays relative to the export root.
QString join_relative(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

constexpr int MAX_ROOT_NUMBER = 9999;

// Claims owned by the export itself rather than by a source file.
const QString GENERATED_CLAIM = QStringLiteral("\x01generated");
// Both markers begin with a control character, while the source keys come from path_key as
// absolute paths, so a marker is never mistaken for a real file.
const QString FOLDER_CLAIM = QStringLiteral("\x01folder");

// Destinations claimed per export-relative folder, letter case ignored, so
// that no two entries ever share a name even on a case-blind volume.
class NameClaims
{
public:
    // The name the entry gets, or absent when the same source already
    // claimed this destination (a duplicate to drop). A folder claim finds
    // the folder it made before, numbered or not, and shares it.
    std::optional<QString> claim(const QString& folder, const QString& name, const QString& source_key)
    {
        // The first claim in a folder creates its table here. Names compete only within one
        // folder, so a file claimed in two different folders goes out in both.
        QHash<QString, QString>& table = m_tables[folder.toLower()];
        QString candidate = name;
        // The first pass tests the plain name. If another source holds it, collision_name(name, 2)
        // becomes the candidate and is tested on the next pass, where n is 3, and so on until a
        // name is free.
        for (int n = 2;; ++n) {
            const auto taken = table.constFind(candidate.toLower());
            if (taken == table.constEnd())
                break;
            if (source_key == FOLDER_CLAIM && *taken == FOLDER_CLAIM)
                return candidate;
            if (n == 2 && *taken == source_key)
                return std::nullopt;
            candidate = intake::collision_name(name, n);
        }
        // Only the key is lowered; the returned name keeps its letter case. With Photo.jpg
        // claimed, photo.JPG from another source therefore meets a taken name and is numbered.
        table.insert(candidate.toLower(), source_key);
        return candidate;
    }

private:
    QHash<QString, QHash<QString, QString>> m_tables;
};

// A source's state and size; a pending row's file that is not there yet
// reads as pending.
struct SourceFacts
{
    EntryState state = EntryState::MISSING;
    qint64 size = 0;
    QString skip_reason;
};

// The pending flag matters only when nothing is found: a pending row whose file has already
// arrived is landed like any other. A regular file that cannot be read is also landed here, so the
// plan still lists it for copying.
SourceFacts read_source(const QString& case_dir, const QString& path, bool pending = false)
{
    const case_source::Look look = case_source::look(case_dir, path);
    switch (look.verdict) {
    case case_source::Verdict::Regular:
    case case_source::Verdict::Unreadable:
        return {EntryState::LANDED, look.size, {}};
    case case_source::Verdict::Missing:
        return {pending ? EntryState::PENDING : EntryState::MISSING, 0, {}};
    case case_source::Verdict::Link:
    case case_source::Verdict::NotRegular:
        break;
    }
    return {EntryState::SKIPPED, 0, case_source::skip_reason(look.verdict)};
}

QString file_name_of(const QString& path) { return QFileInfo(path).fileName(); }

// Takes the plan by value and empties its three lists, so a refused plan offers nothing to
// execute. The fields set before the refusal, such as the root, survive for display. The text must
// not be empty, since ok() tests only that.
ExportPlan refused(ExportPlan plan, const char* reason, const QString& text)
{
    plan.refusal_reason = QString::fromLatin1(reason);
    plan.refusal = text;
    plan.copied.clear();
    plan.rendered.clear();
    plan.skipped.clear();
    return plan;
}

// A typed folder name may not hold a path separator, and a class folder may
// not take the name of a file the export writes at its root.
bool folder_names_are_plain(const ExportOptions& options)
{
    const QStringList root_files = {QString::fromLatin1(MANIFEST_CSV), QString::fromLatin1(MANIFEST_HTML),
                                    QString::fromLatin1(INCOMPLETE_MARKER)};
    for (const ExportClass cls : all_export_classes()) {
        // The manifest has no folder of its own, and the name of a class that is not ticked is
        // never used, so a bad one there does not block the export.
        if (cls == ExportClass::MANIFEST || !options.enabled.contains(cls))
            continue;
        // The separator test needs the text as typed; the comparison with the root files needs the
        // sanitised name, because that is the one that reaches the disk.
        const QString typed = options.typed_folder(cls);
        if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')))
            return false;
        const QString folder = options.folder_for(cls);
        if (!folder.isEmpty() && root_files.contains(folder, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QList<RenderedEntry> plan_rendered(const CaseSnapshot& snapshot, const ExportOptions& options)
{
    QList<RenderedEntry> out;
    if (options.includes(ExportClass::DESIGNATIONS) && snapshot.designation_count > 0) {
        const QString folder = options.folder_for(ExportClass::DESIGNATIONS);
        // Each format gets its own file, and each entry carries the full designation count. With
        // 12 designations and two formats the plan holds two entries of 12, not a total of 24
        // items.
        for (const QString& format : options.designation_formats)
            out.append({join_relative({folder, QStringLiteral("designations.") + format}), ExportClass::DESIGNATIONS,
                        snapshot.designation_count});
    }
    if (options.includes(ExportClass::REPORTS)) {
        const QString folder = options.folder_for(ExportClass::REPORTS);
        // A kind goes out only if it is both asked for and present in the snapshot; a requested
        // kind the case does not have is passed over silently.
        for (const QString& kind : options.report_kinds) {
            if (snapshot.report_kinds.contains(kind))
                out.append({join_relative({folder, kind + QStringLiteral(".html")}), ExportClass::REPORTS, 1});
        }
    }
    if (options.includes(ExportClass::SLIDES) && snapshot.slide_count > 0)
        out.append({join_relative({options.folder_for(ExportClass::SLIDES), QStringLiteral("slides.pdf")}),
                    ExportClass::SLIDES, snapshot.slide_count});
    if (options.includes(ExportClass::MANIFEST)) {
        out.append({QString::fromLatin1(MANIFEST_HTML), ExportClass::MANIFEST, 1});
        out.append({QString::fromLatin1(MANIFEST_CSV), ExportClass::MANIFEST, 1});
    }
    return out;
}

} // namespace

QString to_string(ExportClass cls) { return QString::fromLatin1(row_of(cls).value); }

// The match is exact, letter case included, so "Exhibits" is not found while "exhibits" is.
// Unknown text gives no value instead of a fallback class.
std::optional<ExportClass> export_class_from_string(const QString& value)
{
    for (const ClassRow& row : CLASS_ROWS) {
        if (value == QLatin1String(row.value))
            return row.cls;
    }
    return std::nullopt;
}

const QList<ExportClass>& all_export_classes()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The other lists and default maps below work the same way.
    static const QList<ExportClass> classes = [] {
        QList<ExportClass> out;
        for (const ClassRow& row : CLASS_ROWS)
            out << row.cls;
        return out;
    }();
    return classes;
}

const QList<ExportClass>& COPIED_CLASSES()
{
    static const QList<ExportClass> classes = [] {
        QList<ExportClass> out;
        for (const ClassRow& row : CLASS_ROWS) {
            if (row.copied)
                out << row.cls;
        }
        return out;
    }();
    return classes;
}

const QList<ExportClass>& RENDERED_CLASSES()
{
    static const QList<ExportClass> classes = [] {
        QList<ExportClass> out;
        for (const ClassRow& row : CLASS_ROWS) {
            if (!row.copied)
                out << row.cls;
        }
        return out;
    }();
    return classes;
}

const QMap<ExportClass, QString>& DEFAULT_FOLDERS()
{
    static const QMap<ExportClass, QString> folders = [] {
        QMap<ExportClass, QString> out;
        for (const ClassRow& row : CLASS_ROWS)
            out.insert(row.cls, QString::fromLatin1(row.folder));
        return out;
    }();
    return folders;
}

const QSet<ExportClass>& DEFAULT_ENABLED()
{
    static const QSet<ExportClass> enabled = [] {
        QSet<ExportClass> out;
        for (const ClassRow& row : CLASS_ROWS) {
            if (row.enabled)
                out.insert(row.cls);
        }
        return out;
    }();
    return enabled;
}

QString to_string(EntryState state)
{
    switch (state) {
    case EntryState::LANDED:
        return QStringLiteral("landed");
    case EntryState::PENDING:
        return QStringLiteral("pending");
    case EntryState::MISSING:
        return QStringLiteral("missing");
    case EntryState::SKIPPED:
        return QStringLiteral("skipped");
    }
    return QString();
}

QString DepositionRow::witness_display_name() const
{
    if (!witness_name.isEmpty())
        return witness_name;
    if (!display_name.isEmpty())
        return display_name;
    return source_id;
}

// A blank name stored for a class is returned as it is, not replaced by the default; folder_for
// then reads it as leaving the class out.
QString ExportOptions::typed_folder(ExportClass cls) const
{
    const auto it = folders.constFind(cls);
    return it != folders.constEnd() ? *it : DEFAULT_FOLDERS().value(cls);
}

QString ExportOptions::folder_for(ExportClass cls) const
{
    if (!enabled.contains(cls))
        return QString();
    const QString typed = typed_folder(cls);
    // Tested before sanitising, so that a blank name means "stay out" whatever safe_case_name
    // would make of it.
    if (typed.trimmed().isEmpty())
        return QString();
    return case_layout::safe_case_name(typed);
}

bool ExportOptions::includes(ExportClass cls) const
{
    // The manifest's folder is blank because it lives at the root, so folder_for would report it
    // as left out; only the tick counts.
    if (cls == ExportClass::MANIFEST)
        return enabled.contains(cls);
    return !folder_for(cls).isEmpty();
}

// Rendered files are not in this sum, as their sizes are unknown until they are made; the headroom
// of fits_on_disk is the place to allow for them.
qint64 ExportPlan::total_bytes() const
{
    qint64 total = 0;
    for (const CopiedEntry& entry : copied) {
        if (entry.exportable())
            total += entry.size;
    }
    return total;
}

int ExportPlan::file_count() const { return counts_by_state(EntryState::LANDED); }

QList<CopiedEntry> ExportPlan::entries_for(ExportClass cls) const
{
    QList<CopiedEntry> out;
    for (const CopiedEntry& entry : copied) {
        if (entry.cls == cls)
            out << entry;
    }
    return out;
}

int ExportPlan::counts_by_state(EntryState state) const
{
    int count = 0;
    for (const CopiedEntry& entry : copied) {
        if (entry.state == state)
            ++count;
    }
    return count;
}

QList<CopiedEntry> ExportPlan::entries_in(EntryState state) const
{
    QList<CopiedEntry> out;
    for (const CopiedEntry& entry : copied) {
        if (entry.state == state)
            out << entry;
    }
    return out;
}

QList<CopiedEntry> ExportPlan::pending() const { return entries_in(EntryState::PENDING); }

QList<CopiedEntry> ExportPlan::missing() const { return entries_in(EntryState::MISSING); }

QList<CopiedEntry> ExportPlan::skipped_files() const { return entries_in(EntryState::SKIPPED); }

ExportPlan plan_export(const CaseSnapshot& snapshot, const ExportOptions& options)
{
    ExportPlan plan;
    plan.case_dir = snapshot.case_dir;
    const QString destination = options.destination_root.trimmed();
    if (destination.isEmpty())
        return refused(plan, FAIL_NO_DESTINATION, QStringLiteral("no destination chosen"));
    // A relative folder would land wherever the program happened to start.
    if (QDir::isRelativePath(destination))
        return refused(plan, FAIL_DEST_NOT_ABSOLUTE, QStringLiteral("the destination is not a full folder path"));

    const QString intended = QDir::cleanPath(
        QDir(destination).filePath(case_layout::safe_case_name(snapshot.case_name)));
    // If Smith and Smith (2) both hold something, n = 2 moves the root to Smith (2), n = 3 moves
    // it to Smith (3), and the loop stops there once that one is absent or empty.
    plan.root = intended;
    // Bounded: past that many earlier exports the runner refuses a root in use.
    for (int n = 2; n <= MAX_ROOT_NUMBER && path_has_content(plan.root); ++n)
        plan.root = QStringLiteral("%1 (%2)").arg(intended).arg(n);
    if (plan.root != intended)
        plan.superseded = intended;

    // Both directions are tested on the final root, after numbering. A case folder that was itself
    // the first choice and holds files has been stepped around by then, and the numbered root
    // beside it is acceptable. Without a case folder there is nothing to compare.
    if (!snapshot.case_dir.isEmpty()) {
        if (inside(plan.root, snapshot.case_dir))
            return refused(plan, FAIL_DEST_INSIDE_CASE,
                           QStringLiteral("the destination is inside the case being exported; choose a folder "
                                          "outside it"));
        if (inside(snapshot.case_dir, plan.root))
            return refused(plan, FAIL_CASE_INSIDE_DEST,
                           QStringLiteral("the case being exported is inside the destination; choose a different "
                                          "folder"));
    }
    if (!folder_names_are_plain(options))
        return refused(plan, FAIL_BAD_FOLDER_NAME,
                       QStringLiteral("a folder name holds a path separator or names a file of the export; type a "
                                      "plain name"));

    const case_layout::InsideCase in_case(snapshot.case_dir);
    NameClaims claims;
    // Generated files keep their fixed names (the renderer reads the kind
    // from them), so they claim first and a like-named copied file in a
    // shared folder is the one that gets a number.
    plan.rendered = plan_rendered(snapshot, options);
    for (const RenderedEntry& entry : std::as_const(plan.rendered)) {
        // Splits at the last separator: "Reports/court.html" claims "court.html" in "Reports", and
        // "index.html" claims its name in the empty folder, the root.
        const QString folder = entry.dest.section(QLatin1Char('/'), 0, -2);
        claims.claim(folder, entry.dest.section(QLatin1Char('/'), -1), GENERATED_CLAIM);
    }

    const QString depo_folder = options.folder_for(ExportClass::DEPOSITIONS);
    // The count reported here is of depositions, not of their files.
    if (depo_folder.isEmpty()) {
        if (!snapshot.depositions.isEmpty())
            plan.skipped.append({to_string(ExportClass::DEPOSITIONS), QString::fromLatin1(SKIP_NOT_SELECTED),
                                 int(snapshot.depositions.size())});
    } else {
        // A file goes out once, in the first deposition that names it.
        QSet<QString> planned;
        for (const DepositionRow& depo : snapshot.depositions) {
            // Witnesses of one name share a folder; a file already holding
            // the name pushes the folder to a numbered one.
            const QString witness = case_layout::safe_case_name(depo.witness_display_name());
            const QString folder = join_relative(
                {depo_folder, claims.claim(depo_folder, witness, FOLDER_CLAIM).value_or(witness)});
            for (const QString& path : {depo.video_path, depo.transcript_path, depo.sbf_path}) {
                if (path.isEmpty() || planned.contains(path_key(path)))
                    continue;
                // Marked whatever state the file is in, so a transcript shared by two depositions
                // is listed once even when it is missing.
                planned.insert(path_key(path));
                const SourceFacts facts = read_source(snapshot.case_dir, path);
                const std::optional<QString> name = claims.claim(folder, file_name_of(path), path_key(path));
                if (!name)
                    continue;
                CopiedEntry entry;
                entry.source = path;
                entry.dest = join_relative({folder, *name});
                entry.cls = ExportClass::DEPOSITIONS;
                entry.size = facts.size;
                // Outside files are still planned; the flag only records that the source is not in
                // the case folder.
                entry.linked = !in_case.contains(path);
                entry.state = facts.state;
                entry.skip_reason = facts.skip_reason;
                plan.copied << entry;
            }
        }
    }

    QMap<QString, int> left_out; // by class value, so reported in order of values
    for (const DocumentRow& row : snapshot.documents) {
        const QString folder = options.folder_for(row.cls);
        if (folder.isEmpty()) {
            // Rows of a class that stays out are counted without looking at the disk, so missing
            // files are in the number too.
            ++left_out[to_string(row.cls)];
            continue;
        }
        const SourceFacts facts = read_source(snapshot.case_dir, row.path, row.pending);
        // A missing or skipped file claims a name as well and stays in the plan with its state, so
        // the user sees it and later files are numbered around it.
        const std::optional<QString> name = claims.claim(folder, file_name_of(row.path), path_key(row.path));
        if (!name)
            continue;
        CopiedEntry entry;
        entry.source = row.path;
        entry.dest = join_relative({folder, *name});
        entry.cls = row.cls;
        entry.size = facts.size;
        entry.linked = !in_case.contains(row.path);
        entry.exhibit_id = row.exhibit_id;
        entry.state = facts.state;
        entry.skip_reason = facts.skip_reason;
        plan.copied << entry;
    }
    for (auto it = left_out.constBegin(); it != left_out.constEnd(); ++it)
        plan.skipped.append({it.key(), QString::fromLatin1(SKIP_NOT_SELECTED), it.value()});
    return plan;
}

bool path_has_content(const QString& path)
{
    std::error_code ec;
    // Handing over UTF-16 keeps names outside ASCII intact on Windows, where a narrow string would
    // be read in the current code page.
    const std::filesystem::path fs_path(path.toStdU16String());
    // Does not follow links, so a link whose target is gone still counts as something in the way.
    const std::filesystem::file_status status = std::filesystem::symlink_status(fs_path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        // Under a file nothing can exist; a folder we may not look into might hold anything.
        return ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
    }
    if (status.type() != std::filesystem::file_type::directory)
        return true;
    // Only the first entry is looked up, so a folder with many files costs no more than one with a
    // single file.
    std::filesystem::directory_iterator it(fs_path, ec);
    if (ec)
        return true;
    return it != std::filesystem::directory_iterator();
}

QString destination_volume(const ExportPlan& plan)
{
    QString at = QDir::cleanPath(QFileInfo(plan.root).absoluteFilePath());
    // The root usually does not exist yet, so the walk climbs: for /mnt/disk/Smith with only
    // /mnt/disk present it returns /mnt/disk. It ends at the top, where a path is its own parent,
    // even if that does not exist.
    while (!QFileInfo(at).isDir()) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    return at;
}

std::optional<qint64> volume_free_bytes(const QString& folder)
{
    const QStorageInfo volume(folder);
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    // This is the space the current user may fill, which can be less than all free space; a
    // negative number means it is not known.
    const qint64 available = volume.bytesAvailable();
    if (available < 0)
        return std::nullopt;
    return available;
}

bool fits_on_disk(const ExportPlan& plan, qint64 headroom, const FreeBytes& free_bytes)
{
    // An empty function counts as unknown space, just like a volume that cannot be read.
    const std::optional<qint64> free = free_bytes ? free_bytes(destination_volume(plan)) : std::nullopt;
    if (!free)
        return true;
    // An exact fit passes: 700 bytes landed plus 300 of headroom fit in 1000 free, but not in 999.
    return plan.total_bytes() + headroom <= *free;
}

} // namespace case_export
