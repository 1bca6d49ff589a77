#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

// The first stage of a case export: from a snapshot of the case and the
// user's choices, every destination, rename, exclusion and refusal, with
// nothing written. The export page draws the plan; the runner executes it
// and decides nothing, so what reaches the disk is what the user approved.
namespace case_export {

// One folder of the export tree. The value is a stable key (preference keys,
// the manifest's kind column), never shown to the user.
enum class ExportClass {
    DEPOSITIONS,
    EXHIBITS,
    IMAGES,
    VIDEOS,
    TRANSCRIPTS,
    SCRAP,
    DESIGNATIONS,
    REPORTS,
    SLIDES,
    MANIFEST
};

inline size_t qHash(ExportClass cls, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(cls), seed); }

QString to_string(ExportClass cls);
std::optional<ExportClass> export_class_from_string(const QString& value);

// Every class in declaration order.
const QList<ExportClass>& all_export_classes();
// Files already on disk, with sizes.
const QList<ExportClass>& COPIED_CLASSES();
// Files made while the export runs: counts, never sizes.
const QList<ExportClass>& RENDERED_CLASSES();
// The shipped folder name of each class ("" for the manifest: the root).
const QMap<ExportClass, QString>& DEFAULT_FOLDERS();
// Every class but scrap and slides.
const QSet<ExportClass>& DEFAULT_ENABLED();

// Whether a copied entry's bytes can be copied. Pending (an import still
// copying it in) and missing (gone) are always reported apart. Skipped: a
// symbolic link (or, inside the case folder, one on the way to it) or not a
// regular file, so not the case's to hand over.
enum class EntryState { LANDED, PENDING, MISSING, SKIPPED };
QString to_string(EntryState state);

// One deposition of the case, not one video.
struct DepositionRow
{
    QString source_id;
    QString display_name;
    QString witness_name;
    // Absolute; empty when absent.
    QString video_path;
    QString transcript_path;
    QString sbf_path;

    // The witness, else the display name, else the source id: names the
    // deposition's folder.
    QString witness_display_name() const;
};

// One case file outside any deposition.
struct DocumentRow
{
    QString path; // absolute
    ExportClass cls = ExportClass::EXHIBITS;
    QString exhibit_id;
    bool pending = false;
};

// All that the planner uses, gathered in one read of the case.
struct CaseSnapshot
{
    QString case_dir;
    QString case_name;
    QList<DepositionRow> depositions;
    QList<DocumentRow> documents;
    int designation_count = 0;
    QStringList report_kinds;
    int slide_count = 0;
};

struct CopiedEntry
{
    QString source; // absolute
    QString dest; // export-relative, "/"-separated
    ExportClass cls = ExportClass::EXHIBITS;
    qint64 size = 0;
    bool linked = false; // the source lies outside the case folder
    EntryState state = EntryState::LANDED;
    QString exhibit_id;
    QString skip_reason; // the manifest's words for a skipped entry

    bool exportable() const { return state == EntryState::LANDED; }
};

// A file generated at export time; `count` is how many items it stands for.
struct RenderedEntry
{
    QString dest;
    ExportClass cls = ExportClass::MANIFEST;
    int count = 0;
};

// A class left out, with how much it holds, so an empty class reads apart
// from eleven files about to be left behind.
struct Skipped
{
    QString what;
    QString reason;
    int count = 0;
};

inline constexpr const char* SKIP_NOT_SELECTED = "not selected";

struct ExportOptions
{
    QString destination_root;
    QMap<ExportClass, QString> folders = DEFAULT_FOLDERS();
    QSet<ExportClass> enabled = DEFAULT_ENABLED();
    QStringList designation_formats = {QStringLiteral("csv"), QStringLiteral("qhdesig")};
    QStringList report_kinds = {QStringLiteral("court"), QStringLiteral("objection"), QStringLiteral("list"),
                                QStringLiteral("excerpt")};

    // The folder name as typed, else the default name.
    QString typed_folder(ExportClass cls) const;
    // The sanitised folder name, or empty when the class stays out (not
    // ticked, or a blank name).
    QString folder_for(ExportClass cls) const;
    bool includes(ExportClass cls) const;
};

// Refusal reason codes; the English text goes into ExportPlan::refusal.
inline constexpr const char* FAIL_NO_DESTINATION = "no_destination";
inline constexpr const char* FAIL_DEST_NOT_ABSOLUTE = "dest_not_absolute";
inline constexpr const char* FAIL_DEST_INSIDE_CASE = "dest_inside_case";
inline constexpr const char* FAIL_CASE_INSIDE_DEST = "case_inside_dest";
inline constexpr const char* FAIL_BAD_FOLDER_NAME = "bad_folder_name";

// The files the export writes at its root.
inline constexpr const char* MANIFEST_CSV = "MANIFEST.csv";
inline constexpr const char* MANIFEST_HTML = "index.html";
inline constexpr const char* INCOMPLETE_MARKER = "EXPORT-INCOMPLETE.txt";

struct ExportPlan
{
    QString root; // absolute; empty only when no destination was chosen
    QString case_dir; // the only folder sources are read from
    QList<CopiedEntry> copied;
    QList<RenderedEntry> rendered;
    QList<Skipped> skipped;
    QString refusal;
    QString refusal_reason;
    QString superseded; // the first-choice root when the plan stepped around it

    bool ok() const { return refusal.isEmpty(); }
    // Landed entries only: pending and missing ones move no bytes.
    qint64 total_bytes() const;
    int file_count() const;
    QList<CopiedEntry> entries_for(ExportClass cls) const;
    int counts_by_state(EntryState state) const;
    QList<CopiedEntry> entries_in(EntryState state) const;
    QList<CopiedEntry> pending() const;
    QList<CopiedEntry> missing() const;
    QList<CopiedEntry> skipped_files() const;
};

// Never fails because of an unreadable file; reads sizes and tests whether
// candidate roots hold something, and writes nothing.
ExportPlan plan_export(const CaseSnapshot& snapshot, const ExportOptions& options);

// Exists and is not an empty folder. A link, a file, or a folder that cannot
// be listed counts as content: an export never writes through or into one.
bool path_has_content(const QString& path);

// The nearest existing folder at or above the plan's root.
QString destination_volume(const ExportPlan& plan);

// Free bytes of the volume holding a folder; absent when it cannot be read.
using FreeBytes = std::function<std::optional<qint64>(const QString& folder)>;
std::optional<qint64> volume_free_bytes(const QString& folder);

// Whether the landed bytes plus `headroom` fit on the destination's volume;
// true when its free space cannot be read.
bool fits_on_disk(const ExportPlan& plan, qint64 headroom = 0, const FreeBytes& free_bytes = volume_free_bytes);

} // namespace case_export
