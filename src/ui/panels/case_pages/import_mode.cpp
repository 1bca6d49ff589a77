#include "ui/panels/case_pages/import_mode.h"

#include "core/case/case_defaults.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/app_context.h"
#include "core/storage/database_manager.h"

#include <exception>
#include <optional>

namespace {
Logger& logger = get_logger(QStringLiteral("ui.panels.case_pages.import_mode"));
}

intake::IntakeMode resolve_import_mode(const QString& folder, DatabaseManager* db)
{
    Q_UNUSED(folder);
    if (!db)
        db = context().database_manager;
    std::optional<QString> row;
    if (db) {
        try {
            if (db->has_project())
                row = db->get_project_meta(QStringLiteral("future_autocopy"));
        } catch (const std::exception& error) {
            logger.warning(QStringLiteral("future_autocopy unreadable: ") +
                           redact_text(QString::fromUtf8(error.what())));
            row.reset();
        }
    }
    if (row)
        return *row == QLatin1String("1") ? intake::IntakeMode::AUTO_SORT : intake::IntakeMode::LINK_ONLY;
    return case_defaults::load(db).copy_linked ? intake::IntakeMode::AUTO_SORT : intake::IntakeMode::LINK_ONLY;
}
