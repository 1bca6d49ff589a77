// PDF structure from outside bytes: opens or gives null, never throws, gives
// one page count however often asked, and answers every page question (its
// annotations, its shown space), in range or not.
#include "core/engines/pdf/pdf_structure_reader.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::unique_ptr<PdfStructureReader> reader = PdfStructureReader::open_bytes(bytes);
    if (!reader)
        return 0;
    const int pages = reader->page_count();
    if (pages < 0 || reader->page_count() != pages) // one answer per file
        std::abort();
    for (int i = -1; i <= std::min(pages, 64); ++i) {
        const bool annotated = reader->page_has_annotations(i);
        if (annotated && (i < 0 || i >= pages))
            std::abort();
        const std::optional<PageSpace> space = reader->page_space(i);
        if (space.has_value() != (i >= 0 && i < pages))
            std::abort();
        if (space &&
            (space->rotation() % 90 != 0 || space->rotation() < 0 || space->rotation() > 270 ||
             !(space->box().width() > 0) || !(space->box().height() > 0)))
            std::abort();
    }
    return 0;
}
