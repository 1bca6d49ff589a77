// The active slide across a case switch, and the courtroom projector when
// the program closes, through the real main window. Runs over two
// offscreen screens.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/global_state_store.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/presentation_projector/projector_window.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

namespace {

ProjectorManager* projector() { return context().projector_manager; }

QString state_dir() { return context().database_manager->core().global_dir(); }

// Every title a widget takes, as its tab shows it.
class TitleLog : public QObject
{
public:
    explicit TitleLog(QWidget* watched) : watched(watched) { watched->installEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == watched && event->type() == QEvent::WindowTitleChange)
            titles << watched->windowTitle();
        return false;
    }

private:
    QPointer<QWidget> watched;
};

} // namespace

TEST(ProjectorPartsJourney, ACaseSwitchNeverLeavesTheSlideElementsPanelWithoutASlide)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Alder v. Northwind")));
    const QString alder_path = s.project();
    const CaseFile alder(alder_path);
    const QString second = add_slide(w, alder);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    QWidget* panel = show_panel(w, QStringLiteral("Canvas Stage Selection"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(wait_for([&] { return panel->windowTitle().endsWith(QStringLiteral(" - Slide 2")); }))
        << panel->windowTitle().toStdString();

    // Another case from the start screen: the panel goes from the closed
    // case's slide straight to the new case's first.
    TitleLog log(panel);
    QStringList announced;
    const QMetaObject::Connection watch = QObject::connect(
        &state_store(), &GlobalStateStore::active_slide_changed, w,
        [&](const SlidePtr& slide) { announced << (slide ? slide->id : QStringLiteral("(none)")); });
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch Holdings")));
    ASSERT_NE(s.project(), alder_path);
    const CaseFile birch(s.project());
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(birch.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1'").arg(first)), 1)
        << "the canvas shows the new case's own slide";
    ASSERT_TRUE(wait_for([&] { return state_store().active_slide_id() == first; }));
    QCoreApplication::processEvents();
    QObject::disconnect(watch);
    EXPECT_FALSE(announced.contains(QStringLiteral("(none)"))) << announced.join(' ').toStdString();
    EXPECT_FALSE(log.titles.contains(QStringLiteral("Selection - No Slide"))) << log.titles.join(" | ").toStdString();
    EXPECT_TRUE(wait_for([&] { return panel->windowTitle().endsWith(QStringLiteral(" - Slide 1")); }))
        << panel->windowTitle().toStdString();
}

TEST(ProjectorPartsJourney, QuittingWithTheProjectorUpEndsTheProgramWithTheShowStillStanding)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Cedar Mills")));
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([] { return projector() && projector()->is_showing(); }));
    QPointer<ProjectorWindow> courtroom = projector()->window();
    ASSERT_TRUE(courtroom);
    ASSERT_TRUE(wait_for([&] { return courtroom->isVisible(); }));
    const QString dir = state_dir();

    // The user closes the window from its title bar while the courtroom
    // watches; the program's event loop must end by itself.
    auto* close = w->findChild<QAbstractButton*>(QStringLiteral("btn_close"));
    ASSERT_TRUE(close && close->isVisible()) << "the title bar's close button";
    bool timed_out = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timed_out = true;
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, w, [&] { click(close); });
    guard.start(15000);
    QCoreApplication::exec();
    guard.stop();
    EXPECT_FALSE(timed_out) << "the courtroom window kept the program running";
    EXPECT_TRUE(courtroom) << "the courtroom window lives until the program ends";

    session_state::wait_for_writes();
    const auto marker = session_state::read_session(dir);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->clean_shutdown);
    EXPECT_TRUE(marker->projector_active) << "the show was never taken down before the end";
    EXPECT_EQ(marker->projector_screen.value_or(QString()), QStringLiteral("Courtroom"));
}
