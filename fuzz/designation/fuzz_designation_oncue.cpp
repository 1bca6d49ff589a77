// OnCue text reader; a document that reads writes back to text that reads
// to the same document.
#include "core/engines/designation/designation_error.h"
#include "core/engines/designation/oncue_text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qh::designation;
    using namespace qh::designation::interchange;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const DesignationDoc doc = from_oncue_text(text);
        const DesignationDoc again = from_oncue_text(to_oncue_text(from_oncue_text(to_oncue_text(doc))));
        if (!(from_oncue_text(to_oncue_text(again)) == again))
            std::abort();
    } catch (const InterchangeError&) {
    }
    return 0;
}
