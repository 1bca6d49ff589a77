// The contextual ribbon and the top bar through the real main window: the
// selection picks the page, its controls edit the selected objects as undo
// steps, the menus and buttons of the top bar act. Checked on screen and
// through a second connection to the case file.
#include "user_driver.h"
#include "folder_watch_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "core/settings/theme_manager.h"
#include "core/storage/database_manager.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "ui/palettes/tool_palettes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImageReader>
#include <QScreen>
#include <QMenuBar>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The contextual palette's content above the canvas.
PaletteContentSwitcher* ribbon_host(QWidget* window)
{
    return window->findChild<PaletteContentSwitcher*>(QStringLiteral("palette_content_switcher"));
}

template <typename Page>
Page* shown_page(QWidget* window)
{
    PaletteContentSwitcher* host = ribbon_host(window);
    if (!host || !host->isVisible())
        return nullptr;
    for (Page* page : host->findChildren<Page*>())
        if (page->isVisible())
            return page;
    return nullptr;
}

int undo_count()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->count() : -1;
}

// No tool draws rectangles yet: the journey places one on the shown slide
// as the shape tool will, and waits for its row.
QString place_rectangle(GlobalStageCanvas* view, const CaseFile& file)
{
    const QPointF centre = view->mapToScene(view->viewport()->rect().center());
    auto* rect = make_canvas_item<SelectableRectItem>(QRectF(centre - QPointF(80, 50), QSizeF(160, 100)),
                                                      SelectableRectItem::rect_options(QStringLiteral("Rectangle")));
    view->scene()->addItem(rect);
    const QString id = rect->object_id();
    return wait_for([&] { return file.object(id).has_value(); }) ? id : QString();
}

// A click on the rectangle's left edge as it is drawn (the stroke is what a
// click hits), not on the room its bounds keep around the stroke.
void click_edge(GlobalStageCanvas* view, const QString& id)
{
    const CanvasObjectItem* item = find_object(view, id);
    const QRectF drawn = item->mapRectToScene(item->item_rect().value_or(item->boundingRect()));
    click_at(view->viewport(), view->mapFromScene(QPointF(drawn.left(), drawn.center().y())));
}

double stored_pen_width(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    return row ? section_of(*row, "visuals").value("pen_width").toDouble() : -1;
}

} // namespace

// Selecting a rectangle shows the shape page; a new stroke width is one undo
// step stored in the case file, and Ctrl+Z gives the old width back.
// Typing "12" and Enter is one step, and one undo restores the width.
TEST(RibbonJourney, SelectedRectangleShowsTheShapePageAndItsStrokeIsOneUndoStep)
{
    StartedCase started(QStringLiteral("Birch v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_EQ(shown_page<ShapeLinePage>(w), nullptr) << "nothing selected: no contextual page";
    const QString id = place_rectangle(view, file);
    ASSERT_FALSE(id.isEmpty());

    click_edge(view, id);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); })) << "the click selects the rectangle";
    ASSERT_TRUE(wait_for([&] { return shown_page<ShapeLinePage>(w) != nullptr; })) << "the shape page shows";
    ShapeLinePage* page = shown_page<ShapeLinePage>(w);
    QSpinBox* stroke = page->stroke()->spin_box();
    const int before = stroke->value();
    ASSERT_GT(before, 0) << "the page shows the rectangle's width";
    ASSERT_TRUE(stroke->isVisible() && stroke->isEnabled());
    EXPECT_TRUE(page->shape_type()->isVisible()) << "a rectangle can change its shape";
    EXPECT_FALSE(page->ends()->isVisible()) << "only lines have ends";

    const int steps = undo_count();
    click(stroke);
    stroke->selectAll();
    QTest::keyClick(stroke, Qt::Key_7);
    QTest::keyClick(stroke, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return stored_pen_width(file, id) == 7; })) << "the width is stored";
    EXPECT_EQ(undo_count(), steps + 1) << "one undo step";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_pen_width(file, id) == before; })) << "undo restores the width";

    click(stroke);
    stroke->selectAll();
    QTest::keyClicks(stroke, QStringLiteral("12"));
    QTest::keyClick(stroke, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return stored_pen_width(file, id) == 12; }));
    EXPECT_EQ(undo_count(), steps + 1) << "typing 12 is one step (the undone one is gone)";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_pen_width(file, id) == before; })) << "one undo restores it";

    // An empty click clears the selection and the page goes.
    click_at(view->viewport(), QPoint(5, 5));
    EXPECT_TRUE(wait_for([&] { return shown_page<ShapeLinePage>(w) == nullptr; }));
}

// A typed text box, selected, shows the text page; Bold is stored in the
// box's content and undone in one step.
TEST(RibbonJourney, SelectedTextBoxShowsTheTextPageAndBoldIsStored)
{
    StartedCase started(QStringLiteral("Hazel Mills"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    QAbstractButton* text_button = button_under_caption(w, QStringLiteral("Text"));
    ASSERT_NE(text_button, nullptr);
    click(text_button);
    const QPoint at = view->viewport()->rect().center() - QPoint(100, 25);
    click_at(view->viewport(), at);
    auto box_rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return box_rows().size() == 1; }));
    const QString id = box_rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Gate log"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));

    ASSERT_TRUE(wait_for([] { return context().mode_manager->current_mode() == ApplicationMode::Select; }));
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    ASSERT_TRUE(wait_for([&] { return shown_page<RibbonTextPage>(w) != nullptr; })) << "the text page shows";
    EXPECT_EQ(shown_page<ShapeLinePage>(w), nullptr);
    RibbonTextPage* page = shown_page<RibbonTextPage>(w);
    QAbstractButton* bold = page->panel()->bold();
    ASSERT_FALSE(bold->isChecked());
    auto stored_bold = [&] {
        const auto row = file.object(id);
        return row && section_of(*row, "content").value("bold").toBool();
    };
    const int steps = undo_count();
    click(bold);
    ASSERT_TRUE(wait_for(stored_bold)) << "bold is stored";
    EXPECT_EQ(undo_count(), steps + 1);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return !stored_bold(); })) << "undo takes bold back";
}

// A text box in focus keeps no bar on the stage: the ribbon's text page,
// locked in place, sets its style, and the case file keeps it.
TEST(RibbonJourney, ATextBoxInFocusTakesBoldFromTheTextPage)
{
    StartedCase started(QStringLiteral("Hazel Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QAbstractButton* text_button = button_under_caption(w, QStringLiteral("Text"));
    ASSERT_NE(text_button, nullptr);
    click(text_button);
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 25));
    auto box_rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    ASSERT_TRUE(wait_for([&] { return box_rows().size() == 1; }));
    const QString id = box_rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(wait_for([&] { return box->is_editing(); }));
    QTest::keyClicks(view->viewport(), QStringLiteral("Gate log"));
    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    ASSERT_TRUE(wait_for([] { return context().mode_manager->current_mode() == ApplicationMode::Select; }));

    // The text tool's double-click opens the box in focus.
    ModeManager* modes = context().mode_manager;
    click(text_button);
    ASSERT_TRUE(wait_for([&] {
        if (modes->focused_item() == box)
            return true;
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, box).center());
        return wait_for([&] { return modes->focused_item() == box; }, 700);
    })) << "the text tool's double-click puts the box in focus";
    ASSERT_TRUE(wait_for([&] { return shown_page<RibbonTextPage>(w) != nullptr; })) << "the text page shows";
    PaletteContentSwitcher* host = ribbon_host(w);
    EXPECT_FALSE(host->is_tab_switching_enabled()) << "locked while the box is in focus";
    QAbstractButton* bold = shown_page<RibbonTextPage>(w)->panel()->bold();
    ASSERT_FALSE(bold->isChecked());
    auto stored_bold = [&] {
        const auto row = file.object(id);
        return row && section_of(*row, "content").value("bold").toBool();
    };
    click(bold);
    ASSERT_TRUE(wait_for(stored_bold)) << "bold from the ribbon is stored for the box in focus";
    EXPECT_TRUE(box->is_bold());
}

// Under the dark theme the menu bar is hidden and the menu button opens its
// menus; "Default" shows the bar with its menus and hides the button, "Dark
// Mode" from the bar reverses it. The Start Screen entry reaches the start
// screen with a case open.
TEST(RibbonJourney, TheMenuButtonAndTheMenuBarOpenAndTheirEntriesAct)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Rowan Dock")));
    MenuDockTabs* bar = w->parts().menu_dock_tabs;
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(w->parts().core.theme_manager->current_theme(), QStringLiteral("dark"));
    EXPECT_FALSE(bar->menu_bar()->isVisible());
    ASSERT_TRUE(bar->hamburger()->isVisible());

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Default")))
        << "the menu button's popup offers Window Tools";
    ASSERT_TRUE(wait_for([&] { return w->parts().core.theme_manager->current_theme() == QStringLiteral("default"); }));
    EXPECT_TRUE(wait_for([&] { return bar->menu_bar()->isVisible() && !bar->hamburger()->isVisible(); }));
    QStringList menus;
    for (QAction* top : bar->menu_bar()->actions())
        if (top->menu())
            menus << top->text().remove(QLatin1Char('&'));
    for (const char* name : {"File", "Edit", "Window Tools", "Projector", "Settings"})
        EXPECT_TRUE(menus.contains(QLatin1String(name))) << name;
    EXPECT_LT(menus.indexOf("Projector"), menus.indexOf("Settings")) << "Projector comes before Settings";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Dark Mode")));
    EXPECT_TRUE(wait_for([&] { return !bar->menu_bar()->isVisible() && bar->hamburger()->isVisible(); }));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Start Screen")));
    EXPECT_TRUE(wait_for([&] { return !w->is_canvas_surface_visible(); })) << "the start screen shows";
    EXPECT_FALSE(s.project().isEmpty()) << "the case stays open";
    // Entries without their feature are shown disabled, never dead.
    EXPECT_FALSE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Export")));
}

// The Snapshot button's face writes the window into the case's
// Images/Screenshots folder; Shift+1 turns the face to the selection mode
// and waits for a drag.
// The Print button asks for a print and says printing is not there yet.
TEST(RibbonJourney, SnapshotAndPrintButtonsDoWhatTheySay)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Linden Wharf")));
    MenuDockTabs* bar = w->parts().menu_dock_tabs;
    ASSERT_NE(bar, nullptr);
    const QDir shots(QDir(context().database_manager->get_project_dir()).filePath("Images/Screenshots"));
    auto pngs = [&] { return shots.entryList({QStringLiteral("*.png")}, QDir::Files); };
    ASSERT_TRUE(pngs().isEmpty());

    SnapshotToolButton* snapshot = bar->snapshot_button();
    ASSERT_TRUE(snapshot->isVisible());
    EXPECT_EQ(snapshot->mode(), QStringLiteral("window"));
    EXPECT_EQ(snapshot->main_button->focusPolicy(), Qt::TabFocus) << "a click must not move the focus";
    s.view()->viewport()->setFocus(Qt::MouseFocusReason);
    click(snapshot->main_button);
    // A 300 DPI picture of the whole window takes a while to encode.
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 1; }, 60000)) << "one snapshot in the case folder";
    QImageReader reader(shots.filePath(pngs().first()));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    // At the stored 300 DPI the window is drawn again at that resolution.
    const qreal screen_dpi = w->screen()->logicalDotsPerInch();
    EXPECT_EQ(reader.size(), s.view()->viewport()->size() * (300.0 / screen_dpi)) << "the canvas is captured";

    key(w, Qt::Key_Exclam, Qt::ShiftModifier);
    if (snapshot->mode() != QStringLiteral("region"))
        key(w, Qt::Key_1, Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return snapshot->mode() == QStringLiteral("region"); })) << "Shift+1 picks the mode";
    EXPECT_EQ(pngs().size(), 1) << "Shift+1 alone writes nothing: the selection is dragged first";

    QSignalSpy asked(bar, &MenuDockTabs::print_canvas_requested);
    ASSERT_TRUE(bar->print_button()->isVisible());
    click(bar->print_button());
    EXPECT_EQ(asked.count(), 1) << "the Print button asks to print the canvas";
}

namespace {

// Whether the part of the view showing `item` holds anything but white.
bool has_ink(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    const QRect area = view_rect_of(view, item).intersected(view->viewport()->rect());
    if (area.isEmpty())
        return false;
    const QImage shot = view->viewport()->grab(area).toImage();
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (qGray(shot.pixel(x, y)) < 128)
                return true;
    return false;
}

CanvasObjectItem* pdf_page_of(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (c->is_pdf_page())
            return c;
    return nullptr;
}

} // namespace

// File, Save As: the chosen name's folder gets the whole case (project file
// and buckets) and the window switches to it; the page still renders from
// the copy's own Exhibits. Saving onto the open case or into an existing
// folder is refused and writes nothing.
TEST(RibbonJourney, SaveAsCopiesTheWholeCaseAndSwitchesToIt)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Lease 9.pdf"), 1);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Aspen Yard")));
    const QString original = s.project();
    const QString original_dir = QFileInfo(original).absolutePath();
    GlobalStageCanvas* view = s.view();
    const QRect port = view->viewport()->rect();
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, port.center()), {pdf}));
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(original_dir + "/Exhibits/Lease 9.pdf"); }, 30000));
    ASSERT_TRUE(wait_for([&] { return pdf_page_of(view) != nullptr; }));

    QTemporaryDir target;
    QDir().mkpath(target.filePath("Taken"));
    // The dialog is answered as a user would: a name typed, Save pressed.
    auto answer = [w](const QString& path) {
        QFileDialog* dialog = nullptr;
        if (!wait_for([&] {
                dialog = w->findChild<QFileDialog*>(QStringLiteral("save_case_dialog"));
                return dialog && dialog->isVisible();
            }))
            return false;
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Save Presentation As...")));
    ASSERT_TRUE(answer(target.filePath("Taken")));
    QTest::qWait(200); // shows that nothing is switched to or written
    EXPECT_EQ(s.project(), original) << "an existing folder is refused";
    EXPECT_TRUE(QDir(target.filePath("Taken")).isEmpty());
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Save Presentation As...")));
    ASSERT_TRUE(answer(original_dir + "/Inside.qhproj"));
    QTest::qWait(200); // shows that nothing is switched to or written
    EXPECT_EQ(s.project(), original);
    EXPECT_FALSE(QFileInfo::exists(original_dir + "/Inside")) << "nothing inside the open case";

    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Save Presentation As...")));
    ASSERT_TRUE(answer(target.filePath("Aspen Copy")));
    const QString copy = target.filePath("Aspen Copy/Aspen Copy.qhproj");
    ASSERT_TRUE(wait_for([&] { return s.project() == copy; }, 30000)) << "the window switches to the copy";
    EXPECT_TRUE(QFileInfo::exists(target.filePath("Aspen Copy/Exhibits/Lease 9.pdf"))) << "the buckets came along";
    EXPECT_TRUE(QFileInfo::exists(original)) << "the original stays";
    ASSERT_TRUE(wait_for([&] { return pdf_page_of(s.view()) != nullptr; })) << "the page is on the copy's slide";
    EXPECT_TRUE(wait_for([&] { return has_ink(s.view(), pdf_page_of(s.view())); }, 15000)) << "and renders";
}

// File, Save As beside what a Save As killed midway left (its hidden folder,
// holding a project file and part of the buckets): the chosen name appears
// only with the whole case in it, the window switches to it, and nothing of
// the killed copy is left beside it.
TEST(RibbonJourney, SaveAsNamesTheCopyOnlyWhenWholeAndSweepsWhatAKilledOneLeft)
{
    StartedCase started(QStringLiteral("Aspen Yard"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, original, file, view] = started;
    const QString original_dir = QFileInfo(original).absolutePath();
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Lease 9.pdf"), 1);
    ASSERT_NE(drop_page(w, view, pdf), nullptr);
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(original_dir + "/Exhibits/Lease 9.pdf"); }, 30000));
    // A long recording already filed in the case: the copy takes a while.
    const qint64 video_size = qint64(160) << 20;
    {
        QFile video(original_dir + "/Videos/hearing.mp4");
        ASSERT_TRUE(video.open(QIODevice::WriteOnly));
        ASSERT_TRUE(video.resize(video_size));
    }

    QTemporaryDir target;
    const QString killed = target.filePath(".Aspen Copy.0badc0de.part");
    ASSERT_TRUE(QDir().mkpath(killed + "/Exhibits"));
    QProcess backup;
    backup.start("sqlite3", {original, QStringLiteral(".backup '%1/Aspen Copy.qhproj'").arg(killed)});
    ASSERT_TRUE(backup.waitForFinished(30000));
    ASSERT_EQ(backup.exitCode(), 0) << backup.readAllStandardError().toStdString();
    test_files::write_file(killed + "/Exhibits/Lease 9.pdf", "%PDF-1.4 cut sh");

    const QString copy_dir = target.filePath("Aspen Copy");
    const qint64 lease_size = QFileInfo(pdf).size();
    FolderWatch watch([&] {
        if (!QFileInfo::exists(copy_dir))
            return QStringList();
        if (QFileInfo(copy_dir + "/Videos/hearing.mp4").size() != video_size ||
            QFileInfo(copy_dir + "/Exhibits/Lease 9.pdf").size() != lease_size ||
            !QFileInfo(copy_dir + "/Aspen Copy.qhproj").isFile())
            return QStringList{QStringLiteral("the chosen name held part of the case")};
        return QStringList();
    });
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Save Presentation As...")));
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(wait_for([&] {
        dialog = w->findChild<QFileDialog*>(QStringLiteral("save_case_dialog"));
        return dialog && dialog->isVisible();
    }));
    // The new folder's full path typed into the name box, then Return.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, copy_dir);
    ASSERT_EQ(dialog->selectedFiles().value(0), copy_dir);
    QTest::keyClick(name, Qt::Key_Return);
    const QString copy = copy_dir + "/Aspen Copy.qhproj";
    ASSERT_TRUE(wait_for([&] { return s.project() == copy; }, 60000))
        << "the window switches to the copy; it shows "
        << context().status_snackbar->history().join(" | ").toStdString() << " beside "
        << QDir(target.path())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(", ")
               .toStdString();
    const int looks = watch.looks();
    EXPECT_EQ(watch.stop().join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_GT(looks, 10) << "the copy was watched";

    EXPECT_EQ(
        QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString(),
        "Aspen Copy")
        << "nothing of the killed copy is left beside it";
    EXPECT_EQ(sha256_of(copy_dir + "/Exhibits/Lease 9.pdf"), sha256_of(original_dir + "/Exhibits/Lease 9.pdf"));
    // The copy's file read on its own: whole, with the exhibit's row.
    QProcess check;
    check.start("sqlite3", {"-readonly", copy, "PRAGMA integrity_check; SELECT COUNT(*) FROM exhibits;"});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(check.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"ok", "1"}));
}
