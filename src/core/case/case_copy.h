#pragma once

#include <QString>

#include <functional>

// Save As of a whole case: a new folder named by the chosen name's safe stem
// gets the project file's consistent copy (the caller makes it, on the
// connection's thread) and the case's bucket folders, copied file by file
// under part names and moved into place without replacing. Nothing is ever
// overwritten; a failure removes the new folder again.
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

// The bucket folders of `source_case_dir` into `dest_case_dir` (which exists),
// reporting (files done, files in all). Runs on any thread; touches no
// database. False with an English reason on the first failure.
bool copy_buckets(const QString& source_case_dir, const QString& dest_case_dir,
                  const std::function<void(int, int)>& progress, QString* reason = nullptr);

} // namespace case_copy
