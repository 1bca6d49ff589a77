// Start-up cost journeys through the real main window: the contextual
// palette's selection pages are not built with the window, and the first
// selection of a kind brings its page, wired to the colour routing like the
// pages built at start were.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/color_picker_manager.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

const QStringList SELECTION_PAGES{QStringLiteral("shape_line"), QStringLiteral("text"), QStringLiteral("image"),
                                  QStringLiteral("pdf"), QStringLiteral("transcript")};

QStringList built_pages(PaletteContentSwitcher* switcher)
{
    QStringList built;
    for (const QString& key : SELECTION_PAGES)
        if (switcher->is_page_built(key))
            built << key;
    return built;
}

} // namespace

// The start screen and a fresh canvas build none of the selection pages; a
// drawn and selected rectangle brings the Shape page alone, shown, with its
// swatch pair following the selection (registered with the colour routing,
// the fill open for a rectangle).
TEST(StartCostJourney, TheContextualPagesComeWithTheFirstSelectionOfTheirKind)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    PaletteContentSwitcher* switcher = w->parts().ribbon.palette;
    ASSERT_NE(switcher, nullptr);
    EXPECT_TRUE(built_pages(switcher).isEmpty()) << built_pages(switcher).join(',').toStdString();

    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Alder")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    EXPECT_TRUE(built_pages(switcher).isEmpty()) << "an open case with nothing selected builds none";
    ColorPickerManager* colours = w->parts().color_picker_manager;
    ASSERT_NE(colours, nullptr);
    const int pairs_before = colours->context_picker_count();

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(120, 60);
    drag_on_view(view, at, at + QPoint(160, 100));
    const QString where = QStringLiteral("object_type = 'Rectangle'");
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 1; }));
    const QString id = file.objects(where).front().value(QStringLiteral("object_id")).toString();
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    CanvasObjectItem* rect = find_object(view, id);
    ASSERT_NE(rect, nullptr);
    click_at(view->viewport(), QPoint(4, 4));
    click_at(view->viewport(), view_rect_of(view, rect).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));

    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QStringLiteral("shape_line"); }));
    EXPECT_EQ(built_pages(switcher), QStringList{QStringLiteral("shape_line")}) << "only the selection's own page";
    auto* page = qobject_cast<ShapeLinePage*>(switcher->page(QStringLiteral("shape_line")));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(wait_for([&] { return page->isVisible(); }));
    ASSERT_NE(page->swatches(), nullptr);
    EXPECT_EQ(colours->context_picker_count(), pairs_before + 1) << "the page's pair follows the selection";
    EXPECT_TRUE(page->swatches()->supports_fill());
    EXPECT_FALSE(page->swatches()->fill_crossed()) << "a rectangle takes a fill";
}
