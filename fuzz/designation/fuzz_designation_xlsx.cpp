// Court-chart XLSX reader: ZIP, relationships, shared strings and sheet XML.
#include "core/engines/designation/chart_xlsx.h"
#include "core/engines/designation/designation_error.h"

#include <QtGlobal>

#include <cstdint>

// QuaZip reports seeks past a damaged archive's end through Qt's log.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qh::designation;
    using namespace qh::designation::interchange;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        from_rows(decode_chart_xlsx(bytes));
    } catch (const InterchangeError&) {
    }
    return 0;
}
