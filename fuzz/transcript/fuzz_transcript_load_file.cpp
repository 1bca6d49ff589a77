// Load files as ZIP bytes: read or refuse with LoadFileError, never crash.
#include "core/engines/transcript/load_file_reader.h"
#include "core/engines/transcript/segment_timeline.h"
#include "core/engines/transcript/sync_index.h"

#include <cstdlib>

using namespace qh::transcript;

// Damaged archives make QBuffer warn on every bad seek; the warnings say
// nothing here and would swamp the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const LoadFile load = read_load_file(bytes, QStringLiteral("fuzz.sbf"));
        const SyncIndex index(load.sync_points);
        for (const SyncPoint& p : load.sync_points)
            if (p.global_ms < 0 || !index.ms_at(p.page, p.line))
                std::abort();
    } catch (const LoadFileError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
