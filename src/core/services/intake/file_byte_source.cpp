/*
 * Reads ranges of a file for the content comparison, opening it at the first size or read request.
 */
#include "core/services/intake/file_byte_source.h"

#include "core/engines/intake/content_match.h"
#include "core/services/intake/regular_file.h"

FileByteSource::FileByteSource(const QString& path) : m_file(path) {}

bool FileByteSource::open()
{
    // The first outcome is kept, so a file that failed to open is not tried again by this object.
    if (!m_tried) {
        m_tried = true;
        m_ok = intake::open_regular_file(m_file, m_file.fileName());
    }
    return m_ok;
}

std::optional<qint64> FileByteSource::size()
{
    if (!open())
        return std::nullopt;
    return m_file.size();
}

std::optional<QByteArray> FileByteSource::read(qint64 offset, qint64 length)
{
    if (!open() || !m_file.seek(offset))
        return std::nullopt;
    QByteArray out(length, Qt::Uninitialized);
    qint64 got = 0;
    while (got < length) {
        const qint64 n = m_file.read(out.data() + got, length - got);
        // An error or an early end of file voids the whole read: asking for 10 bytes where 6
        // remain gives nothing, never a short array.
        if (n <= 0)
            return std::nullopt;
        got += n;
    }
    return out;
}

bool FileByteSource::files_match(const QString& a, const QString& b)
{
    FileByteSource left(a);
    FileByteSource right(b);
    return intake::contents_match(left, right);
}
