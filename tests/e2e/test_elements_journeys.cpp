// Slide Elements and the palette strip through the real main window: a slide
// of many drawn objects, reopened, is listed by the names its rows store and
// follows a rename typed in the inspector; a rename is one step that undo
// and redo take back and forth in the case file, the tree and the inspector,
// one write of the row each; the Annotations strip beside the
// canvas takes more columns when the window is made shorter and gives the
// width back when it is tall again; the Canvas bar above it is never
// narrower than its tools.
#include "row_write_log.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/modes/mode_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;

namespace {

// What a row's stored identity names the object: the user's name, else the
// element and its display number.
QString stored_name(const QVariantMap& row)
{
    const QVariantMap identity = section_of(row, "identity");
    const QString user_name = identity.value(QStringLiteral("user_name")).toString().trimmed();
    if (!user_name.isEmpty())
        return user_name;
    const QString element = identity.value(QStringLiteral("element_name")).toString();
    const QVariant number = identity.value(QStringLiteral("display_no"));
    return number.isNull() ? element : element + QLatin1Char(' ') + QString::number(number.toInt());
}

CanvasSelectionTreeModel* elements_model()
{
    auto* panel = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    return panel ? panel->tree_manager()->model() : nullptr;
}

} // namespace

TEST(ElementsJourney, AReopenedSlideListsItsObjectsByTheirStoredNamesAndFollowsARename)
{
    const QString name = QStringLiteral("Birch v. Alder");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);

    // Twenty rectangles drawn as a user draws them, in rows of five.
    constexpr int count = 20;
    const QPoint origin = view->viewport()->rect().center() - QPoint(330, 200);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle"))) << i;
        const QPoint at = origin + QPoint((i % 5) * 130, (i / 5) * 100);
        drag_on_view(view, at, at + QPoint(90, 60));
        ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'Rectangle'") == i + 1; })) << i;
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    }

    // Opened again: the tree lists every object by the name its row stores.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Other matter"), project));
    view = s.view();
    const std::vector<QVariantMap> rows = file.objects(QStringLiteral("object_type = 'Rectangle'"));
    ASSERT_EQ(rows.size(), size_t(count));
    CanvasSelectionTreeModel* model = elements_model();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(wait_for([&] {
        for (const QVariantMap& row : rows)
            if (!model->get_item_by_object_id(row.value(QStringLiteral("object_id")).toString()).isValid())
                return false;
        return true;
    })) << "every rectangle has a row";
    QSet<QString> shown;
    for (const QVariantMap& row : rows) {
        const QString id = row.value(QStringLiteral("object_id")).toString();
        const QString text = model->get_item_by_object_id(id).data().toString();
        EXPECT_EQ(text, stored_name(row)) << id.toStdString();
        EXPECT_EQ(text, SelectionProperties::object_label(id)) << "the inspector's name for it";
        shown.insert(text);
    }
    EXPECT_EQ(shown.size(), count) << "each rectangle has a name of its own";

    // Renamed in the inspector: the row follows and the case stores it.
    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);
    const QString target = rows[7].value(QStringLiteral("object_id")).toString();
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), view_rect_of(view, find_object(view, target)).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == target; }));
    QLineEdit* name_box = inspector->name_box();
    QApplication::setActiveWindow(w);
    name_box->setFocus();
    name_box->selectAll();
    QTest::keyClicks(name_box, QStringLiteral("Gate receipt"));
    QTest::keyClick(name_box, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] {
        const auto row = file.object(target);
        return row && stored_name(*row) == QStringLiteral("Gate receipt");
    })) << "the case stores the name";
    EXPECT_TRUE(wait_for([&] {
        return model->get_item_by_object_id(target).data().toString() == QStringLiteral("Gate receipt");
    })) << "the tree shows the new name";
    EXPECT_EQ(model->get_item_by_object_id(rows[6].value(QStringLiteral("object_id")).toString()).data().toString(),
              stored_name(rows[6]))
        << "the other rows keep theirs";
}

TEST(ElementsJourney, ARenameIsOneStepThatUndoAndRedoTakeBackAndForthWithOneWriteEach)
{
    StartedCase started(QStringLiteral("Rowan v. Hazel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    const QPoint at = view->viewport()->rect().center() - QPoint(60, 40);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    drag_on_view(view, at, at + QPoint(120, 80));
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'Rectangle'") == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QVariantMap drawn = file.objects(QStringLiteral("object_type = 'Rectangle'")).front();
    const QString target = drawn.value(QStringLiteral("object_id")).toString();
    const QString first_name = stored_name(drawn);

    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);
    CanvasSelectionTreeModel* model = elements_model();
    ASSERT_NE(model, nullptr);
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), view_rect_of(view, find_object(view, target)).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == target; }));
    QUndoStack* steps = context().undo_manager->stack();
    const int steps_before = steps->index();
    ASSERT_TRUE(row_write_log::count_row_writes(project));
    const auto writes = [&] { return file.count(QStringLiteral("journey_writes")); };

    QLineEdit* name_box = inspector->name_box();
    QApplication::setActiveWindow(w);
    name_box->setFocus();
    name_box->selectAll();
    QTest::keyClicks(name_box, QStringLiteral("  Gate receipt "));
    QTest::keyClick(name_box, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(target);
        return row && section_of(*row, "identity").value(QStringLiteral("user_name")) == QStringLiteral("Gate receipt");
    })) << "the case stores the name, trimmed";
    EXPECT_EQ(steps->index(), steps_before + 1) << "the rename is one step";
    EXPECT_EQ(steps->text(steps->index() - 1), QStringLiteral("Rename object"));
    EXPECT_EQ(writes(), 1) << "one write of the row";

    // Typed again, the same name: no step, no write.
    name_box->setFocus();
    name_box->selectAll();
    QTest::keyClicks(name_box, QStringLiteral("Gate receipt"));
    QTest::keyClick(name_box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(steps->index(), steps_before + 1);
    EXPECT_EQ(writes(), 1);

    struct Step
    {
        const char* name;
        Qt::KeyboardModifiers keys;
        QString stored;
        QString shown;
        int index;
    };
    const QList<Step> walk = {
        {"undone", Qt::ControlModifier, QString(), first_name, steps_before},
        {"redone", Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("Gate receipt"),
         QStringLiteral("Gate receipt"), steps_before + 1},
        {"undone again", Qt::ControlModifier, QString(), first_name, steps_before},
    };
    int expected_writes = 1;
    for (const Step& step : walk) {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Z, step.keys);
        ++expected_writes;
        EXPECT_TRUE(wait_for([&] {
            const auto row = file.object(target);
            return row && section_of(*row, "identity").value(QStringLiteral("user_name")).toString() == step.stored;
        })) << step.name
            << ": the case file";
        EXPECT_EQ(steps->index(), step.index) << step.name;
        EXPECT_TRUE(wait_for([&] { return model->get_item_by_object_id(target).data().toString() == step.shown; }))
            << step.name << ": the tree";
        EXPECT_TRUE(wait_for([&] { return name_box->text() == step.shown; })) << step.name << ": the inspector";
        EXPECT_EQ(writes(), expected_writes) << step.name << ": one write of the row";
    }
}

TEST(ElementsJourney, TheAnnotationsStripWidensForAShortWindowAndGivesTheWidthBackWhenItIsTallAgain)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Larch v. Spruce")));
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    auto* strip = w->findChild<AnnotationsPalette*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(wait_for([&] { return strip->isVisible() && !strip->isFloating() && strip->width() > 0; }));
    w->showNormal();
    w->resize(1600, 1000);
    ASSERT_TRUE(wait_for([&] { return w->height() == 1000; }));
    // Settled: the same width over a few turns.
    int tall_w = -1;
    ASSERT_TRUE(wait_for([&] {
        const int now = strip->width();
        const bool same = now == tall_w;
        tall_w = now;
        QTest::qWait(20);
        return same && strip->maximumWidth() == QWIDGETSIZE_MAX;
    }));
    const int tall_canvas = view->width();

    // Shorter: more columns beside the canvas, every tool still shown.
    w->resize(1600, 560);
    ASSERT_TRUE(wait_for([&] { return strip->width() > tall_w; })) << "the strip takes more columns";
    EXPECT_TRUE(wait_for([&] { return view->width() < tall_canvas; })) << "the canvas gives way";

    // Tall again: the strip gives the width back to the canvas.
    w->resize(1600, 1000);
    EXPECT_TRUE(wait_for([&] { return strip->width() == tall_w; })) << strip->width() << " vs " << tall_w;
    EXPECT_TRUE(wait_for([&] { return view->width() == tall_canvas; })) << view->width() << " vs " << tall_canvas;
    EXPECT_EQ(strip->maximumWidth(), QWIDGETSIZE_MAX);
}

// The Canvas palette above the canvas is a bar: its width is free down to
// what its tools can be laid out in, and no narrower, however small the
// window is made.
TEST(ElementsJourney, TheCanvasBarAboveTheCanvasIsNeverNarrowerThanItsTools)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Rowan v. Hazel")));
    auto* bar = w->findChild<ContextualControlsPalette*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && !bar->isFloating() && bar->width() > 0; }));
    ASSERT_EQ(bar->structural_orientation(), QStringLiteral("h"));
    w->showNormal();
    w->resize(1600, 1000);
    ASSERT_TRUE(wait_for([&] { return bar->content_min_width() > 0; }));
    EXPECT_TRUE(wait_for([&] { return bar->minimumWidth() == bar->content_min_width(); }))
        << bar->minimumWidth() << " vs " << bar->content_min_width();
    EXPECT_GE(w->minimumSizeHint().width(), bar->content_min_width()) << "the window keeps room for the bar";

    w->resize(200, 1000);
    EXPECT_TRUE(wait_for([&] { return bar->width() >= bar->content_min_width() && bar->width() <= w->width(); }))
        << bar->width() << " vs " << bar->content_min_width() << " in a window " << w->width() << " wide";
    // The tools lay themselves out again at the new width: the floor follows.
    EXPECT_TRUE(wait_for([&] { return bar->minimumWidth() == bar->content_min_width(); }))
        << bar->minimumWidth() << " vs " << bar->content_min_width();
}
