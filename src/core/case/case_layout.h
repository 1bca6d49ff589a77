#pragma once

#include "core/storage/case_bucket.h"

#include <QString>

// Where cases live and what shape a case folder has. Nothing else joins a
// bucket, cache or screenshot folder name by itself. Only ensure_case_tree and
// ensure_bucket create anything (folders); everything else computes or tests.
namespace case_layout {

inline constexpr const char* PROJECT_SUFFIX = ".qhproj";
inline constexpr const char* SCREENSHOTS_DIRNAME = "Screenshots";
inline constexpr const char* CACHE_DIRNAME = "Cache";

// ~/Documents/QuillHarbor
QString default_base_dir();
// The stored base folder when it exists, else the database's default, else
// default_base_dir. Never throws.
QString base_cases_dir();
// Letters and digits of any script, spaces, underscores, hyphens and dots;
// spaces and dots trimmed from both ends; "NewCase" when nothing is left.
QString safe_case_name(const QString& name);
// ~/.quillharbor/scratch, resolved once.
QString scratch_dir();
// Strictly below the scratch root; links are not resolved. Never throws.
bool is_scratch(const QString& path);

QString case_dir(const QString& case_name, const QString& base_dir = {});
QString qhproj_path(const QString& case_name, const QString& base_dir = {});
QString bucket_dir(const QString& case_folder, CaseBucket bucket);
QString screenshots_dir(const QString& case_folder);
QString maps_cache_dir(const QString& case_folder);
QString case_cache_dir(const QString& case_folder);
QString case_name_from_qhproj(const QString& project_path);

// The case folder itself or below it, symbolic links resolved. Never throws.
bool is_inside_case(const QString& path, const QString& case_folder);
// The same test for many paths against one case folder, resolved once.
class InsideCase
{
public:
    explicit InsideCase(const QString& case_folder);
    bool contains(const QString& path) const;

private:
    QString m_root;
};

// Create folders; a file-system failure throws StorageError("io").
QString ensure_case_tree(const QString& case_folder);
QString ensure_bucket(const QString& case_folder, CaseBucket bucket);

// Persisted form: relative with "/" inside the case, unchanged otherwise.
QString as_document_ref(const QString& path, const QString& case_folder = {});
QString from_document_ref(const QString& ref, const QString& case_folder = {});

} // namespace case_layout
