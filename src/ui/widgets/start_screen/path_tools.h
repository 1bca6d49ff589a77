#pragma once

#include <QString>
#include <QStringList>

namespace start_screen {

// Platform case normalisation of an absolute, cleaned path: letter case is
// ignored and separators are unified on Windows; unchanged elsewhere.
QString normalised_key(const QString& path);

// Each file once, at its first place; paths naming one file (absolute form,
// platform case normalisation) count as the same.
QStringList dedupe_paths(const QStringList& paths);

// For display: the home folder becomes "~"; a result longer than `max_len`
// becomes ".../<parent>/<file>", even when that is still longer.
QString shorten_path(const QString& path, int max_len = 38);

// `path` inside the home folder shown with "~", else whole.
QString home_relative(const QString& path);

} // namespace start_screen
