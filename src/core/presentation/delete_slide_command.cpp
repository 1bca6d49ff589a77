#include "core/presentation/delete_slide_command.h"

#include "core/presentation/presentation_manager.h"
#include "core/runtime/translation.h"

DeleteSlideCommand::DeleteSlideCommand(PresentationManager* manager, QString slide_id)
    : _manager(manager), _slide_id(std::move(slide_id))
{
    setText(qh::tr("Delete slide"));
}

void DeleteSlideCommand::redo()
{
    if (!_manager) {
        setObsolete(true);
        return;
    }
    _snapshot = _manager->snapshot_slide(_slide_id);
    if (!_snapshot) {
        setObsolete(true);
        return;
    }
    _manager->remove_slide(_slide_id);
}

void DeleteSlideCommand::undo()
{
    if (_manager && _snapshot)
        _manager->restore_slide(*_snapshot);
}
