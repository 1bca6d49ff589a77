/*
 * Builds the transcript exceptions, with each constructor passing its code and message down to
 * TranscriptError, which keeps both.
 */
#include "core/engines/transcript/transcript_error.h"

namespace qh::transcript {

// The base is initialised first, so what() gets its text before `message` is moved from.
TranscriptError::TranscriptError(QString code, QString message)
    : std::runtime_error(message.toStdString()), m_code(std::move(code)), m_message(std::move(message))
{
}

TranscriptFormatError::TranscriptFormatError(QString code, QString message, QString fmt)
    : TranscriptError(std::move(code), std::move(message)), m_fmt(std::move(fmt))
{
}

TranscriptUnreadable::TranscriptUnreadable(const QString& platform_text)
    : TranscriptFormatError(QStringLiteral("unreadable"),
                            QStringLiteral("could not read the transcript: ") + platform_text, QString())
{
}

} // namespace qh::transcript
