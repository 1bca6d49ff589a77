#pragma once

#include <QString>

#include <stdexcept>

namespace qh::designation {

// Base of every error the designation parsers raise for bad outside input.
// It is a value error (std::invalid_argument), carries a stable lower-case
// code for callers that dispatch on it and the English message the user sees.
class DesignationError : public std::invalid_argument
{
public:
    DesignationError(QString code, const QString& message);

    const QString& code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_code;
};

// Text that cannot be read as a page:line position or range.
class PageLineError : public DesignationError
{
public:
    using DesignationError::DesignationError;
};

// Malformed interchange bytes, rows or text.
class InterchangeError : public DesignationError
{
public:
    using DesignationError::DesignationError;
};

} // namespace qh::designation
