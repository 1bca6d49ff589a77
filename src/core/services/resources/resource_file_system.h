#pragma once

#include "core/engines/resources/case_index.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Stateless path operations of the resource manager.
namespace resource_file_system {

// The absolute path of `relative` joined to `base` when it resolves (links
// followed, as far as the path exists) to `base` itself or below it; none
// otherwise. An absolute `relative` replaces the base in the join.
std::optional<QString> get_safe_path(const QString& base, const QString& relative);

// The user's Desktop: USERPROFILE\Desktop on Windows, ~/Desktop elsewhere.
// Not checked. A locator replaces the platform's answer (empty: restore).
QString get_desktop_path();
using DesktopLocator = std::function<QString()>;
void set_desktop_locator(DesktopLocator locator);

// By extension only; a "#page=N" suffix is ignored, the file is not opened.
bool is_pdf(const QString& path);

// The entries of a folder's immediate children (case_index's order); an
// unreadable or vanished folder gives none. Links are followed for the
// folder flag; nothing is opened.
QList<case_index::FileEntry> entries_for_dir(const QString& folder);

} // namespace resource_file_system
