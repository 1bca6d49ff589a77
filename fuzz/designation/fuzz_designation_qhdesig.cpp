// Designations file reader; a file that reads must write, read and write
// again to the same bytes.
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/qhdesig_json.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qh::designation;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const DesignationDoc doc = interchange::from_json(text);
        const QString once = interchange::to_json(doc);
        const DesignationDoc back = interchange::from_json(once);
        if (interchange::to_json(back) != once || !(back == doc))
            std::abort();
    } catch (const InterchangeError&) {
    }
    return 0;
}
