/*
 * Stores the reason as UTF-8 for what() and as a QString.
 */
#include "core/services/intake/intake_io_error.h"

IntakeIoError::IntakeIoError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
