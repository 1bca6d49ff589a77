/*
 * Adds a hidden dock to the window and ties the tools menu, the slide's object registry and the
 * case database to it. A selected video goes into a pointer the lambdas share, and on to the panel
 * once that exists. Changes to the slide's objects are gathered into one deferred refresh, and
 * opening a case empties both pointer and panel. The Qt connections have the dock as context, so
 * they end with it.
 */
#include "app/video_layers_wiring.h"

#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/translation.h"
#include "core/storage/database_manager.h"
#include "core/video/video_controller_item.h"
#include "core/video/video_service.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/video_editor/layers/video_layers_panel.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace video_layers_wiring {

namespace {

const QString DOCK_ID = QStringLiteral("Video Layers");

} // namespace

void wire(const Uses& uses)
{
    // Only these two are required; menus, registry and database are each tested below, and a null
    // one just leaves its part out.
    if (!uses.frame || !uses.video)
        return;
    auto* dock = new QDockWidget(qh::tr("Video Layers"), uses.frame);
    dock->setObjectName(DOCK_ID);
    uses.frame->addDockWidget(Qt::BottomDockWidgetArea, dock);
    dock->hide();

    // The panel is built when the dock first shows, however it is shown;
    // until then the wiring keeps the video a single selection bound.
    auto chosen = std::make_shared<QPointer<VideoControllerItem>>();
    // The dock's own widget records whether the panel exists: the cast gives null until setWidget
    // has run.
    auto built = [dock]() { return qobject_cast<VideoLayersPanel*>(dock->widget()); };
    QObject::connect(dock, &QDockWidget::visibilityChanged, dock, [dock, built, chosen](bool visible) {
        if (!visible || built())
            return;
        auto* panel = new VideoLayersPanel(dock);
        panel->setObjectName(QStringLiteral("video_layers_panel"));
        dock->setWidget(panel);
        // Catches up with a video selected before the panel existed; the QPointer reads null if
        // that item has been deleted since.
        if (*chosen)
            panel->bind(*chosen);
    });

    if (MenuDockTabs* tabs = uses.menus) {
        if (QMenu* menu = tabs->window_tools_menu()) {
            QAction* action = menu->addAction(qh::tr("Video Layers"));
            action->setObjectName(QStringLiteral("action_show_Video_Layers"));
            QObject::connect(action, &QAction::triggered, dock, [dock] {
                dock->show();
                dock->raise();
            });
        }
    }

    if (MatrixSlideObjects* registry = uses.registry) {
        QObject::connect(registry, &MatrixSlideObjects::selection_changed, dock,
                         [built, chosen, registry](const QStringList& ids) {
                             // An empty or multiple selection keeps the last video bound, as does
                             // a single object that is no video.
                             if (ids.size() != 1)
                                 return;
                             for (CanvasObjectItem* item : registry->get_all_controllers())
                                 if (item && item->object_id() == ids.first())
                                     if (auto* video = qobject_cast<VideoControllerItem*>(item)) {
                                         *chosen = video;
                                         if (VideoLayersPanel* panel = built())
                                             panel->bind(video);
                                         return;
                                     }
                         });
        // A shape drawn on the video or deleted: on the next turn, once the
        // scene has settled.
        // Once per turn: a large slide registers thousands of objects in one.
        const auto resurface = [dock, built, pending = std::make_shared<bool>(false)] {
            // The copies of this lambda share one flag, so 500 signals in a turn start one timer:
            // the first sets it, the other 499 return here.
            if (*pending || !built())
                return;
            *pending = true;
            QTimer::singleShot(0, dock, [built, pending] {
                *pending = false;
                // Looked up again, since the bound item may have gone while the timer waited.
                if (VideoLayersPanel* panel = built(); panel && panel->bound_item())
                    panel->surface_annotations();
            });
        };
        registry->on_registrations(dock, resurface);
        QObject::connect(registry, &MatrixSlideObjects::object_removed, dock, resurface);
        QObject::connect(registry, &MatrixSlideObjects::object_moved, dock, resurface);
    }
    if (DatabaseManager* db = uses.database)
        QObject::connect(db, &DatabaseManager::project_opened, dock, [built, chosen] {
            *chosen = nullptr;
            if (VideoLayersPanel* panel = built())
                panel->clear();
        });
}

} // namespace video_layers_wiring
