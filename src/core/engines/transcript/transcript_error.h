#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace qh::transcript {

// Base of every refusal of a transcript or load file. `code` is a stable
// English reason for callers and logs; `message` is the text shown to the
// user as it stands (what() holds it in UTF-8).
class TranscriptError : public std::runtime_error
{
public:
    TranscriptError(QString code, QString message);

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// The file is not a transcript that can be parsed. `fmt` is the key of the
// format it was recognised as, empty when unrecognised.
class TranscriptFormatError : public TranscriptError
{
public:
    TranscriptFormatError(QString code, QString message, QString fmt);

    const QString& fmt() const { return m_fmt; }

private:
    QString m_fmt;
};

// The file could not be read at all: a hard failure even for callers that
// tolerate unsupported formats.
class TranscriptUnreadable : public TranscriptFormatError
{
public:
    // `platform_text` must already be redacted by the caller that read the file.
    explicit TranscriptUnreadable(const QString& platform_text);
};

} // namespace qh::transcript
