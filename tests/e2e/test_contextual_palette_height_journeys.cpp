// The contextual palette's height through the first selection of each kind
// of object, through the real main window: a case drawn in one run of the
// program is opened in the next, where no page of the selection's kinds is
// built yet, and clicking each kind for the first time leaves the canvas
// and the slide where they were to the pixel.
#include "map_journey_support.h"
#include "user_driver.h"
#include "ribbon_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/runtime/app_context.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

using namespace user;

namespace {

constexpr char PHASE_ENV[] = "QH_E2E_RIBBON3_PHASE";
constexpr char FILES_ENV[] = "QH_E2E_RIBBON3_FILES";
const QString CASE_NAME = QStringLiteral("Heron v. Causeway");

// A rectangle, a text box, a map, a picture and a PDF page, each drawn or
// dropped as a user does.
void draw_every_kind(AppMainWindow* w, const QString& files)
{
    ASSERT_TRUE(create_case(w, CASE_NAME));
    GlobalStageCanvas* view = w->findChild<GlobalStageCanvas*>();
    ASSERT_NE(view, nullptr);
    const QPoint c = view->viewport()->rect().center();
    ASSERT_NE(place_map(w, view, QSize(200, 140)), nullptr);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    drag_on_view(view, c - QPoint(330, 170), c - QPoint(210, 80));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    click(button_under_caption(w, QStringLiteral("Text")));
    click_at(view->viewport(), c + QPoint(170, -170));
    QTest::keyClicks(view->viewport(), QStringLiteral("Gate 3"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString png = test_files::write_png(QDir(files).filePath(QStringLiteral("Survey.png")), 160, 100);
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, c + QPoint(-300, 150)), {png}));
    const QString pdf = test_files::write_letter_pdf(QDir(files).filePath(QStringLiteral("Deed 7.pdf")), 1);
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, c + QPoint(260, 140)), {pdf}));
    ASSERT_TRUE(wait_for(
        [&] {
            int pictures = 0, pages = 0;
            for (CanvasObjectItem* item : canvas_objects(view)) {
                pictures += item->is_image() && !item->is_pdf_page();
                pages += item->is_pdf_page();
            }
            return pictures == 1 && pages == 1;
        },
        30000))
        << "the picture and the PDF page are on the canvas";
}

} // namespace

// The child phase "draw" makes the case and quits, so the journey's own
// run starts with no page of these kinds built.
TEST(Ribbon3Journey, DrawChild)
{
    if (qEnvironmentVariable(PHASE_ENV) != QLatin1String("draw"))
        GTEST_SKIP() << "runs only as a child of TheFirstSelectionOfEachKindLeavesTheSlideWhereItIs";
    Session s;
    ASSERT_TRUE(s.window);
    draw_every_kind(s.window.get(), qEnvironmentVariable(FILES_ENV));
    s.window->close();
    s.window.reset();
}

// Opening the case and clicking a rectangle, a text box, a map, a picture,
// a PDF page and bare canvas, each kind for the first time in this run:
// the palette's pages are built as they are needed, yet the palette keeps
// its height, the canvas its room and the slide its place on screen to the
// pixel from before the first click.
TEST(Ribbon3Journey, TheFirstSelectionOfEachKindLeavesTheSlideWhereItIs)
{
    QTemporaryDir files;
    const ChildRun drawn = run_child(QStringLiteral("Ribbon3Journey.DrawChild"),
                                     {{QLatin1String(PHASE_ENV), QStringLiteral("draw")},
                                      {QLatin1String(FILES_ENV), files.path()}});
    ASSERT_TRUE(drawn.finished && drawn.exit_code == 0) << drawn.out.toStdString();

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // Recent Cases names the case by its file, which drops the dot.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QStringLiteral("Heron v Causeway")); }, 30000))
        << "Recent Cases lists it";
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !s.project().isEmpty(); }, 30000));
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    CaseFile file(s.project());
    const auto only_id = [&](const char* type) {
        const auto rows = file.objects(QStringLiteral("object_type = '%1'").arg(QLatin1String(type)));
        return rows.size() == 1 ? rows.front().value("object_id").toString() : QString();
    };
    QString picture, page;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* item : canvas_objects(view)) {
            if (item->is_pdf_page())
                page = item->object_id();
            else if (item->is_image())
                picture = item->object_id();
        }
        return !picture.isEmpty() && !page.isEmpty();
    }));
    const QString rect = only_id("Rectangle");
    const QString text = only_id("Text Box");
    MapObjectItem* map = only_map(view);
    ASSERT_FALSE(rect.isEmpty() || text.isEmpty());
    ASSERT_NE(map, nullptr);
    for (const QString& id : {rect, text, map->object_id(), picture, page})
        ASSERT_TRUE(wait_for([&] { return find_object(view, id) != nullptr; })) << id.toStdString();

    PaletteContentSwitcher* switcher = w->parts().tool_palette_mount->contextual_palette->content;
    ASSERT_EQ(switcher->current_tab_key(), PaletteContentSwitcher::CANVAS_PAGE);
    for (const char* key : {"shape_line", "image", "text", "map", "flag", "transcript"})
        EXPECT_FALSE(switcher->is_page_built(QLatin1String(key))) << key << ": built before its kind was selected";
    const SlidePlace start = settled_place(w, view);
    ASSERT_FALSE(start.slide.isEmpty());

    const QPoint bare = view->viewport()->rect().center() + QPoint(-40, -200);
    const std::vector<CanvasClick> clicks = {{"the rectangle", rect},  {"bare canvas", {}},
                                             {"the text box", text},   {"the map", map->object_id()},
                                             {"the picture", picture}, {"the PDF page", page},
                                             {"the rectangle", rect},  {"bare canvas", {}}};
    QStringList pages;
    ASSERT_NO_FATAL_FAILURE(click_each_keeping_place(w, view, bare, clicks, start, pages));
    EXPECT_TRUE(switcher->is_page_built(QStringLiteral("shape_line")) && switcher->is_page_built("image"))
        << "the rectangle's and the picture's pages were built on their first click";
    pages.removeDuplicates();
    EXPECT_GE(pages.size(), 3) << "the clicks went through pages of different kinds: " << pages.join(',').toStdString();
}
