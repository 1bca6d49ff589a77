/*
 * Undo entries that write a designation's trims or a page's start through the services. Each holds
 * the full values before and after, so undo and redo write one or the other and compute no
 * difference. Pushing a command on a QUndoStack calls redo at once, and m_skip swallows that first
 * call when the edit is already applied. Neither class merges with its neighbours, so each push
 * stays a separate step.
 */
#include "ui/panels/video_editor/timeline_commands.h"

#include "core/diagnostics/logger.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/services/designation/designation_service.h"
#include "core/video/video_service.h"

namespace video_editor {

namespace {
Logger& logger = get_logger(QStringLiteral("ui.panels.video_editor.timeline_commands"));
}

DesignationTrimCommand::DesignationTrimCommand(const QString& designation_id, Trims before, Trims after, bool applied)
    : m_id(designation_id), m_before(before), m_after(after), m_skip(applied)
{
    setText(qh::tr("Trim designation"));
}

void DesignationTrimCommand::redo()
{
    // Reads the flag and clears it in one go: only the first redo can be skipped, and later ones
    // write.
    if (std::exchange(m_skip, false))
        return;
    write(m_after);
}

void DesignationTrimCommand::undo() { write(m_before); }

void DesignationTrimCommand::write(Trims trims)
{
    DesignationService* service = context().designation_service;
    if (!service)
        return;
    // An exception stops here and does not pass through the undo stack's code. The stack still
    // counts the step as done, so a failed write shows only in the debug log.
    try {
        service->set_trim(m_id, trims.first, trims.second);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("trim undo/redo could not write: %1").arg(QString::fromUtf8(e.what())));
    }
}

PageBoundaryCommand::PageBoundaryCommand(const QString& source_id, int page, qint64 before_ms, qint64 after_ms,
                                         bool applied)
    : m_source(source_id), m_page(page), m_before(before_ms), m_after(after_ms), m_skip(applied)
{
    setText(qh::tr("Move page boundary"));
}

void PageBoundaryCommand::redo()
{
    if (std::exchange(m_skip, false))
        return;
    write(m_after);
}

void PageBoundaryCommand::undo() { write(m_before); }

// Takes a position, not an offset: for a start moved from 61000 to 62500, undo passes 61000 and
// redo 62500.
void PageBoundaryCommand::write(qint64 ms)
{
    VideoService* service = context().video_service;
    if (!service)
        return;
    try {
        service->move_page_boundary(m_source, m_page, ms);
    } catch (const std::exception& e) {
        logger.debug(QStringLiteral("page boundary undo/redo could not write: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace video_editor
