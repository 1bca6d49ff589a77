#pragma once

// Video journeys' common steps: a small MP4 made by ffmpeg, dropping it on
// the canvas, clicking it to bind the Video Editor, and finding its rows.

#include "lavfi_clip.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_controller_item.h"
#include "ui/panels/video_editor/layers/layer_stack_widget.h"
#include "ui/panels/video_editor/layers/layer_track_row.h"
#include "ui/panels/video_editor/video_editor_dock_panel.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/ruler_scrubber.h"
#include "ui/panels/video_editor/video_timeline_widget.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTemporaryDir>

namespace video_journey {

using namespace user;
using namespace video_editor;

// Six seconds of green with a tone, 320 x 180.
inline QString make_mp4(const QString& path)
{
    return lavfi_clip::make(path, {"color=c=green:s=320x180:r=25:d=6", "sine=f=440:d=6"},
                            {"-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a",
                             "aac", "-shortest"});
}

inline VideoControllerItem* video_on(GlobalStageCanvas* view) { return first_object_of<VideoControllerItem>(view); }

// The razor marks `from` to `to` (ms) on the editor's ruler, as the user
// clicks them; the razor is taken up first unless it is in hand already.
inline void razor_span(video_editor::VideoTimelineWidget* t, qint64 from, qint64 to)
{
    if (!t->razor_btn->isChecked())
        click(t->razor_btn);
    video_editor::RulerScrubber* ruler = t->ruler;
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(from), ruler->height() / 2));
    QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->ms_to_x(to), ruler->height() / 2));
}

inline VideoPage* editor_page(AppMainWindow* w)
{
    auto* panel = qobject_cast<VideoEditorDockPanel*>(w->parts().video_editor_panel.data());
    return panel ? panel->video_page() : nullptr;
}

struct Dropped
{
    QTemporaryDir files;
    std::unique_ptr<Session> session;
    AppMainWindow* w = nullptr;
    QString project;
    VideoControllerItem* video = nullptr;
    QString source;
};

// A case with `file` dropped on its canvas, nothing clicked yet.
inline bool drop_video_file(Dropped& d, const QString& file)
{
    if (file.isEmpty())
        return false;
    d.session = std::make_unique<Session>();
    d.w = d.session->window.get();
    if (!d.w || !create_case(d.w, QStringLiteral("Harlan v. Quay")))
        return false;
    d.project = d.session->project();
    GlobalStageCanvas* view = d.session->view();
    if (!drop_on_canvas(d.w, view, {file}))
        return false;
    if (!wait_for([&] { return video_on(d.session->view()) != nullptr; }, 30000))
        return false;
    d.video = video_on(d.session->view());
    d.source = d.video->source_id();
    return !d.source.isEmpty();
}

// A case with one dropped video, nothing clicked yet.
inline bool drop_video(Dropped& d)
{
    return drop_video_file(d, make_mp4(d.files.filePath(QStringLiteral("witness Harlan.mp4"))));
}

// Binds the editor with one click on the video, away from its middle.
inline VideoPage* click_video(Dropped& d)
{
    GlobalStageCanvas* view = d.session->view();
    view->centerOn(d.video);
    QCoreApplication::processEvents();
    const QRect shown = view_rect_of(view, d.video);
    click_at(view->viewport(), shown.center() + QPoint(0, shown.height() / 3));
    VideoPage* page = editor_page(d.w);
    if (!page || !wait_for([&] { return page->timeline()->bound_source() == d.source; }))
        return nullptr;
    return page;
}

inline LayerTrackRow* annotation_row(VideoTimelineWidget* t)
{
    for (LayerTrackRow* row : t->layer_stack->rows())
        if (row->layer()->kind == qh::video_editor::KIND_ANNOTATION)
            return row;
    return nullptr;
}

} // namespace video_journey
