// Page-and-line text: any bytes parse; the model's queries must agree with it.
#include "core/engines/transcript/page_line_text_parser.h"
#include "core/engines/transcript/transcript_search.h"
#include "core/engines/transcript/transcript_view.h"

#include <cstdlib>

using namespace qh::transcript;

// Parses the bytes as fuzz.txt and aborts when a line cannot be found by its own page and number,
// or its formatted row does not end in its text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TranscriptModel model = parse_transcript(bytes, QStringLiteral("fuzz.txt"));
    for (const TranscriptLine& line : model.lines()) {
        if (!model.line_index(line.page, line.line))
            std::abort();
        const QString row = transcript_view::format_transcript_line(line);
        if (!row.endsWith(line.text))
            std::abort();
    }
    // first() and last() need at least one line. The results below are dropped, so only a crash or
    // an escaping exception counts there.
    if (!model.empty()) {
        const TranscriptLine& first = model.lines().first();
        const TranscriptLine& last = model.lines().last();
        (void)model.range_text(first.page, first.line, last.page, last.line);
        (void)search_transcript(&model, first.text.left(3));
    }
    (void)model.pages();
    return 0;
}
