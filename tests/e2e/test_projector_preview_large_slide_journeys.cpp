// A case whose slide is too large to build or draw in one turn, opened from
// Recent Cases: once the slide is whole, the Projector panel's preview shows
// all of it, as a whole render of the slide draws it.
#include "case_rows.h"
#include "image_compare.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/presentation_projector/frame_fader.h"
#include "core/presentation_projector/projector_render.h"
#include "core/managers/hydrator.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/projector/projector_preview.h"
#include "ui/panels/projector/ui_projector.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace user;

namespace {

// Built over more turns than the preview waits after the open, and drawn in
// bands.
constexpr int SHAPES = 12000;

} // namespace

TEST(Proj9Journey, TheProjectorPreviewOfALargeSlideEndsShowingAllOfIt)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Carrow v. Innes Maritime");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first = made->first_slide;
    CaseFile file(project);

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Blackwater Supply"), project, [&] {
        return case_rows::write_drawn_rectangles(project, first, QStringLiteral("shape_"), SHAPES);
    }));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(shown_slide(
        first, [&] { return int(canvas_objects(view).size()) == SHAPES && !s.window->hydrator().is_pending(); },
        60000));

    auto* panel = w->findChild<UIProjector*>();
    ASSERT_NE(panel, nullptr);
    // The slide whole, as the courtroom would see it.
    const auto whole = [&] {
        return projector_render::render_scene_snapshot(view->scene(), view->canvas_rect(), {1920, 1080}, Qt::black);
    };
    int difference = 256;
    const bool shows_all = wait_for(
        [&] {
            difference = largest_channel_difference(panel->preview()->fader()->frame(), whole());
            return difference <= 8;
        },
        30000);
    EXPECT_TRUE(shows_all) << "the preview differs from the whole slide by up to " << difference << " levels";
    EXPECT_EQ(file.count("canvas_objects"), SHAPES) << "opening and previewing stored nothing";
}
