#pragma once

#include <QString>

#include <optional>

// The durable key of a file: relative to the case folder with "/" when the
// file lies inside it, else the absolute path with "/"; lower-cased under
// Windows rules. `windows` defaults to the platform. Purely lexical.
QString catalog_key(const QString& absolute_path, const QString& project_dir,
                    std::optional<bool> windows = std::nullopt);

// A stored document reference: the case-relative path with "/" when the file
// lies inside the case folder, else the path unchanged (also without a folder).
QString document_reference(const QString& path, const QString& project_dir, std::optional<bool> windows = std::nullopt);

// The lexical path of `path` relative to `base`, or none (another root, or outside).
std::optional<QString> relative_inside(const QString& path, const QString& base, bool windows);
