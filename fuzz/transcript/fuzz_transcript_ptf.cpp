// Paper Transcript Format: bytes either parse or refuse with a typed error.
#include "core/engines/transcript/ptf_reader.h"
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_text.h"

#include <cstdlib>

using namespace qh::transcript;

// Parses the bytes as fuzz.ptf and checks what each outcome promises, on the lines read or on the
// error thrown.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)PtfReader::sniff(bytes);
    try {
        const TranscriptRead read = PtfReader::parse(bytes, QStringLiteral("fuzz.ptf"));
        // A marker belongs to exactly the lines that start a turn: an empty one on such a line, or
        // a set one elsewhere, aborts.
        for (const TranscriptLine& line : read.model.lines())
            if (line.text != transcript_text::strip(line.text) || line.marker.isEmpty() == line.is_turn_start)
                std::abort();
    } catch (const TranscriptFormatError& e) {
        if (e.fmt() != QLatin1String("ptf") || e.message().isEmpty())
            std::abort();
    }
    return 0;
}
