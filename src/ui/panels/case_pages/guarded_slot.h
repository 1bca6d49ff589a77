#pragma once

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"

#include <QString>

#include <exception>
#include <utility>

namespace case_pages {

// Runs a page's slot body. No exception may cross back into Qt's event
// loop: one is logged to `logger` under `what`, its text redacted, and the
// page stays as the body left it.
template <typename F>
void guarded(const Logger& logger, const char* what, F&& body)
{
    try {
        std::forward<F>(body)();
    } catch (const std::exception& error) {
        logger.error(QString::fromLatin1(what) + QStringLiteral(": ") + redact_text(QString::fromUtf8(error.what())));
    }
}

} // namespace case_pages
