#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace intake {

// Random access to one file's bytes, supplied by the caller (a file on disk,
// or bytes in memory in tests). Absent means the read failed.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::optional<qint64> size() = 0;
    // Exactly `length` bytes from `offset`, or absent.
    virtual std::optional<QByteArray> read(qint64 offset, qint64 length) = 0;
};

} // namespace intake
