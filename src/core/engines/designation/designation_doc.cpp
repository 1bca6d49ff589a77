/*
 * Scans sources for the first matching key; the returned pointer may dangle once sources changes.
 */
#include "core/engines/designation/designation_doc.h"

namespace qh::designation {

const SourceRef* DesignationDoc::source(const QString& key) const
{
    for (const SourceRef& s : sources) {
        if (s.source_key == key)
            return &s;
    }
    return nullptr;
}

} // namespace qh::designation
