#pragma once

#include <QString>

#include <stdexcept>

// The error the persistence layer raises. `code` is a stable English reason
// ("not_found", "sqlite", "invalid_argument", "io"); `what()` is the message.
class StorageError : public std::runtime_error
{
public:
    StorageError(QString code, const QString& message);

    const QString& code() const { return m_code; }
    QString message() const;

private:
    QString m_code;
};
