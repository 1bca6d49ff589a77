#include "ui/panels/event_log/log_event_viewer.h"

#include "core/registries/panel_spec.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"

#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

LogEventViewer::LogEventViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LogEventPanel"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_undo_view = new QUndoView(this);
    m_undo_view->setObjectName(QStringLiteral("UndoHistoryView"));
    // Qt's own catalogue names the clean state only where it is installed.
    m_undo_view->setEmptyLabel(qh::tr("<empty>"));
    m_layout->addWidget(m_undo_view);
    if (DatabaseManager* db = context().database_manager)
        connect(db, &DatabaseManager::project_opened, this, [this] { update_visibility(); });
    update_visibility();
}

void LogEventViewer::set_undo_stack(QUndoStack* stack) { m_undo_view->setStack(stack); }

void LogEventViewer::update_visibility()
{
    DatabaseManager* db = context().database_manager;
    m_undo_view->setVisible(db && !db->project_path().isEmpty());
}

void register_log_event_viewer()
{
    register_panel_class(QStringLiteral("LogEventViewer"),
                         [](const WidgetDeps& deps) { return new LogEventViewer(panel_parent(deps)); });
}
