/*
 * Keeps the message in std::runtime_error as UTF-8, so message() can decode it from what() without
 * a second copy.
 */
#include "core/storage/storage_error.h"

#include <utility>

StorageError::StorageError(QString code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(std::move(code))
{
}

StorageError::StorageError(QString code, const QString& message, QString cause)
    : std::runtime_error(message.toStdString()), m_code(std::move(code)), m_cause(std::move(cause))
{
}

QString StorageError::message() const { return QString::fromStdString(what()); }
