#pragma once

#include "core/engines/intake/byte_source.h"

#include <QFile>
#include <QString>

// A file on disk as a ByteSource; opened on first use, read-only.
class FileByteSource : public intake::ByteSource
{
public:
    explicit FileByteSource(const QString& path);

    std::optional<qint64> size() override;
    std::optional<QByteArray> read(qint64 offset, qint64 length) override;

    // The byte-identical test over two files; false when either is unreadable.
    static bool files_match(const QString& a, const QString& b);

private:
    bool open();

    QFile m_file;
    bool m_tried = false;
    bool m_ok = false;
};
