// The zoom a slide was left at comes back when its case is opened again:
// the slide is shown as the user left it, not fitted whole.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation/canvas_state_node.h"
#include "core/stage/global_stage_canvas.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

namespace {

double stored_zoom(const CaseFile& file, const QString& slide)
{
    const auto rows = file.rows(QStringLiteral("SELECT state_json FROM slides WHERE slide_id = '%1'").arg(slide));
    if (rows.size() != 1)
        return -1;
    return CanvasStateNode::from_json_text(rows.front().value(QStringLiteral("state_json")).toString()).zoom;
}

// Until every call queued so far has run.
bool turn_over()
{
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    return wait_for([&] { return turned; });
}

// Three presses of the canvas's zoom button `name`; the zoom it ends at.
double zoom_by(AppMainWindow* w, GlobalStageCanvas* view, const QString& name)
{
    auto* sign = w->findChild<QAbstractButton*>(name);
    if (!sign)
        return -1;
    const double before = view->transform().m11();
    for (int i = 0; i < 3; ++i)
        click(sign);
    wait_for([&] { return view->transform().m11() != before; });
    return view->transform().m11();
}

// The case opened from the start screen's recent cases, settled.
bool open_from_recent(Session& s, const QString& project)
{
    AppMainWindow* w = s.window.get();
    if (!wait_for([&] { return double_click_list_row(w, QFileInfo(project).completeBaseName()); }, 20000) ||
        !wait_for([&] { return s.project() == project && !w->is_switching_case(); }, 30000))
        return false;
    return turn_over() && turn_over();
}

} // namespace

// The case closed for another and opened again, then zoomed out
// and the program ended and started again: each time the slide shows at the
// zoom it was left at, which the case file holds.
TEST(ZoomReopenJourney, TheZoomASlideWasLeftAtComesBackWhenTheCaseIsOpenedAgain)
{
    std::optional<NewCase> made;
    double zoomed = 0;
    {
        Session s;
        ASSERT_TRUE(s.window);
        AppMainWindow* w = s.window.get();
        made = new_case(s, QStringLiteral("Zoomed v. Fitted"));
        ASSERT_TRUE(made);
        CaseFile file(made->project);
        const double fitted = s.view()->transform().m11();
        zoomed = zoom_by(w, s.view(), QStringLiteral("ZoomPlusBtn"));
        ASSERT_GT(zoomed, fitted * 1.2);

        // Another case opened closes it; opened again, it is read back from its file.
        ASSERT_TRUE(go_to_start_screen(w));
        ASSERT_TRUE(create_case(w, QStringLiteral("Another Matter")));
        ASSERT_TRUE(go_to_start_screen(w));
        ASSERT_TRUE(open_from_recent(s, made->project));
        EXPECT_NEAR(stored_zoom(file, made->first_slide), zoomed, 1e-6) << "the zoom the slide was left at is stored";
        EXPECT_NEAR(s.view()->transform().m11(), zoomed, 1e-6)
            << "the slide shows at " << s.view()->transform().m11() << ", fitted at " << fitted;

        zoomed = zoom_by(w, s.view(), QStringLiteral("ZoomMinusBtn"));
    }
    CaseFile file(made->project);
    EXPECT_NEAR(stored_zoom(file, made->first_slide), zoomed, 1e-6) << "the zoom at the program's end is stored";
    Session s;
    ASSERT_TRUE(s.window);
    ASSERT_TRUE(open_from_recent(s, made->project));
    EXPECT_NEAR(s.view()->transform().m11(), zoomed, 1e-6)
        << "after a restart the slide shows at " << s.view()->transform().m11();
}
