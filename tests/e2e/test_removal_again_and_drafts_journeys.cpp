// An object deleted or cut a second time after an undo, and drawings left
// unfinished: what the case file keeps, read through a connection of the
// journey's own, and what comes back when the case is opened again.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace user;

namespace {

// The Shape tool's drag; the new rectangle's id once the tool has given way
// to select.
QString drawn_rectangle(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, QPoint from, QPoint to)
{
    QAbstractButton* tool = button_under_caption(w, QStringLiteral("Shape"));
    if (!tool)
        return {};
    const size_t before = file.objects(QStringLiteral("object_type = 'Rectangle'")).size();
    click(tool);
    drag_on_view(view, from, to);
    if (!wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == before + 1; }) ||
        !wait_for([] { return mode() == QLatin1String("select"); }))
        return {};
    for (const QVariantMap& row : file.objects(QStringLiteral("object_type = 'Rectangle'")))
        if (!find_object(view, row.value("object_id").toString()) ||
            !context().matrix->is_selected(row.value("object_id").toString()))
            continue;
        else
            return row.value("object_id").toString();
    return {};
}

void focus_canvas(GlobalStageCanvas* view)
{
    view->viewport()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// "<kind> <case name>" for the killed run: what it leaves unfinished.
constexpr char KILLED_ENV[] = "QH_UNFINISHED_DRAWING_CASE";

// The killed run's case file, after it drew `kind` ("rectangle" or "path")
// halfway and died; empty when the run did not get that far.
QString run_killed(const QString& kind, const QString& case_name)
{
    const ChildRun run = run_child(QStringLiteral("RemovalAgainJourney.KilledMidDrawing"),
                                   {{QString::fromLatin1(KILLED_ENV), kind + QLatin1Char(' ') + case_name}},
                                   ChildOutput::StdoutOnly);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("KILLED_WITH (.+)\\n")).match(run.out);
    return run.finished && m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The drawing `kind` left half made by a killed run: its row is in the case
// file the run left, and the case opened again from Recent Cases has no such
// object, on the canvas or in the file.
void check_unfinished_drawing_is_dropped(const QString& kind, const QString& object_type, const QString& case_name)
{
    const QString project = run_killed(kind, case_name);
    ASSERT_FALSE(project.isEmpty()) << "the killed run drew halfway";
    const CaseFile file(project);
    const QString of_type = QStringLiteral("object_type = '%1'").arg(object_type);
    ASSERT_EQ(file.objects(of_type).size(), 1u) << "the killed run left the drawing's row";
    const QString id = file.objects(of_type).front().value("object_id").toString();

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString listed = QFileInfo(project).completeBaseName();
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, listed); }, 30000));
    ASSERT_TRUE(wait_for(
        [&] { return w->is_canvas_surface_visible() && s.project() == project && !w->is_switching_case(); }, 30000));
    EXPECT_EQ(file.objects(of_type).size(), 0u) << "the half-made drawing is no object";
    EXPECT_EQ(find_object(s.view(), id), nullptr) << "nor on the canvas";
}

} // namespace

// Select, Delete, Ctrl+Z, Delete, Ctrl+Z: the rectangle is back on the
// canvas and in the case file after each undo, and still after the case is
// opened again. The same with Ctrl+X.
TEST(RemovalAgainJourney, ADeleteOrCutAfterAnUndoneOneIsUndoneToo)
{
    const QString name = QStringLiteral("Rowan v. Ashby");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint centre = view->viewport()->rect().center();
    struct Way
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QPoint offset;
    };
    const std::vector<Way> ways = {{"Delete", Qt::Key_Delete, Qt::NoModifier, QPoint(-200, -60)},
                                   {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, QPoint(60, -60)}};
    QStringList kept;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QPoint corner = centre + way.offset;
        const QString id = drawn_rectangle(w, view, file, corner, corner + QPoint(120, 90));
        ASSERT_FALSE(id.isEmpty()) << "a rectangle drawn and selected";
        kept << id;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            CanvasObjectItem* rect = find_object(view, id);
            ASSERT_NE(rect, nullptr);
            if (!context().matrix->is_selected(id))
                click_at(view->viewport(), view_rect_of(view, rect).center());
            ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
            focus_canvas(view);
            key(w, way.key, way.modifiers);
            ASSERT_TRUE(wait_for([&] { return !file.object(id).has_value() && !find_object(view, id); }))
                << "the rectangle leaves the canvas and the case file";
            focus_canvas(view);
            key(w, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(wait_for([&] { return file.object(id).has_value() && find_object(view, id); }))
                << "the undo brings it back to the canvas and the case file";
        }
    }

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Hollis Quarry"), project));
    for (const QString& id : std::as_const(kept)) {
        EXPECT_TRUE(file.object(id).has_value()) << id.toStdString();
        EXPECT_TRUE(wait_for([&] { return find_object(s.view(), id) != nullptr; })) << id.toStdString();
    }
}

// The killed run: a new case, then a rectangle dragged halfway with the
// button still down, or a path of two points left open; killed there.
TEST(RemovalAgainJourney, KilledMidDrawing)
{
    const QString given = qEnvironmentVariable(KILLED_ENV);
    if (given.isEmpty())
        GTEST_SKIP() << "runs only as the killed run of a journey";
    const QString kind = given.section(QLatin1Char(' '), 0, 0);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, given.section(QLatin1Char(' '), 1)));
    const CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    QWidget* port = view->viewport();
    const QPoint from = port->rect().center() - QPoint(120, 80);
    if (kind == QLatin1String("rectangle")) {
        click(button_under_caption(w, QStringLiteral("Shape")));
        QTest::mouseMove(port, from);
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = from + QPoint(30, 20) * step;
            QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &move);
        }
        ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    } else {
        click(button_under_caption(w, QStringLiteral("Pen")));
        ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("pen"); }));
        click_at(port, from);
        click_at(port, from + QPoint(140, 40));
        ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Path'")).size() == 1; }));
        ASSERT_EQ(mode(), QStringLiteral("pen")) << "the path is still being built";
    }
    std::printf("KILLED_WITH %s\n", qPrintable(s.project()));
    std::fflush(stdout);
    std::raise(SIGKILL); // no shutdown step runs
}

// A rectangle half dragged out when the program dies is not a rectangle of
// the case when it is opened again.
TEST(RemovalAgainJourney, ARectangleHalfDrawnWhenTheProgramDiedIsGoneOnReopen)
{
    check_unfinished_drawing_is_dropped(QStringLiteral("rectangle"), QStringLiteral("Rectangle"),
                                        QStringLiteral("Tansy v. Orme"));
}

// Nor is a path whose points were being clicked out.
TEST(RemovalAgainJourney, APathLeftOpenWhenTheProgramDiedIsGoneOnReopen)
{
    check_unfinished_drawing_is_dropped(QStringLiteral("path"), QStringLiteral("Path"),
                                        QStringLiteral("Sedge v. Marlow"));
}
