#pragma once

#include "core/case/export_plan.h"

#include <QString>

#include <functional>
#include <stdexcept>

class SqliteConnection;

// Reads a case without opening it: opening runs the schema set-up and the
// migrations, which would write to a case the user only wants to export
// (an archived case, a read-only share, another user's case) and close the
// open one. The project file and its journal companions are copied to a
// private temporary folder and the copy is opened read-only, on every read.
namespace case_reader {

inline constexpr const char* FAIL_NOT_FOUND = "not_found";
inline constexpr const char* FAIL_NOT_A_PROJECT = "not_a_project";
inline constexpr const char* FAIL_UNREADABLE = "unreadable";

// The private copies live in temporary folders named with this prefix.
inline constexpr const char* TEMP_PREFIX = "qh-export-read-";

// A case that cannot be read. `reason` is one of the codes above; `detail`
// is a redacted diagnostic, possibly empty; what() is the detail, or the
// reason when there is none.
class CaseReadError : public std::runtime_error
{
public:
    CaseReadError(const QString& reason, const QString& detail = {});

    const QString& reason() const { return m_reason; }
    const QString& detail() const { return m_detail; }

private:
    QString m_reason;
    QString m_detail;
};

// Runs `body` with a read-only connection to a private copy of the project
// file, on the calling thread; the copy goes when it returns or throws. A
// CaseReadError from `body` passes through; an SQLite or file-system error
// becomes "unreadable". Throws CaseReadError.
void open_readonly(const QString& project_file, const std::function<void(const SqliteConnection& db)>& body);

// Everything the planner needs, in one read. Writes nothing to the case
// folder. Throws CaseReadError.
case_export::CaseSnapshot read_snapshot(const QString& project_file);

} // namespace case_reader
