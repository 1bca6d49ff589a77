#include "tool_rig.h"

#include "core/map_object/map_object_item.h"
#include "core/image_tools/tools/flag_timeline_tool.h"
#include "core/modes/app_mode.h"
#include "core/services/flag_groups/flag_group_service.h"

#include <memory>

namespace {

// The tools that drag a draft out share one release: what each of them
// leaves behind once the mouse comes up.
class DragDrawnReleaseTest : public ToolRig
{
protected:
    void SetUp() override
    {
        ToolRig::SetUp();
        group_service = std::make_unique<FlagGroupService>(db);
        if (auto* tool = qobject_cast<FlagTimelineTool*>(controller->tool(ApplicationMode::FlagTimeline)))
            tool->set_flag_groups(group_service.get());
        // Away from the view: every drag below lands on the stage.
        page->setPos(3000, 3000);
    }

    void TearDown() override
    {
        ToolRig::TearDown();
        group_service.reset();
    }

    // The case's flag groups, as the window holds them.
    std::unique_ptr<FlagGroupService> group_service;

    QStringList object_ids() const
    {
        QStringList ids;
        for (const QVariantMap& r : rows->get_all_objects())
            ids.append(r.value(QStringLiteral("object_id")).toString());
        return ids;
    }
    // A metadata section as a second connection reads it from the case file.
    QVariantMap stored(const QString& id, const QString& name) const
    {
        return IDRegistry::metadata_from_json(file_row(id).value(QStringLiteral("metadata_json")))
            .toMap()
            .value(name)
            .toMap();
    }
};

struct Row
{
    const char* name;
    ApplicationMode mode;
    const char* subtype;
    const char* step;
    // Left in select mode once placed (a map keeps its own).
    bool selectable;
    // Objects the release adds inside it (a timeline's first flag).
    int children;
};

} // namespace

TEST_F(DragDrawnReleaseTest, EachToolsReleaseStoresTheDraggedObjectAsOneStep)
{
    const Row table[] = {
        {"line", ApplicationMode::Line, "line", "Add Line", true, 0},
        {"arrow", ApplicationMode::Line, "arrow", "Add Arrow", true, 0},
        {"rectangle", ApplicationMode::Shape, "rect", "Add Rect", true, 0},
        {"ellipse", ApplicationMode::Shape, "ellipse", "Add Ellipse", true, 0},
        {"flag timeline", ApplicationMode::FlagTimeline, "", "Add Flag Timeline", true, 1},
        {"map", ApplicationMode::Map, "", "Add Map", false, 0},
    };
    const QPointF from(300, 150);
    const QPointF to(1000, 560);
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        modes->set_mode(r.mode, QLatin1String(r.subtype));
        if (*r.subtype)
            router->tool_handler(r.mode)->set_subtype(QLatin1String(r.subtype));
        const QStringList before = object_ids();
        const int steps = undo->stack()->index();

        drag(on_scene(from), on_scene(to));

        QStringList added = object_ids();
        for (const QString& id : before)
            added.removeAll(id);
        // The object drawn, and nothing else but its own children (a
        // timeline's first flag).
        CanvasObjectItem* item = nullptr;
        for (const QString& each : added) {
            auto* found = find<CanvasObjectItem>(each);
            ASSERT_NE(found, nullptr);
            if (!found->parent_canvas_item() || !added.contains(found->parent_canvas_item()->object_id())) {
                ASSERT_EQ(item, nullptr) << "one object drawn";
                item = found;
            }
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(added.size(), 1 + r.children);
        const QString id = item->object_id();
        EXPECT_FALSE(item->is_draft());
        EXPECT_FALSE(matrix->is_in_drawing_mode());
        EXPECT_EQ(modes->current_mode(), ApplicationMode::Select) << "one-shot";
        ASSERT_EQ(undo->stack()->index(), steps + 1);
        EXPECT_EQ(undo->stack()->text(steps), QLatin1String(r.step));

        // What the drag made is in the case file, not only on the canvas.
        const QVariantMap transform = stored(id, QStringLiteral("transform"));
        EXPECT_NEAR(transform.value(QStringLiteral("x")).toDouble(), from.x(), 2.0);
        EXPECT_NEAR(transform.value(QStringLiteral("y")).toDouble(), from.y(), 2.0);
        EXPECT_NEAR(transform.value(QStringLiteral("width")).toDouble(), to.x() - from.x(), 2.0);
        EXPECT_NEAR(transform.value(QStringLiteral("height")).toDouble(), to.y() - from.y(), 2.0);
        EXPECT_NEAR(item->scenePos().x(), from.x(), 2.0) << "drawn from the press";
        if (r.selectable) {
            EXPECT_EQ(stored(id, QStringLiteral("interaction")).value(QStringLiteral("interaction_mode")).toString(),
                      QStringLiteral("Select"));
        }

        undo->undo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(object_ids().contains(id)) << "undo takes it out of the case";
        undo->redo();
        QCoreApplication::processEvents();
        EXPECT_TRUE(object_ids().contains(id));
        // The next row draws on a clear stage.
        undo->undo();
        QCoreApplication::processEvents();
    }
}
