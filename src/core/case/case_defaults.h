#pragma once

#include <QVariantMap>

class DatabaseManager;

// The settings a new case starts from, kept in the global preferences. What a
// case records about itself lives in its own project metadata.
struct CaseDefaults
{
    bool auto_sort = true;
    bool copy_linked = true;
    bool ocr = false;
    bool future_autocopy = false;

    QVariantMap as_dict() const;
    bool operator==(const CaseDefaults&) const = default;
};

namespace case_defaults {

inline constexpr const char* KEY_AUTO_SORT = "case_default_auto_sort";
inline constexpr const char* KEY_COPY_LINKED = "case_default_copy_linked";
inline constexpr const char* KEY_OCR = "case_default_ocr";
inline constexpr const char* KEY_FUTURE_AUTOCOPY = "case_default_future_autocopy";

// Never throws: any failure, or no `db`, gives the shipped defaults.
CaseDefaults load(DatabaseManager* db);
// Writes all four keys ("1" or ""); false when one could not be written
// (keys written before it stay written) or there is no `db`.
bool save(const CaseDefaults& defaults, DatabaseManager* db);

} // namespace case_defaults
