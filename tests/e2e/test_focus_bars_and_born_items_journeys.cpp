// Where focus puts its bars, what an object added beside an open document
// remembers of it, and the order in which an opened case is announced:
// driven through the real main window, the case file read through a second
// SQLite connection.
#include "focus_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/modes/mode_manager.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session_state.h"
#include "core/stage/global_stage_canvas.h"
#include "core/focus/focus_items.h"
#include "core/focus/focus_search_controller.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/storage/database_manager.h"
#include "plain_text_pdf.h"
#include "test_files.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_navigators.h"
#include "ui/panels/focus_bars/focus_search_bar.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/title_bar/case_title_bar.h"
#include "ui/panels/title_bar/eliding_label.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/ribbon/pages/media_pages.h"
#include "ui/widgets/buttons/default_checkbox.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// The inspector's marks for the file row `name` of the Resource Manager's tree,
// picked as a user picks it.
QString badges_of_file_row(QWidget* w, SelectionProperties* inspector, ResourceFileExplorer* tree,
                           const QString& folder, const QString& name)
{
    if (!wait_for([&] { return row_named(tree, name) || double_click_tree_row(tree, folder); }) ||
        !wait_for([&] { return row_named(tree, name) != nullptr; }))
        return QStringLiteral("<no row>");
    show_panel(w, QStringLiteral("Selection Properties"));
    // Another row first: picking the same row again shows nothing new.
    click_tree_row(tree, folder);
    if (!click_tree_row(tree, name) || !wait_for([&] { return inspector->file_facts()->isVisible(); }))
        return QStringLiteral("<no facts>");
    return inspector->file_badges_label()->text();
}

// The bar the canvas stage shows above the canvas in focus, or null.
QWidget* bar_on_stage(AppMainWindow* w)
{
    QWidget* bar = w->parts().canvas_stage ? w->parts().canvas_stage->focus_toolbar() : nullptr;
    return bar && bar->isVisible() ? bar : nullptr;
}

QWidget* stage_page_navigator(AppMainWindow* w)
{
    return w->findChild<FocusPageNavigator*>(QStringLiteral("stage_page_navigator"));
}

// Double-clicks the item's middle until it is the item in focus (a recent
// exit's cooldown refuses the first tries).
bool focus_on(GlobalStageCanvas* view, CanvasObjectItem* item)
{
    return wait_for([&] {
        if (modes()->focused_item() == item && !focus_manager()->active_key().isEmpty())
            return true;
        view->centerOn(item);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        return wait_for([&] { return modes()->focused_item() == item && !focus_manager()->active_key().isEmpty(); },
                        700);
    });
}

// Escape until focus has ended.
bool leave_focus(AppMainWindow* w, GlobalStageCanvas* view)
{
    return wait_for([&] {
        if (!modes()->is_focus_active() && focus_manager()->active_key().isEmpty())
            return true;
        view->viewport()->setFocus(Qt::MouseFocusReason);
        key(w, Qt::Key_Escape);
        return wait_for([&] { return !modes()->is_focus_active() && focus_manager()->active_key().isEmpty(); }, 700);
    });
}

// A page dropped, selected and stamped from the Bates menu: the stamp.
BatesTextBoxItem* stamped_page(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, const QString& pdf)
{
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    if (!page || !wait_for([&] { return file.object(page->object_id()).has_value(); }))
        return nullptr;
    click_at(view->viewport(), view_rect_of(view, page).center());
    if (!wait_for([&] { return context().matrix->is_selected(page->object_id()); }) ||
        !choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")))
        return nullptr;
    BatesTextBoxItem* stamp = nullptr;
    wait_for([&] { return (stamp = first_object_of<BatesTextBoxItem>(view)) && file.object(stamp->object_id()); });
    return stamp;
}

// Records, each time the title bar's path shows a case, which case the
// session marker names at that moment.
class TitleWatch : public QObject
{
public:
    TitleWatch(QWidget* label, QString state_dir) : m_label(label), m_dir(std::move(state_dir))
    {
        label->installEventFilter(this);
    }
    // The marker's case when the title bar showed `project`; "<never shown>" when it did not.
    QString marker_when_shown(const QString& project) const
    {
        return m_seen.value(QFileInfo(project).absoluteFilePath(), QStringLiteral("<never shown>"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::ToolTipChange && !m_label->toolTip().isEmpty()) {
            const auto marker = session_state::read_session(m_dir);
            m_seen.insert(QFileInfo(m_label->toolTip()).absoluteFilePath(),
                          marker && marker->project_path ? *marker->project_path : QStringLiteral("<no marker>"));
        }
        return false;
    }

private:
    QWidget* m_label;
    QString m_dir;
    QHash<QString, QString> m_seen;
};

} // namespace

// A picture dropped on the stage while a document is open in the viewer
// is counted on that document: the document's file row says it has
// annotations.
TEST(FocusBarsJourney, APictureAddedWhileADocumentIsOpenMarksThatDocumentAsAnnotated)
{
    QTemporaryDir files;
    const QString png = test_files::write_png(files.filePath("scene photo.png"), 160, 100, Qt::darkCyan);
    StartedCase started(QStringLiteral("Larch v. Sedge"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // A document already filed in the case folder opens from where it lies.
    const QString folder = QStringLiteral("Pleadings");
    const QDir case_dir = QFileInfo(project).absoluteDir();
    ASSERT_TRUE(case_dir.mkpath(folder));
    const QString name = QStringLiteral("Exhibit 12.pdf");
    const QString pdf = test_files::write_letter_pdf(case_dir.filePath(folder + QLatin1Char('/') + name), 2);
    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);

    ASSERT_NE(drop_pdf(w, view, pdf), nullptr);
    ASSERT_TRUE(wait_for([&] { return file.count("canvas_objects", "object_type = 'PDF'") >= 1; }));
    // A slide of its own: the document stays open in the viewer, and no
    // page of it stands on this slide.
    ASSERT_FALSE(add_slide(w, file).isEmpty());

    auto* panel = qobject_cast<UIResourceManager*>(show_panel(w, QStringLiteral("Resource Manager")));
    ASSERT_NE(panel, nullptr);
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    const QString before = badges_of_file_row(w, inspector, tree, folder, name);
    EXPECT_FALSE(before.startsWith(QLatin1Char('<'))) << before.toStdString();
    EXPECT_FALSE(before.contains(QStringLiteral("Has annotations"))) << before.toStdString();

    const QString picture = drop_picture(w, view, file, png, 0.8, 0.25);
    ASSERT_FALSE(picture.isEmpty());
    ASSERT_TRUE(file.object(picture).has_value()) << "the picture is stored";

    show_panel(w, QStringLiteral("Resource Manager"));
    const QString after = badges_of_file_row(w, inspector, tree, folder, name);
    EXPECT_TRUE(after.contains(QStringLiteral("Has annotations"))) << after.toStdString();
}

// With the contextual ribbon on (the default), a page in focus is served by
// the ribbon's PDF page: no PDF bar takes room above the canvas, the page
// navigator stands beside it, and the bar keeps the page it would show.
TEST(FocusBarsJourney, APageInFocusLeavesTheStageToTheRibbonAndShowsThePageNavigator)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Deed.pdf"), 3);
    StartedCase started(QStringLiteral("Cedar v. Fir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* ribbon = w->parts().tool_palette_mount->contextual_palette->content;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return file.object(page->object_id()).has_value(); }));

    ASSERT_TRUE(focus_on(view, page));
    EXPECT_EQ(focus_manager()->active_key(), QStringLiteral("PDF"));
    ASSERT_TRUE(wait_for([&] { return ribbon->current_tab_key() == QStringLiteral("pdf"); }))
        << ribbon->current_tab_key().toStdString();
    ASSERT_TRUE(wait_for([&] { return stage_page_navigator(w) && stage_page_navigator(w)->isVisible(); }));
    EXPECT_EQ(bar_on_stage(w), nullptr) << "the ribbon's page serves the page in focus";
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->focused_item(), page) << "the bar's state is kept for the page";

    ASSERT_TRUE(leave_focus(w, view));
    EXPECT_FALSE(stage_page_navigator(w)->isVisible());
    EXPECT_EQ(bar_on_stage(w), nullptr);
}

// The ribbon's PDF page in focus: its own bar searches the focused
// document. The hits are counted and boxed, Next and Back walk them and
// Back from the first turns the page to the last hit.
TEST(FocusBarsJourney, ThePdfPageOfTheRibbonSearchesTheDocumentInFocus)
{
    QTemporaryDir files;
    const QString pdf = plain_text_pdf::write_depositions(files.filePath("Deposition.pdf"), 10);
    StartedCase started(QStringLiteral("Rowan v. Birch"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* ribbon = w->parts().tool_palette_mount->contextual_palette->content;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return file.object(page->object_id()).has_value(); }));

    ASSERT_TRUE(focus_on(view, page));
    ASSERT_TRUE(wait_for([&] { return ribbon->current_tab_key() == QStringLiteral("pdf"); }));
    QWidget* pdf_page = ribbon->page(QStringLiteral("pdf"));
    ASSERT_TRUE(wait_for([&] { return pdf_page->isVisible(); }));
    EXPECT_EQ(bar_on_stage(w), nullptr);
    ASSERT_TRUE(type_into(w, QStringLiteral("Search document"), QStringLiteral("witness")))
        << "a search field the user can see";
    auto* search_bar = pdf_page->findChild<FocusSearchBar*>();
    ASSERT_NE(search_bar, nullptr) << "the field is the ribbon page's";
    ASSERT_TRUE(search_bar->input->isVisible());
    // Laid out along the ribbon, not wrapped into a column of single controls.
    auto* bar = pdf_page->findChild<PDFFocusModeBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->width(), 2 * bar->height()) << bar->width() << "x" << bar->height();
    QTest::keyClick(search_bar->input, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return search_bar->result_label->text() == QStringLiteral("1/40"); }))
        << search_bar->result_label->text().toStdString();
    FocusSearchController* search = focus_manager()->search_controller();
    EXPECT_EQ(search->match_count(), 40);
    QPointer<SearchHighlightItem> layer = search->highlight_layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->rects().size(), 4) << "the hits of the page shown are boxed";

    click(search_bar->next_button);
    EXPECT_TRUE(wait_for([&] { return search_bar->result_label->text() == QStringLiteral("2/40"); }));
    click(search_bar->prev_button);
    click(search_bar->prev_button);
    EXPECT_TRUE(wait_for([&] { return search_bar->result_label->text() == QStringLiteral("40/40"); }));
    EXPECT_TRUE(wait_for([&] { return page->pdf_page_num() == 9; })) << "the page turned to the last hit";
    QStringList shown;
    for (QLabel* each : pdf_page->findChildren<QLabel*>())
        shown << each->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Page 10 / 10"))) << shown.join(QLatin1Char('|')).toStdString();

    ASSERT_TRUE(leave_focus(w, view));
    EXPECT_TRUE(layer.isNull() || layer->rects().isEmpty()) << "ending focus removes every box";
}

// The ribbon's PDF bar keeps its Bates controls whatever is chosen on the
// page in focus: a highlight clicked on the page leaves them there, and
// Apply Bates still stamps the page.
TEST(FocusBarsJourney, TheRibbonsPdfBarKeepsItsBatesControlsWhenAHighlightIsClickedInFocus)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Deed.pdf"), 2);
    StartedCase started(QStringLiteral("Alder v. Fir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* ribbon = w->parts().tool_palette_mount->contextual_palette->content;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    const QString children = QStringLiteral("parent_id = '%1'").arg(page->object_id());
    ASSERT_TRUE(wait_for([&] { return file.objects(children).size() == 1; }));
    key(w, Qt::Key_Escape);

    ASSERT_TRUE(focus_on(view, page));
    ASSERT_TRUE(wait_for([&] { return ribbon->current_tab_key() == QStringLiteral("pdf"); }));
    QWidget* pdf_page = ribbon->page(QStringLiteral("pdf"));
    ASSERT_TRUE(wait_for([&] { return pdf_page->isVisible(); }));
    auto* bar = pdf_page->findChild<PDFFocusModeBar*>();
    ASSERT_NE(bar, nullptr);
    // The bar's Bates drop-down holds the entries; beside it the stamp's
    // switches and the run settings.
    DefaultBtnDropdown* bates = bar->bates.bates_dropdown;
    ASSERT_NE(bates, nullptr);
    ASSERT_TRUE(wait_for([&] { return bates->isVisible() && bates->menu() && bar->bates.lock_switch->isVisible(); }))
        << "the ribbon shows its Bates controls";

    SelectableHighlightItem* highlight = first_object_of<SelectableHighlightItem>(view);
    ASSERT_NE(highlight, nullptr);
    click_at(view->viewport(), view_rect_of(view, highlight).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(highlight->object_id()); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->bates.lock_switch->isVisible()) << "a highlight chosen in focus leaves the Bates controls";
    EXPECT_TRUE(bar->bates.hide_switch->isVisible());
    EXPECT_TRUE(bar->bates.batch_properties->isVisible());

    QMenu* menu = bates->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(bates->mapToGlobal(QPoint(0, bates->height())));
    ASSERT_TRUE(wait_for([&] { return menu->isVisible(); }));
    QAction* apply = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Apply Bates"))
            apply = a;
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(apply).center());
    const QString where = QStringLiteral("object_type = 'Bates' AND parent_id = '%1'").arg(page->object_id());
    EXPECT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; })) << "the page in focus is stamped";
}

// The ribbon's PDF page switches the focused page's annotations off, and
// with All Pages the whole book's: both are stored in the case file.
TEST(FocusBarsJourney, TheAnnotationSwitchOfTheRibbonsPdfPageIsStored)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Plat.pdf"), 3);
    StartedCase started(QStringLiteral("Larch v. Yew"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* ribbon = w->parts().tool_palette_mount->contextual_palette->content;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    view->centerOn(page);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    ASSERT_TRUE(
        wait_for([&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page->object_id())).size() == 1; }));
    key(w, Qt::Key_Escape);

    ASSERT_TRUE(focus_on(view, page));
    ASSERT_TRUE(wait_for([&] { return ribbon->current_tab_key() == QStringLiteral("pdf"); }));
    QWidget* pdf_page = ribbon->page(QStringLiteral("pdf"));
    ASSERT_TRUE(wait_for([&] { return pdf_page->isVisible(); }));
    auto* bar = pdf_page->findChild<PDFFocusModeBar*>();
    ASSERT_NE(bar, nullptr) << "the page hosts a PDF bar";
    ASSERT_TRUE(wait_for([&] { return bar->annotations_switch->isVisible() && bar->annotations_switch->isEnabled(); }))
        << "the page has annotations";
    ASSERT_TRUE(bar->annotations_switch->isChecked());
    EXPECT_EQ(bar_on_stage(w), nullptr);
    const QString page_key = QStringLiteral("vis_") + page->pdf_page_id();
    const QString book_key = QStringLiteral("bookvis_") + page->pdf_book_id();
    auto meta = [&](const QString& key) {
        const auto rows = file.rows(QStringLiteral("SELECT value FROM project_metadata WHERE key = '%1'").arg(key));
        return rows.empty() ? QString() : rows.front().value("value").toString();
    };

    click(bar->annotations_switch);
    ASSERT_TRUE(wait_for([&] { return !meta(page_key).isEmpty(); })) << "the page's switch is stored";
    EXPECT_FALSE(context().pdf_pages_registry.data()->is_annotations_visible_by_id(page->pdf_page_id()));
    EXPECT_FALSE(bar->annotations_switch->isChecked());

    click(bar->all_pages_checkbox);
    ASSERT_TRUE(wait_for([&] { return !meta(book_key).isEmpty(); })) << "All Pages is stored for the book";
    const auto book = context().pdf_pages_registry.data()->is_book_annotations_visible(page->pdf_book_id());
    EXPECT_TRUE(book.second) << "All Pages read from the ribbon's box";
    EXPECT_FALSE(book.first) << "off, as the ribbon's switch shows";
    ASSERT_TRUE(leave_focus(w, view));
}

// A picture in focus gets the page navigator too, and, born beside an open
// document, no image bar on the stage: the ribbon's image page serves it.
TEST(FocusBarsJourney, APictureInFocusShowsThePageNavigatorAndNoImageBar)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Survey.pdf"), 2);
    const QString png = test_files::write_png(files.filePath("site.png"), 200, 120, Qt::darkMagenta);
    StartedCase started(QStringLiteral("Alder v. Hazel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(drop_pdf(w, view, pdf), nullptr);
    const QString id = drop_picture(w, view, file, png, 0.85, 0.3);
    ASSERT_FALSE(id.isEmpty());
    CanvasObjectItem* picture = find_object(view, id);
    ASSERT_NE(picture, nullptr);

    ASSERT_TRUE(focus_on(view, picture));
    EXPECT_EQ(focus_manager()->active_key(), QStringLiteral("Image"));
    EXPECT_TRUE(wait_for([&] { return stage_page_navigator(w) && stage_page_navigator(w)->isVisible(); }))
        << "the page navigator stands beside a picture in focus";
    EXPECT_EQ(bar_on_stage(w), nullptr);
    ASSERT_TRUE(leave_focus(w, view));
    EXPECT_FALSE(stage_page_navigator(w)->isVisible());
    EXPECT_TRUE(file.object(id).has_value());
}

// A Bates stamp in focus brings its own bar onto the stage, wired to the
// stamps: its Lock switch locks the stamp, and the case file keeps it.
TEST(FocusBarsJourney, AStampInFocusIsLockedFromItsBarOnTheStage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Contract.pdf"), 2);
    StartedCase started(QStringLiteral("Rowan v. Elm"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    BatesTextBoxItem* stamp = stamped_page(w, view, file, pdf);
    ASSERT_NE(stamp, nullptr);
    const QString id = stamp->object_id();
    ASSERT_FALSE(section_of(*file.object(id), "interaction").value("is_locked").toBool());
    // The page is still selected: its stamp takes a font from the Bates menu.
    ASSERT_TRUE(
        choose_menu_path(w, {QStringLiteral("Bates"), QStringLiteral("Bates Font"), QStringLiteral("Georgia")}));
    ASSERT_TRUE(wait_for([&] {
        return section_of(*file.object(id), "content").value("font_family").toString() == QLatin1String("Georgia");
    }));

    ASSERT_TRUE(focus_on(view, stamp));
    ASSERT_EQ(focus_manager()->active_key(), QStringLiteral("Bates"));
    auto* bar = qobject_cast<BatesFocusModeBar*>(focus_manager()->bar(QStringLiteral("Bates")));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar_on_stage(w) == bar; })) << "the Bates bar is on the stage";
    EXPECT_EQ(bar->text_properties->properties().value("font_family").toString(), QStringLiteral("Georgia"))
        << "the bar shows the stamp's own font";
    ToggleSliderSwitch* lock = bar->bates.lock_switch;
    ASSERT_TRUE(wait_for([&] { return lock->isVisible(); })) << "the bar offers the stamp's Lock switch";
    EXPECT_FALSE(lock->isChecked());
    click(lock);
    EXPECT_TRUE(wait_for([&] { return section_of(*file.object(id), "interaction").value("is_locked").toBool(); }))
        << "the lock is stored";
    EXPECT_TRUE(stamp->is_bates_locked());

    ASSERT_TRUE(leave_focus(w, view));
    EXPECT_EQ(bar_on_stage(w), nullptr);
    EXPECT_TRUE(section_of(*file.object(id), "interaction").value("is_locked").toBool());
}

// With the ribbon switched off (QH_RIBBON=0) a page in focus shows its PDF
// bar on the stage. Its Bates controls are up only while a stamp is the
// chosen item: hidden for the page itself, shown when the page's stamp is
// clicked, and the bar's Remove Bates then takes the stamp off the page.
TEST(FocusBarsJourney, WithTheRibbonOffThePdfBarIsOnTheStageAndItsBatesEntriesFollowTheChosenStamp)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("Lease.pdf"), 2);
    StartedCase started(QStringLiteral("Maple v. Ash"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return file.object(page->object_id()).has_value(); }));
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    const QString where = QStringLiteral("object_type = 'Bates' AND parent_id = '%1'").arg(page->object_id());
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; })) << "the selected page is stamped";

    ASSERT_TRUE(focus_on(view, page));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar_on_stage(w) == bar; })) << "the PDF bar is on the stage";
    DefaultBtnDropdown* bates = bar->bates.bates_dropdown;
    QCoreApplication::processEvents();
    EXPECT_FALSE(bates->isVisible()) << "no stamp chosen: the bar keeps its Bates controls down";
    EXPECT_FALSE(bar->bates.lock_switch->isVisible());

    BatesTextBoxItem* stamp = first_object_of<BatesTextBoxItem>(view);
    ASSERT_NE(stamp, nullptr);
    click_at(view->viewport(), view_rect_of(view, stamp).center());
    ASSERT_TRUE(wait_for([&] { return bates->isVisible() && bar->bates.lock_switch->isVisible(); }))
        << "the chosen stamp brings the Bates controls up";
    ASSERT_EQ(bar_on_stage(w), bar);
    QMenu* menu = bates->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(bates->mapToGlobal(QPoint(0, bates->height())));
    ASSERT_TRUE(wait_for([&] { return menu->isVisible(); }));
    QAction* remove = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Remove Bates"))
            remove = a;
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    EXPECT_TRUE(wait_for([&] { return file.objects(where).empty(); })) << "the page in focus has no stamp left";
    ASSERT_TRUE(leave_focus(w, view));
    EXPECT_EQ(bar_on_stage(w), nullptr);
}

// An opened case is written into the session marker before the title bar
// shows it: the marker already names each case the moment its path appears.
TEST(FocusBarsJourney, TheSessionMarkerNamesEachCaseBeforeTheTitleBarShowsIt)
{
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_NE(s.window->parts().title_bar, nullptr);
    auto* label = s.window->parts().title_bar->findChild<ElidingLabel*>();
    ASSERT_NE(label, nullptr);
    TitleWatch watch(label, context().database_manager->core().global_dir());

    ASSERT_TRUE(create_case(w, QStringLiteral("Birch v. Holly")));
    const QString first = s.project();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(watch.marker_when_shown(first), QFileInfo(first).absoluteFilePath());

    ASSERT_TRUE(go_to_start_screen(s.window.get()));
    ASSERT_TRUE(create_case(w, QStringLiteral("Yew v. Spruce")));
    const QString second = s.project();
    ASSERT_NE(second, first);
    EXPECT_EQ(watch.marker_when_shown(second), QFileInfo(second).absoluteFilePath());
    const auto marker = session_state::read_session(context().database_manager->core().global_dir());
    ASSERT_TRUE(marker && marker->project_path);
    EXPECT_EQ(*marker->project_path, QFileInfo(second).absoluteFilePath());
}
