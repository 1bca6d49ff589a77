#pragma once

#include <QString>

class QFile;

// Writing a file under a hidden part name beside its destination and moving it
// into place only when complete, so no file under a real name is ever partial.
// Shared by intake and exhibit import. Failures throw StorageError("io") with
// the system's text.
namespace part_file {

inline constexpr const char* SUFFIX = ".part";

// Creates ".<name>.<8 hex>.part" next to `dest` exclusively and opens `out` on
// it, unbuffered. The part stays locked while `out` is open, so a sweep can
// tell a live copy from one whose writer died.
QString create(const QString& dest, QFile& out);
// All of `in` from its current position to `out`.
void copy_bytes(QFile& in, QFile& out);
// The part's data on the disk before its rename makes it visible.
void sync(QFile& out);
// Moves `part` onto `dest` unless that name exists; false when the name is
// taken (nothing moved).
bool rename_no_replace(const QString& part, const QString& dest);

// Whether `file_name` has the shape of a part name written by create().
bool is_part_name(const QString& file_name);
// Removes, in `folder` only, the part files whose writer is gone. Returns the
// number removed.
int remove_stale(const QString& folder);

} // namespace part_file
