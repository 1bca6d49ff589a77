#pragma once

#include <QByteArray>
#include <QString>

// Whether a file is read as a PDF at all: one rule for every reader of the
// program (the viewer, the case's page count, the structure reader), so no
// file opens in one and counts as no document in another. A PDF's header may
// follow a little junk (a mail gateway's bytes, a byte-order mark, blank
// lines); viewers and tools look for it in the first kilobyte and read the
// file from there, and so do we.
namespace pdf_header {

inline constexpr char HEADER[] = "%PDF-";
// The header may begin at any offset from 0 to this one.
inline constexpr int MAX_OFFSET = 1024;
// Enough of the file's head to find it.
inline constexpr int HEAD_BYTES = MAX_OFFSET + int(sizeof(HEADER)) - 1;

// Where the header begins in `head` (the file's first bytes), or -1.
int offset_in(const QByteArray& head);

// Whether the file at `path` can be read and holds the header in its first
// kilobyte.
bool file_has_header(const QString& path);

} // namespace pdf_header
