// Typing into a new text box through the real main window: Escape keeps the
// words, a box left empty shows nothing on the canvas or in the courtroom,
// and a run killed mid-typing comes back with the words, not the hint.
// Runs over two offscreen screens.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/text_box_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"

#include <QFileInfo>
#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace user;

namespace {

constexpr char KILLED_ENV[] = "QH_TYPING_JOURNEY_CASE";

// Pixels of `image` inside `area` that are not near white.
int marked_pixels(const QImage& image, const QRect& area)
{
    int marked = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                ++marked;
    return marked;
}

// Where `box` lands in a projector frame of the slide `view` shows.
QRect frame_area_of(GlobalStageCanvas* view, const QGraphicsItem* box, QSize frame)
{
    const QRectF slide = view->canvas_rect();
    const QRectF on_slide = box->sceneBoundingRect();
    const double sx = frame.width() / slide.width();
    const double sy = frame.height() / slide.height();
    return QRectF((on_slide.left() - slide.left()) * sx, (on_slide.top() - slide.top()) * sy, on_slide.width() * sx,
                  on_slide.height() * sy)
        .toAlignedRect();
}

// A box placed with the Text tool at `at` (viewport pixels), open for typing.
TextBoxItem* place_box(AppMainWindow* w, GlobalStageCanvas* view, QPoint at)
{
    click(button_under_caption(w, QStringLiteral("Text")));
    if (!wait_for([] { return mode() == QLatin1String("text"); }))
        return nullptr;
    const QList<TextBoxItem*> before = [&] {
        QList<TextBoxItem*> boxes;
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* box = qobject_cast<TextBoxItem*>(item->toGraphicsObject()))
                boxes.append(box);
        return boxes;
    }();
    click_at(view->viewport(), at);
    TextBoxItem* placed = nullptr;
    wait_for([&] {
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* box = qobject_cast<TextBoxItem*>(item->toGraphicsObject());
                box && !before.contains(box) && box->is_editing())
                placed = box;
        return placed != nullptr;
    });
    return placed;
}

QWidget* typing_target(AppMainWindow* w) { return QApplication::focusWidget() ? QApplication::focusWidget() : w; }

QString stored_text(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    return row ? section_of(*row, "content").value(QStringLiteral("text")).toString() : QStringLiteral("<no row>");
}

} // namespace

// Escape on a new box keeps the typed words, stored and shown in the
// courtroom; a box left with Escape before any word shows nothing on the
// canvas or in the courtroom, and stores no text.
TEST(TypingJourney, EscapeKeepsANewBoxsWordsAndAnEmptyBoxShowsNoHintAnywhere)
{
    StartedCase started(QStringLiteral("Thistle v. Marrow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    int frames = 0;
    QImage last;
    QObject::connect(projector, &ProjectorManager::frame_changed, w, [&](const QImage& frame) {
        ++frames;
        last = frame.convertToFormat(QImage::Format_RGB32);
    });
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector->is_showing(); })) << "F5 puts the slide in the courtroom";
    // Back at the laptop's window, as a click on it would bring it.
    w->activateWindow();
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; }));
    const QRectF slide = view->canvas_rect();
    const auto on_slide = [&](double fx, double fy) {
        return view->mapFromScene(slide.topLeft() + QPointF(fx * slide.width(), fy * slide.height()));
    };

    TextBoxItem* typed = place_box(w, view, on_slide(0.1, 0.15));
    ASSERT_NE(typed, nullptr);
    const QString typed_id = typed->object_id();
    QTest::keyClicks(typing_target(w), QStringLiteral("Exhibit A"));
    ASSERT_TRUE(wait_for([&] { return typed->to_plain_text() == QLatin1String("Exhibit A"); }));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !typed->is_editing(); }));
    EXPECT_EQ(typed->to_plain_text(), QStringLiteral("Exhibit A")) << "Escape keeps the typed words";
    EXPECT_TRUE(wait_for([&] { return stored_text(file, typed_id) == QLatin1String("Exhibit A"); }))
        << "stored: " << stored_text(file, typed_id).toStdString();
    EXPECT_TRUE(wait_for(
        [&] { return !last.isNull() && marked_pixels(last, frame_area_of(view, typed, last.size())) > 20; }, 5000))
        << "the kept words never reached the courtroom; frames " << frames << " of " << last.width() << "x"
        << last.height();

    TextBoxItem* empty = place_box(w, view, on_slide(0.5, 0.45));
    ASSERT_NE(empty, nullptr);
    const QString empty_id = empty->object_id();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !empty->is_editing(); }));
    EXPECT_TRUE(empty->to_plain_text().isEmpty()) << empty->to_plain_text().toStdString();
    EXPECT_TRUE(wait_for([&] { return stored_text(file, empty_id).isEmpty(); }))
        << "stored: " << stored_text(file, empty_id).toStdString();

    // A third box's words in the courtroom: a frame drawn after the empty
    // box was left.
    TextBoxItem* later = place_box(w, view, on_slide(0.1, 0.75));
    ASSERT_NE(later, nullptr);
    QTest::keyClicks(typing_target(w), QStringLiteral("Later"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !later->is_editing(); }));
    ASSERT_TRUE(wait_for([&] { return marked_pixels(last, frame_area_of(view, later, last.size())) > 20; }, 5000))
        << "the third box never reached the courtroom";
    EXPECT_EQ(marked_pixels(last, frame_area_of(view, empty, last.size()).adjusted(2, 2, -2, -2)), 0)
        << "the courtroom shows the hint of an empty box";

    // The canvas, with nothing selected, shows nothing of the empty box.
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    click_at(view->viewport(), view->mapFromScene(view->canvas_rect().topLeft() + QPointF(30, 30)));
    const QRect on_canvas = view_rect_of(view, empty).adjusted(6, 6, -6, -6);
    EXPECT_TRUE(wait_for([&] { return marked_pixels(view->viewport()->grab().toImage(), on_canvas) == 0; }, 3000))
        << "the canvas shows the hint of an empty box: "
        << marked_pixels(view->viewport()->grab().toImage(), on_canvas);
}

// The killed run: a new case, a box placed and typed into, killed while
// the box is still open for typing.
TEST(TypingJourney, KilledChild)
{
    const QString case_name = qEnvironmentVariable(KILLED_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the killed run of a journey";
    StartedCase started(case_name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    TextBoxItem* box = place_box(w, view, view->viewport()->rect().center() - QPoint(100, 40));
    ASSERT_NE(box, nullptr);
    const QString id = box->object_id();
    QTest::keyClicks(typing_target(w), QStringLiteral("Sealed at noon"));
    ASSERT_TRUE(box->is_editing());
    // Killed once the words are in the file, or after a while without.
    wait_for([&] { return stored_text(file, id) == QLatin1String("Sealed at noon"); }, 3000);
    std::printf("KILLED_BOX %s\nKILLED_CASE %s\n", qPrintable(id), qPrintable(project));
    std::fflush(stdout);
    std::raise(SIGKILL); // no shutdown step runs
}

TEST(TypingJourney, ABoxTypedIntoWhenTheProgramWasKilledComesBackWithItsWordsNotTheHint)
{
    const QString case_name = QStringLiteral("Burdock v. Quay");
    const ChildRun run = run_child(QStringLiteral("TypingJourney.KilledChild"),
                                   {{QString::fromLatin1(KILLED_ENV), case_name}}, ChildOutput::StdoutOnly);
    const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("KILLED_BOX (.+)\\n")).match(run.out);
    const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("KILLED_CASE (.+)\\n")).match(run.out);
    ASSERT_TRUE(run.finished && box.hasMatch() && path.hasMatch()) << run.out.toStdString();
    const QString id = box.captured(1).trimmed();
    const QString killed_project = path.captured(1).trimmed();
    const CaseFile file(killed_project);
    EXPECT_EQ(stored_text(file, id), QStringLiteral("Sealed at noon")) << "the words were stored as they were typed";

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QFileInfo(killed_project).completeBaseName()); }));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && s.project() == killed_project; }, 20000));
    TextBoxItem* back = nullptr;
    ASSERT_TRUE(wait_for([&] { return (back = qobject_cast<TextBoxItem*>(find_object(s.view(), id))) != nullptr; }));
    EXPECT_FALSE(back->to_plain_text().contains(TextBoxItem::PLACEHOLDER)) << back->to_plain_text().toStdString();
    EXPECT_EQ(back->to_plain_text(), QStringLiteral("Sealed at noon"));
}
