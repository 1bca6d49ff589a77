/*
 * Runs the container's pass over a scene and reduces the outcome to one bool: a null scene, a null
 * container, an empty result and a caught std::exception all come back as false.
 */
#include "core/services/pdf/annotation_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/pdf_container.h"

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.annotations.annotation_service"));

} // namespace

bool AnnotationService::refresh_visibility(PDFContainer* pdfs, QGraphicsScene* scene)
{
    if (!scene)
        return false;
    try {
        return pdfs && pdfs->refresh_page_items(scene).value_or(false);
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("visibility refresh failed: %1").arg(redact_text(QString::fromUtf8(e.what()))));
        return false;
    }
}
