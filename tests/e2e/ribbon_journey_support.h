#pragma once
// The ribbon journeys: what is selected, and where the slide sits while
// objects of each kind are clicked in turn.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace user {

inline QStringList selected_ids()
{
    QStringList ids;
    if (SelectionManager* selection = context().selection_manager)
        for (CanvasObjectItem* item : selection->get_selected_items())
            if (item)
                ids << item->object_id();
    return ids;
}

// Where the slide sits in the window, the canvas's room and the palette's
// height, once the layouts a click set off have run.
struct SlidePlace
{
    QSize port;
    QRect slide;
    int palette_h = 0;
    bool operator==(const SlidePlace&) const = default;
    friend void PrintTo(const SlidePlace& p, std::ostream* os)
    {
        *os << "port " << p.port.width() << "x" << p.port.height() << ", slide " << p.slide.x() << "," << p.slide.y()
            << " " << p.slide.width() << "x" << p.slide.height() << ", palette " << p.palette_h << " tall";
    }
};

inline SlidePlace settled_place(AppMainWindow* w, GlobalStageCanvas* view)
{
    // A page change lays the palette out, then the window's panels get their
    // heights back one turn later: a few turns let both land.
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const QRect on_view = view->mapFromScene(view->canvas_rect()).boundingRect();
    return {view->viewport()->size(), QRect(view->viewport()->mapTo(w, on_view.topLeft()), on_view.size()),
            w->parts().tool_palette_mount->contextual_palette->height()};
}

struct CanvasClick
{
    const char* what;
    QString id; // empty: bare canvas
};

// Clicks each object (or bare canvas at `bare`) in turn, waits for the
// selection it makes and expects the slide where it was at `start`; the
// palette page each click showed is appended to `pages`.
inline void click_each_keeping_place(AppMainWindow* w, GlobalStageCanvas* view, QPoint bare,
                                     const std::vector<CanvasClick>& clicks, const SlidePlace& start,
                                     QStringList& pages)
{
    PaletteContentSwitcher* switcher = w->parts().tool_palette_mount->contextual_palette->content;
    for (const CanvasClick& each : clicks) {
        // Read where it shows now: a moved slide would move the object too.
        const QPoint at = each.id.isEmpty() ? bare : view_rect_of(view, find_object(view, each.id)).center();
        click_at(view->viewport(), at);
        if (each.id.isEmpty())
            ASSERT_TRUE(wait_for([] { return selected_ids().isEmpty(); })) << each.what;
        else
            ASSERT_TRUE(wait_for([&] { return selected_ids() == QStringList{each.id}; })) << each.what;
        const SlidePlace now = settled_place(w, view);
        pages << switcher->current_tab_key();
        EXPECT_EQ(now, start) << "after clicking " << each.what << " (page " << pages.last().toStdString() << ")";
    }
}

} // namespace user
