#include "core/storage/storage_error.h"

StorageError::StorageError(QString code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(std::move(code))
{
}

QString StorageError::message() const { return QString::fromStdString(what()); }
