/*
 * Undo and redo share one write that stores a name through the registry; a missing registry, a
 * refused update or a standard exception ends as a logged warning.
 */
#include "core/undo/rename_command.h"
#include "core/models/metadata_sections.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/undo/item_command_steps.h"

#include <exception>

namespace {

Logger& logger = get_logger(QStringLiteral("core.undo.rename_command"));

} // namespace

// The new name is trimmed, so " Gate " is held as "Gate", while the old name is held exactly as it
// was read.
RenameCommand::RenameCommand(const QString& object_id, const QString& new_name, const QString& text)
    : QUndoCommand(text),
      m_object_id(object_id),
      m_new_name(new_name.trimmed()),
      m_old_name(item_command_steps::current_name(object_id))
{
}

void RenameCommand::write(const QString& name)
{
    if (m_object_id.isEmpty())
        return;
    // QUndoStack calls redo and undo from inside its own step, so a standard exception is caught
    // here and not passed through it.
    try {
        MatrixSlideObjects* matrix = item_command_steps::registry();
        if (!matrix ||
            !matrix->update_metadata(m_object_id, MetadataSection::Identity,
                                     QVariantMap{{QStringLiteral("user_name"), name}}))
            logger.warning(QStringLiteral("could not apply a rename"));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("could not apply a rename: %1").arg(redact_text(QString::fromUtf8(e.what()))));
    }
}
