// Journeys over a large slide through the real main window: a slide of 3,000
// rectangles opened from Recent Cases is listed whole in Slide Elements (the
// longest wait between two turns of the event loop is recorded), a name typed
// there is stored, and a paste of many objects reaches the list in one
// notice.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation/presentation_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QFileInfo>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

using namespace user;

namespace {

constexpr int OBJECTS = 3000;

// Rectangles written straight into a closed case file, 25 a row.
bool write_rectangles(const QString& project, const QString& slide_id, int count)
{
    return case_rows::write_rectangles(project, slide_id, QStringLiteral("r_"), count, case_rows::in_rows_of_25);
}

int listed_rectangles(CanvasSelectionTreeModel* model)
{
    int n = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 1).data(CanvasSelectionTreeModel::ID_ROLE).toString().startsWith(QLatin1String("r_")))
            ++n;
    return n;
}

} // namespace

TEST(PerfJourney, ALargeSlideIsListedInSlideElementsARenameIsStoredAndAPasteIsOneNotice)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Larch v. Meridian");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    CaseFile file(project);
    ASSERT_TRUE(context().presentation_manager);
    const QString slide_id = context().presentation_manager->current_slide_id();
    ASSERT_FALSE(slide_id.isEmpty());

    // Another case open, the first written, then opened again from Recent Cases.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Spruce Holdings")));
    ASSERT_TRUE(write_rectangles(project, slide_id, OBJECTS));
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QFileInfo(project).completeBaseName()); }, 30000));

    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_NE(panel, nullptr);
    CanvasSelectionTreeModel* model = panel->tree_manager()->model();
    QTreeView* tree = panel->tree_view();
    // The longest wait between two turns of the event loop while the slide
    // opens and is listed, recorded with the result.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    probe.start();
    ASSERT_TRUE(wait_for([&] { return s.project() == project && w->is_canvas_surface_visible(); }, 30000));
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(wait_for([&] { return listed_rectangles(model) == OBJECTS; }, 60000))
        << "every rectangle is listed: " << listed_rectangles(model);
    probe.stop();
    RecordProperty("longest_turn_ms", int(longest));

    // A name typed in the tree is stored.
    const QModelIndex cell = model->get_item_by_object_id(QStringLiteral("r_7"));
    ASSERT_TRUE(cell.isValid());
    ASSERT_TRUE(cell.flags().testFlag(Qt::ItemIsEditable));
    QApplication::setActiveWindow(w);
    tree->setFocus();
    tree->scrollTo(cell);
    tree->setCurrentIndex(cell);
    tree->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Plat boundary"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(QStringLiteral("r_7"));
        return row &&
            section_of(*row, "identity").value(QStringLiteral("user_name")) == QStringLiteral("Plat boundary");
    })) << "the typed name is stored";
    EXPECT_TRUE(wait_for([&] {
        return model->get_item_by_object_id(QStringLiteral("r_7")).data().toString() == QStringLiteral("Plat boundary");
    }));

    // Forty rows chosen in the tree, copied on the canvas and pasted: one
    // notice of the changed objects, and the list holds the copies.
    QItemSelection chosen;
    for (int i = 100; i < 140; ++i) {
        const QModelIndex at = model->get_item_by_object_id(QStringLiteral("r_%1").arg(i));
        chosen.select(at, at);
    }
    tree->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(wait_for([&] { return context().selection_manager->get_selected_items().size() == 40; }));
    GlobalStageCanvas* view = s.view();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->hasFormat(QStringLiteral("application/x-quillharbor-object-data"));
    }));
    const int rows_before = file.count(QStringLiteral("canvas_objects"));
    const int listed_before = model->rowCount();
    QSignalSpy notices(context().selection_manager.data(), &SelectionManager::items_changed);
    key(w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == rows_before + 40; }, 30000))
        << "forty new rows";
    ASSERT_TRUE(wait_for([&] { return model->rowCount() == listed_before + 40; }, 30000))
        << "the list holds the copies: " << model->rowCount() - listed_before;
    EXPECT_EQ(notices.count(), 1) << "the paste reaches the list in one notice";
}
