// The reader registry: the first byte picks the file name's extension, the
// rest is the file. Only TranscriptFormatError may leave it.
#include "core/engines/transcript/transcript_error.h"
#include "core/engines/transcript/transcript_readers.h"

#include <cstdlib>

using namespace qh::transcript;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const names[] = {"a.txt", "a.ptf", "a.rtf", "a.csv", "a.ptx", "a.lst", "noext", "a.TXT"};
    if (size == 0)
        return 0;
    const QString name = QString::fromLatin1(names[data[0] % std::size(names)]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    (void)transcript_readers::looks_like_chart(bytes);
    try {
        (void)transcript_readers::sniff(name, bytes.left(transcript_readers::HEAD_SIZE));
        const TranscriptRead read = transcript_readers::read_transcript(name, bytes);
        if (read.model.empty() && transcript_readers::holds_content(bytes) && bytes.left(2) != "\xff\xfe" &&
            bytes.left(2) != "\xfe\xff" && bytes.left(3) != "\xef\xbb\xbf")
            std::abort(); // content without lines must be refused
    } catch (const TranscriptFormatError& e) {
        if (e.message().isEmpty() || e.code().isEmpty())
            std::abort();
    }
    return 0;
}
