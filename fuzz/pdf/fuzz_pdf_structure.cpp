// PDF structure from outside bytes: opens or gives null, never throws, and
// answers every page question, in range or not.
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
    if (pages < 0)
        std::abort();
    for (int i = -1; i <= std::min(pages, 64); ++i) {
        const bool annotated = reader->page_has_annotations(i);
        if (annotated && (i < 0 || i >= pages))
            std::abort();
    }
    return 0;
}
