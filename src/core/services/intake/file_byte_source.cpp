#include "core/services/intake/file_byte_source.h"

#include "core/engines/intake/content_match.h"
#include "core/services/intake/regular_file.h"

FileByteSource::FileByteSource(const QString& path) : _file(path) {}

bool FileByteSource::_open()
{
    if (!_tried) {
        _tried = true;
        _ok = intake::open_regular_file(_file, _file.fileName());
    }
    return _ok;
}

std::optional<qint64> FileByteSource::size()
{
    if (!_open())
        return std::nullopt;
    return _file.size();
}

std::optional<QByteArray> FileByteSource::read(qint64 offset, qint64 length)
{
    if (!_open() || !_file.seek(offset))
        return std::nullopt;
    QByteArray out(length, Qt::Uninitialized);
    qint64 got = 0;
    while (got < length) {
        const qint64 n = _file.read(out.data() + got, length - got);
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
