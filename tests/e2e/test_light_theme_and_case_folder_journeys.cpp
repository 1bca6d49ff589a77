// A new user's walk through the real window: the light theme's see-through
// buttons, status line, tiles and Slide Elements; the contextual palette's
// page name beside a focused PDF's buttons and its Exhibit Sticker button;
// files copied into the case folder from outside the program; a slide
// switch out of focus mode.
#include "focus_journey_support.h"
#include "print_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/projector/ui_projector.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_folder_watch.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace user;

namespace {

// The mean grey of the widget's face as the window paints it.
int face_grey(QWidget* widget)
{
    QWidget* top = widget->window();
    const QImage image = top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).toImage();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return image.isNull() ? 0 : int(sum / (qint64(image.width()) * image.height()));
}

// The spread of greys over a box's words, right of its tick box, as the
// window paints them: words in the face's own grey look unavailable.
int words_contrast(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect words = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    QWidget* top = box->window();
    const QImage image = top->grab(QRect(box->mapTo(top, words.topLeft()), words.size())).toImage();
    int lo = 255;
    int hi = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            lo = std::min(lo, qGray(image.pixel(x, y)));
            hi = std::max(hi, qGray(image.pixel(x, y)));
        }
    return hi - lo;
}

} // namespace

// Light Mode from Window Tools: the start screen's drop zone, the Grid and
// Display dropdowns, the status line, the slide tiles' captions, the top
// bar's and canvas tools' glyphs and Slide Elements stay readable; so they
// do in Default (no sheet, the platform's light faces) and in Dark Mode.
TEST(Walk4Journey, TheLightThemeKeepsTheDropdownsTheStatusLineAndSlideElementsReadable)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // The start screen's drop zone first: its words sit on its own dark face.
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QStringLiteral("Light Mode")}));
    QLabel* drag_here = nullptr;
    for (QLabel* label : w->findChildren<QLabel*>())
        if (label->text() == QLatin1String("Drag Files Here") && label->isVisible())
            drag_here = label;
    ASSERT_NE(drag_here, nullptr);
    EXPECT_TRUE(wait_for([&] { return contrast_on_screen(drag_here) > 110; }, 3000))
        << "Drag Files Here reads at " << contrast_on_screen(drag_here);
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Quill")));
    auto* stage = w->findChild<UICanvasStage*>();
    ASSERT_TRUE(stage && stage->stage_grid);
    auto* projector = qobject_cast<UIProjector*>(show_panel(w, QStringLiteral("Projector")));
    ASSERT_TRUE(projector && projector->display_button());
    ASSERT_TRUE(context().status_snackbar);
    auto* status = context().status_snackbar->findChild<QLabel*>(QStringLiteral("snackbar_current_event"));
    ASSERT_NE(status, nullptr);
    auto* elements = w->findChild<QTreeView*>(QStringLiteral("treeView_CanvasStageSelection"));
    ASSERT_NE(elements, nullptr);
    PresentationSlideWidget* tile = tile_of(w, current_slide());
    ASSERT_NE(tile, nullptr);
    auto* print = w->findChild<QPushButton*>(QStringLiteral("btn_print"));
    QWidget* grid = stage->stage_grid->main_button;
    QWidget* display = projector->display_button()->main_button;
    QWidget* arrow = projector->display_button()->dropdown_button;

    struct Seen
    {
        const char* name;
        QWidget* widget;
        int least = 110; // words; a glyph dimmed at rest reads at less
        int least_on_light = 0; // under the light theme when it differs; else `least`
    };
    std::vector<Seen> words{{"Grid Off", grid},
                            {"Display", display},
                            {"the Display arrow", arrow},
                            {"the status line", status},
                            {"the slide's tile caption", tile->title_label->label}};
    // The top bar's glyphs at rest read on its white as well as on the dark row.
    if (print)
        words.push_back({"the Print glyph at rest", print, 80, 110});
    if (auto* menu = w->findChild<QPushButton*>(QStringLiteral("btn_hamburger")))
        words.push_back({"the menu button at rest", menu, 80, 110});
    if (auto* snapshot = w->findChild<QPushButton*>(QStringLiteral("btn_snapshot")))
        words.push_back({"the Snapshot glyph at rest", snapshot, 80, 110});
    for (const char* theme : {"Light Mode", "Default", "Dark Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        for (const Seen& each : words) {
            const int least = QLatin1String(theme) == QLatin1String("Light Mode") && each.least_on_light > 0
                ? each.least_on_light
                : each.least;
            EXPECT_TRUE(wait_for([&] { return contrast_on_screen(each.widget) > least; }, 3000))
                << theme << ": " << each.name << " reads at " << contrast_on_screen(each.widget);
        }
        for (const char* caption : {"Text", "Shape", "Pen"}) {
            QAbstractButton* tool = button_under_caption(w, QLatin1String(caption));
            ASSERT_NE(tool, nullptr) << caption;
            EXPECT_TRUE(wait_for([&] { return contrast_on_screen(tool) > 80; }, 3000))
                << theme << ": the " << caption << " tool's glyph reads at " << contrast_on_screen(tool);
        }
        if (QLatin1String(theme) == QLatin1String("Default"))
            continue;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        EXPECT_TRUE(wait_for(
            [&] { return light ? face_grey(elements->viewport()) > 180 : face_grey(elements->viewport()) < 80; }, 3000))
            << theme << ": Slide Elements' face is grey " << face_grey(elements->viewport());
    }
}

// The Print tab's layer and grayscale boxes: their words read as plainly as
// the panel's other words under Light Mode, and as before under Dark Mode;
// none of them looks unavailable.
TEST(Walk4Journey, ThePrintTabsOptionWordsReadUnderTheLightTheme)
{
    StartedCase started(QStringLiteral("Quill v. Alder"));
    ASSERT_TRUE(started.opened());
    AppMainWindow* w = started.w;
    auto* print = w->findChild<QPushButton*>(QStringLiteral("btn_print"));
    ASSERT_NE(print, nullptr);
    click(print);
    PrintPanel* panel = nullptr;
    ASSERT_TRUE(wait_for([&] { return (panel = visible_print_panel(w)) != nullptr; }));
    std::vector<QCheckBox*> boxes;
    for (QCheckBox* box : panel->findChildren<QCheckBox*>())
        if (box->isVisible() && !box->text().isEmpty())
            boxes.push_back(box);
    ASSERT_GE(boxes.size(), 8u) << "the seven layers and Grayscale";
    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        for (QCheckBox* box : boxes) {
            EXPECT_TRUE(box->isEnabled()) << box->text().toStdString();
            EXPECT_TRUE(wait_for([&] { return words_contrast(box) > 110; }, 3000))
                << theme << ": \"" << box->text().toStdString() << "\" reads at " << words_contrast(box);
        }
    }
}

// A PDF page in focus: the contextual palette names its page "PDF" where
// none of the page's buttons lies, not under the Bates button.
TEST(Walk4Journey, TheFocusedPdfsPaletteNameSitsClearOfItsButtons)
{
    StartedCase started(QStringLiteral("Birch v. Quill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir dir;
    const QString pdf = test_files::write_pdf(dir.filePath(QStringLiteral("exhibit.pdf")));
    CanvasObjectItem* page = drop_page(w, s.view(), pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(s.view(), page));
    auto* switcher = w->findChild<PaletteContentSwitcher*>(QStringLiteral("palette_content_switcher"));
    ASSERT_NE(switcher, nullptr);
    ASSERT_TRUE(wait_for([&] { return switcher->current_tab_key() == QLatin1String("pdf"); }));
    QLabel* mark = switcher->watermark();
    ASSERT_NE(mark, nullptr);
    const auto buttons_under_it = [&] {
        QStringList under;
        for (QAbstractButton* b : switcher->page(QStringLiteral("pdf"))->findChildren<QAbstractButton*>())
            if (b->isVisible() && QRect(b->mapTo(switcher, QPoint(0, 0)), b->size()).intersects(mark->geometry()))
                under << (b->text().isEmpty() ? b->toolTip() : b->text());
        return under;
    };
    EXPECT_TRUE(wait_for([&] { return mark->isVisible() && mark->text() == QLatin1String("PDF"); }));
    EXPECT_TRUE(wait_for([&] { return buttons_under_it().isEmpty(); }, 3000))
        << "the name lies under " << buttons_under_it().join(", ").toStdString();
    QAbstractButton* bates = button(switcher, QStringLiteral("Bates"));
    ASSERT_NE(bates, nullptr) << "the PDF page offers its Bates button";
    EXPECT_FALSE(QRect(bates->mapTo(switcher, QPoint(0, 0)), bates->size()).intersects(mark->geometry()));

    // The focus bar's band stays dark in the light theme: its menus read light on it.
    auto* bar = qobject_cast<PDFFocusModeBar*>(focus_manager()->bar(QStringLiteral("PDF")));
    ASSERT_TRUE(bar && bar->bates.bates_dropdown && bar->forms_dropdown);
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QStringLiteral("Light Mode")}));
    for (QWidget* words : {static_cast<QWidget*>(bar->bates.bates_dropdown->main_button),
                           static_cast<QWidget*>(bar->forms_dropdown->main_button)})
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(words) > 110; }, 3000))
            << "a focus bar menu reads at " << contrast_on_screen(words);

    // Exhibit Sticker opens its viewer, also while that panel was never built.
    auto* sticker =
        switcher->page(QStringLiteral("pdf"))->findChild<QPushButton*>(QStringLiteral("ribbon_exhibit_sticker"));
    ASSERT_NE(sticker, nullptr);
    EXPECT_TRUE(sticker->isEnabled()) << "Exhibit Sticker is offered but does nothing: "
                                      << sticker->toolTip().toStdString();
    click(sticker);
    EXPECT_TRUE(wait_for([] {
        return dock_facade() && dock_facade()->is_dock_visible(QStringLiteral("Exhibit Sticker Viewer"));
    })) << "Exhibit Sticker shows its viewer";
}

// Files copied into and removed from an unfolded folder of the case by
// hand show in the Resource Manager without a refresh; the unfolded folder
// stays unfolded and the picked row stays picked.
TEST(Walk4Journey, AFileCopiedIntoTheCaseFolderShowsWithTheUsersViewKept)
{
    StartedCase started(QStringLiteral("Birch v. Quill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return child_named(tree->case_root(), QStringLiteral("Exhibits")) != nullptr; }));
    const QString case_dir = QFileInfo(s.project()).absolutePath();
    QTreeWidgetItem* exhibits = child_named(tree->case_root(), QStringLiteral("Exhibits"));
    tree->expandItem(exhibits);
    ASSERT_TRUE(wait_for([&] { return tree->folder_watch()->watched().contains(case_dir + "/Exhibits"); }))
        << "the unfolded folder is watched";
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Reports")));
    ASSERT_TRUE(wait_for([&] {
        QTreeWidgetItem* reports = child_named(tree->case_root(), QStringLiteral("Reports"));
        return reports && reports->isSelected();
    }));

    // Copied in by a file manager, not through the program.
    QTemporaryDir outside;
    const QString source = test_files::write_pdf(outside.filePath(QStringLiteral("deposition exhibit 4.pdf")));
    const QString copied = case_dir + QStringLiteral("/Exhibits/deposition exhibit 4.pdf");
    ASSERT_TRUE(QFile::copy(source, copied));
    EXPECT_TRUE(wait_for(
        [&] {
            return child_named(child_named(tree->case_root(), QStringLiteral("Exhibits")),
                               QStringLiteral("deposition exhibit 4.pdf")) != nullptr;
        },
        8000))
        << "the copied file shows without a refresh";
    QTreeWidgetItem* exhibits_now = child_named(tree->case_root(), QStringLiteral("Exhibits"));
    ASSERT_NE(exhibits_now, nullptr);
    EXPECT_TRUE(exhibits_now->isExpanded()) << "the user's unfolded folder stays unfolded";
    QTreeWidgetItem* reports_now = child_named(tree->case_root(), QStringLiteral("Reports"));
    ASSERT_NE(reports_now, nullptr);
    EXPECT_TRUE(reports_now->isSelected()) << "the picked row stays picked";

    ASSERT_TRUE(QFile::remove(copied));
    EXPECT_TRUE(wait_for(
        [&] {
            return child_named(child_named(tree->case_root(), QStringLiteral("Exhibits")),
                               QStringLiteral("deposition exhibit 4.pdf")) == nullptr;
        },
        8000))
        << "a file removed by hand leaves the tree";
    // A change that ends as it began (a scratch file come and gone) is
    // looked at and refreshes nothing.
    const int refreshes = tree->folder_watch()->refreshes();
    const int checks = tree->folder_watch()->checks();
    QFile scratch(case_dir + QStringLiteral("/Exhibits/.scratch"));
    ASSERT_TRUE(scratch.open(QIODevice::WriteOnly));
    scratch.close();
    ASSERT_TRUE(QFile::remove(scratch.fileName()));
    ASSERT_TRUE(wait_for([&] { return tree->folder_watch()->checks() > checks; }));
    EXPECT_EQ(tree->folder_watch()->refreshes(), refreshes);
}

// A page in focus, then another slide picked on the timeline: Selection
// Properties and the position fields let go of the page left behind.
TEST(Walk4Journey, ASlideSwitchFromFocusModeLeavesNoSelectionShown)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Quill")));
    QTemporaryDir dir;
    CanvasObjectItem* page = drop_page(w, s.view(), test_files::write_pdf(dir.filePath(QStringLiteral("exhibit.pdf"))));
    ASSERT_NE(page, nullptr);
    const QString first = current_slide();
    CaseFile file(s.project());
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    page = rendered_page(s.view());
    ASSERT_NE(page, nullptr);
    SelectionProperties* inspector = w->parts().selection_properties;
    ASSERT_NE(inspector, nullptr);
    click_at(s.view()->viewport(), view_rect_of(s.view(), page).center());
    ASSERT_TRUE(double_click_into_focus(s.view(), page));
    ASSERT_TRUE(wait_for([&] { return !inspector->id_box()->text().isEmpty(); })) << "the page is shown first";
    auto* stage = w->findChild<UICanvasStage*>();
    ASSERT_NE(stage, nullptr);

    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    EXPECT_TRUE(wait_for([&] { return inspector->id_box()->text().isEmpty(); }, 3000))
        << "Selection Properties still names " << inspector->id_box()->text().toStdString();
    EXPECT_TRUE(wait_for([&] { return stage->lineEdit_Xaxis->text().isEmpty(); }, 3000))
        << "the X field still reads " << stage->lineEdit_Xaxis->text().toStdString();
}

// A name typed in the Resource Manager's search is found in a case folder
// the user never unfolded (the dropped exhibit is filed in Exhibits); the
// next case opened starts without that search.
TEST(Walk4Journey, TheSearchFindsAFileInAFolderNeverUnfolded)
{
    StartedCase started(QStringLiteral("Birch v. Quill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir dir;
    ASSERT_NE(drop_page(w, s.view(), test_files::write_pdf(dir.filePath(QStringLiteral("libtasn1.pdf")))), nullptr);
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return child_named(tree->case_root(), QStringLiteral("Exhibits")) != nullptr; }));
    ASSERT_FALSE(child_named(tree->case_root(), QStringLiteral("Exhibits"))->isExpanded());
    ASSERT_TRUE(type_into(panel, QStringLiteral("Search Keywords"), QStringLiteral("libtasn")));
    // The field is white in the dark theme too: what is typed must read on it.
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("search_edit"));
    ASSERT_NE(field, nullptr);
    const int words = qGray(field->palette().color(QPalette::Text).rgb());
    const int face = qGray(field->palette().color(QPalette::Base).rgb());
    EXPECT_GT(std::abs(face - words), 110) << "the typed search is grey " << words << " on grey " << face;
    EXPECT_TRUE(wait_for([&] {
        QTreeWidgetItem* found = child_named(child_named(tree->case_root(), QStringLiteral("Exhibits")),
                                             QStringLiteral("libtasn1.pdf"));
        return found && !found->isHidden() && found->parent()->isExpanded();
    })) << "the search shows the exhibit under its unfolded folder";
    EXPECT_TRUE(child_named(tree->case_root(), QStringLiteral("Reports"))->isHidden()) << "and nothing else";

    // Another case opens with its whole tree, not under the last case's search.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Aspen v. Redcliff")));
    auto* search = panel->findChild<QLineEdit*>(QStringLiteral("search_edit"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(wait_for([&] {
        return tree->case_root() && tree->case_root()->text(0) == QLatin1String("Aspen v Redcliff") &&
            !tree->case_root()->isHidden() && child_named(tree->case_root(), QStringLiteral("Reports")) &&
            !child_named(tree->case_root(), QStringLiteral("Reports"))->isHidden();
    })) << "the new case's tree is hidden under the search \""
        << search->text().toStdString() << "\"";
    EXPECT_TRUE(search->text().isEmpty());
}

namespace {

// No stroke left where the rectangle was drawn (a place on the slide, found
// on screen wherever the view now shows it as docks come and go): the view
// there is the slide's white.
bool blank_at(GlobalStageCanvas* view, const QRectF& on_slide)
{
    const QRect area = view->mapFromScene(on_slide).boundingRect();
    const QImage image = view->viewport()->grab(area.adjusted(-4, -4, 4, 4)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return false;
    return true;
}

} // namespace

// A rectangle drawn, the slide left and shown again (and a page focused and
// left beside it), then undone: it leaves the case and the canvas.
TEST(Walk4Journey, ARectangleUndoneAfterASlideRoundTripAndAFocusLeavesTheCanvas)
{
    StartedCase started(QStringLiteral("Birch v. Quill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString first = current_slide();
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    // On the slide's right part, whatever room the docks leave the canvas;
    // the page dropped later lands in the middle.
    const QRect slide_on_screen = view->mapFromScene(view->canvas_rect()).boundingRect();
    const QPoint at = slide_on_screen.topLeft() +
        QPoint(slide_on_screen.width() * 7 / 10, slide_on_screen.height() / 2);
    const QRect on_screen(at, QSize(slide_on_screen.width() / 4, slide_on_screen.height() / 4));
    const QRectF drawn = view->mapToScene(on_screen).boundingRect();
    drag_on_view(view, on_screen.topLeft(), on_screen.bottomRight());
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    ASSERT_TRUE(wait_for([&] { return !blank_at(view, drawn); })) << "the rectangle is drawn";

    ASSERT_TRUE(click_tile(w, second));
    ASSERT_TRUE(shown_slide(second));
    ASSERT_TRUE(click_tile(w, first));
    ASSERT_TRUE(shown_slide(first));
    ASSERT_TRUE(wait_for([&] { return !blank_at(view, drawn); })) << "it is back with its slide";

    // A page dropped beside it, focused and left.
    QTemporaryDir dir;
    CanvasObjectItem* page = drop_page(w, view, test_files::write_pdf(dir.filePath(QStringLiteral("exhibit.pdf"))));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(view, page));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return focus_manager()->active_key().isEmpty(); }));

    // Undo the page, then the rectangle.
    const auto rectangles = [&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size(); };
    for (int i = 0; i < 6 && rectangles() > 0; ++i) {
        view->setFocus();
        key(w, Qt::Key_Z, Qt::ControlModifier);
        wait_for([&] { return rectangles() == 0; }, 1500);
    }
    ASSERT_EQ(rectangles(), 0u) << "the rectangle's row is gone";
    EXPECT_TRUE(wait_for([&] { return blank_at(view, drawn); }, 3000)) << "the undone rectangle is still drawn";
}
