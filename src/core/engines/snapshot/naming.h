#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Snapshot file names: the stem and the capture time, nothing about the case
// or the window, with a counter when the second's name is taken.
namespace qh::snapshot {

inline constexpr const char* SNAPSHOT_STEM = "Snapshot";
inline constexpr const char* EXTENSION = ".png";
// strftime form of the stamp: 2026-08-19_141233.
inline constexpr const char* TIMESTAMP_FORMAT = "%Y-%m-%d_%H%M%S";
inline constexpr int MAX_SUFFIX = 999;

using TakenTest = std::function<bool(const QString& name)>;

QString stamp(const QDateTime& when);
// A file name without a folder; never empty. With no `taken` the plain name
// is returned unchecked.
QString snapshot_filename(const QDateTime& when, const TakenTest& taken = {},
                          const QString& extension = QString::fromLatin1(EXTENSION));

} // namespace qh::snapshot
