/*
 * Exact, case-sensitive test for NULL_ENGINE_ID that also accepts an empty id.
 */
#include "core/engines/ocr/recognizer.h"

namespace ocr {

bool is_null_engine(const QString& engine_id)
{
    return engine_id.isEmpty() || engine_id == QLatin1String(NULL_ENGINE_ID);
}

} // namespace ocr
