#pragma once

#include <QString>

#include <stdexcept>

// The error the persistence layer raises. `code` is a stable English reason
// ("not_found", "sqlite", "invalid_argument", "io"); `what()` is the message.
class StorageError : public std::runtime_error
{
public:
    StorageError(QString code, const QString& message);
    // `cause`: the failure in the system's own words ("File too large"),
    // for a user who needs the reason without the paths of `message`.
    StorageError(QString code, const QString& message, QString cause);

    const QString& code() const { return m_code; }
    QString message() const;
    // The cause when one was given, else the message.
    QString cause() const { return m_cause.isEmpty() ? message() : m_cause; }

private:
    QString m_code;
    QString m_cause;
};
