#pragma once

#include "core/storage/part_file.h"

#include <QString>

#include <functional>

// Save As of a whole case: a new folder named by the chosen name's safe stem
// gets the project file's consistent copy (the caller makes it, on the
// connection's thread) and the case's bucket folders, copied file by file
// under part names and moved into place without replacing. The folder is
// filled under a hidden name and takes the chosen one only when whole, so a
// Save As cut short leaves no folder that opens as a case with evidence
// missing. Nothing is ever overwritten.
namespace case_copy {

enum class Refusal {
    None,
    NoCase, // no open case with a known project file
    OpenProject, // the chosen file is the open project
    InsideCase, // the new folder would lie inside the open case's folder
    Exists, // the new folder is already there
    Unwritable, // the chosen folder cannot take a new folder
};

struct Plan
{
    Refusal refusal = Refusal::None;
    QString folder; // the new case folder
    QString project; // the project file inside it
};

// Where a Save As of `open_project` to the file the user chose goes, or why
// it is refused. ".qhproj" is understood whether typed or not.
Plan plan(const QString& open_project, const QString& chosen);

// The copy in the making: a hidden folder beside the plan's folder, removed
// when dropped unfinished. Folders that Save As runs killed midway left
// beside it are removed first, so a retry finds the name free and nothing
// of the dead copy around it.
class Staging
{
public:
    // Throws StorageError.
    explicit Staging(const Plan& plan);

    // The hidden folder to fill, and where the project file's copy goes in it.
    const QString& folder() const { return m_part.path(); }
    QString project() const;
    // The folder takes the plan's name, synced; false with `reason` when it
    // cannot (the name was taken meanwhile).
    bool finish(QString* reason = nullptr);

private:
    Plan m_plan;
    part_file::PartFolder m_part;
};

// The bucket folders of `source_case_dir` into `dest_case_dir` (which exists),
// reporting (files done, files in all). Runs on any thread; touches no
// database. False with an English reason on the first failure.
bool copy_buckets(const QString& source_case_dir, const QString& dest_case_dir,
                  const std::function<void(int, int)>& progress, QString* reason = nullptr);

} // namespace case_copy
