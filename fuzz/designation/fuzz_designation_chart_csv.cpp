// Court-chart CSV reader; what reads must survive a write and a re-read
// unchanged after the first normalising pass.
#include "core/engines/designation/chart_csv.h"
#include "core/engines/designation/designation_error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qh::designation;
    using namespace qh::designation::interchange;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const DesignationDoc first = from_rows(decode_chart_csv(bytes));
        const DesignationDoc second = from_rows(decode_chart_csv(encode_chart_csv(to_rows(first))));
        const DesignationDoc third = from_rows(decode_chart_csv(encode_chart_csv(to_rows(second))));
        if (!(second == third))
            std::abort();
    } catch (const InterchangeError&) {
    }
    return 0;
}
