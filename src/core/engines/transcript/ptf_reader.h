#pragma once

#include "core/engines/transcript/transcript_reader.h"

namespace qh::transcript {

// Paper Transcript Format: keyed sections of plain text, every row's page
// and line declared by position in `pagenames` and `linenames`.
class PtfReader
{
public:
    // The content test: "begin=head" and "type=ptf" within the first 512 bytes.
    static bool sniff(const QByteArray& head);
    // Throws TranscriptFormatError with fmt "ptf".
    static TranscriptRead parse(const QByteArray& bytes, const QString& path);
};

} // namespace qh::transcript
