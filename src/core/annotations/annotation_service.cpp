/*
 * Asks the PDF container to refresh the page items of one scene and reduces each outcome to a
 * bool: a null scene, no container, a refresh without a value and a std::exception, logged with
 * its text redacted, all answer false.
 */
#include "core/annotations/annotation_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/services/pdf/pdf_container.h"

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.annotations.annotation_service"));

PDFContainer* container() { return context().pdf_container.data(); }

} // namespace

bool AnnotationService::refresh_visibility(QGraphicsScene* scene)
{
    if (!scene)
        return false;
    try {
        PDFContainer* pdfs = container();
        return pdfs && pdfs->refresh_page_items(scene).value_or(false);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("visibility refresh failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
}
