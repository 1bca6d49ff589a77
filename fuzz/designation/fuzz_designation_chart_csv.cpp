// Court-chart CSV reader; what reads must survive a write and a re-read
// unchanged after the first normalising pass, and the import's direct
// reading must agree with the row reading, refusals included.
#include "core/engines/designation/chart_csv.h"
#include "core/engines/designation/designation_error.h"

#include <cstdint>
#include <optional>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qh::designation;
    using namespace qh::designation::interchange;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<DesignationDoc> direct;
    try {
        direct = decode_chart_csv_document(bytes);
    } catch (const InterchangeError&) {
    }
    try {
        const DesignationDoc first = from_rows(decode_chart_csv(bytes));
        if (!direct || !(*direct == first))
            std::abort();
        const DesignationDoc second = from_rows(decode_chart_csv(encode_chart_csv(to_rows(first))));
        const DesignationDoc third = from_rows(decode_chart_csv(encode_chart_csv(to_rows(second))));
        if (!(second == third))
            std::abort();
    } catch (const InterchangeError&) {
        // Refused by the row reading: the direct reading refuses too.
        if (direct)
            std::abort();
    }
    return 0;
}
