// Page:line parsing and format sniffing over arbitrary typed text.
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/format_sniffer.h"
#include "core/engines/designation/page_line.h"

#include <cstdint>
#include <cstdlib>

// Aborts when a parsed range ends before it starts or does not come back equal from each of three
// written styles; a PageLineError counts as a refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qh::designation;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Range r = page_line::parse_range(text);
        if (r.end < r.start)
            std::abort();
        for (const char* style : {"compact", "dash", "verbose"}) {
            if (!(page_line::parse_range(page_line::format_range(r, style)) == r))
                std::abort();
        }
    } catch (const PageLineError&) {
    }
    try {
        page_line::parse_pos(text);
    } catch (const PageLineError&) {
    }
    // The first line serves as the file name and up to 512 characters after it as the head.
    // Without a newline cut is -1, so the name is null and the head starts at 0.
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QString name = cut < 0 ? QString() : text.left(cut);
    interchange::sniff_format(name, text.mid(cut + 1, 512));
    interchange::not_a_designation_list(text);
    return 0;
}
