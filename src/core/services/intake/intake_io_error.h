#pragma once

#include <QString>

#include <stdexcept>

// A file-system failure while filing one file; `reason` is the system's text.
class IntakeIoError : public std::runtime_error
{
public:
    explicit IntakeIoError(const QString& reason);
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};
