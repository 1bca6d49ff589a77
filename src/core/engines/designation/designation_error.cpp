/*
 * Hands the message to the standard exception as UTF-8, the form message() decodes again, and
 * keeps the code beside it.
 */
#include "core/engines/designation/designation_error.h"

namespace qh::designation {

DesignationError::DesignationError(QString code, const QString& message)
    : std::invalid_argument(message.toStdString()), m_code(std::move(code))
{
}

} // namespace qh::designation
