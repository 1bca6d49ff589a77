// Bates numbers and exhibit stickers through the real main window: the user
// makes a case with its Bates defaults, drops a document, stamps it from the
// Bates menu and the canvas menu, and reopens the case; what happened is read
// on screen and in the case file (its own connection).
#include "courtroom_picture_support.h"
#include "row_write_log.h"
#include "user_driver.h"

#include "app/app_entry.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/stamps/bates_manager.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "test_support.h"
#include "ui/panels/color_picker/ui_color_picker.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace user;

namespace {

// NEW, the name, then the Bates fields under More Options, then Create.
bool create_case_with_bates(AppMainWindow* window, const QString& name, const QString& prefix, int start, int digits)
{
    // Each lookup or typing step that fails returns false at once, so the caller's ASSERT_TRUE
    // stops the test before the later steps run against a half-filled form.
    QAbstractButton* start_new = button(window, QStringLiteral("NEW"));
    if (!start_new)
        return false;
    click(start_new);
    if (!type_into(window, QStringLiteral("New Case Name"), name))
        return false;
    QAbstractButton* more = button(window, QStringLiteral("More Options"));
    if (!more)
        return false;
    click(more);
    // The Bates field is recognised by its placeholder text. findChildren also returns hidden
    // widgets, so the visibility test is what makes this wait for the click on More Options to
    // take effect.
    if (!wait_for([&] {
            for (QLineEdit* e : window->findChildren<QLineEdit*>())
                if (e->isVisible() && e->placeholderText() == QLatin1String("Bates"))
                    return true;
            return false;
        }))
        return false;
    if (!type_into(window, QStringLiteral("Bates"), prefix))
        return false;
    // The spin boxes are told apart by their maximum: 20 marks the digit count and 999999999 the
    // start number, while another limit gives -1 and is skipped. For the call with 100 and 5, the
    // box that stops at 20 gets 5 and the other gets 100. If either limit changes in the form,
    // that box is passed over silently and the case keeps whatever the box held.
    for (QSpinBox* box : window->findChildren<QSpinBox*>()) {
        if (!box->isVisible())
            continue;
        const int value = box->maximum() == 20 ? digits : box->maximum() == 999999999 ? start : -1;
        if (value < 0)
            continue;
        click(box);
        // Ctrl+A selects the old value so that the typed digits replace it instead of being added
        // to it. Tab leaves the box, which ends the edit before the next box or Create is clicked.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Tab);
    }
    QAbstractButton* create = button(window, QStringLiteral("Create New Case"));
    if (!create)
        return false;
    click(create);
    return wait_for([&] { return window->is_canvas_surface_visible(); });
}

// Opens a second case, `other`, in between, so that the first one is really left before it is
// opened again. Items found before this call belong to the earlier opening; callers take s.view()
// afresh and look items up by the ids they saved.
bool reopen(AppMainWindow* window, const QString& case_name, const QString& other, const QString& project,
            const Session& s)
{
    // The && chain fixes the order and stops at the first step that fails. The double click is
    // repeated until the row is there to be hit. The last wait also compares the project path,
    // because a visible canvas alone could still be that of `other`.
    return go_to_start_screen(window) && create_case(window, other) && go_to_start_screen(window) && wait_for([&] {
               // Recent Cases names a case by its file.
               return double_click_list_row(window,
                                            project.isEmpty() ? case_name : QFileInfo(project).completeBaseName());
           }) &&
        wait_for([&] { return window->is_canvas_surface_visible() && s.project() == project; });
}

// A page item no more than one unit wide is passed over, so waiting on this also waits until the
// page has a real size that can be clicked and measured. Gives null when there is none.
SelectablePDFItem* first_page(GlobalStageCanvas* view)
{
    for (CanvasObjectItem* c : canvas_objects(view))
        if (auto* page = qobject_cast<SelectablePDFItem*>(c); page && page->rect().width() > 1)
            return page;
    return nullptr;
}

// The wait fills `page` from inside its condition. Its own result is not needed: after a timeout
// `page` is still null, which is also what a refused drop returns, so callers check for null
// alone.
SelectablePDFItem* drop_pdf(AppMainWindow* window, GlobalStageCanvas* view, const QString& pdf)
{
    if (!drop_on_canvas(window, view, {pdf}))
        return nullptr;
    SelectablePDFItem* page = nullptr;
    wait_for([&] { return (page = first_page(view)) != nullptr; });
    return page;
}

// The window is active again after a menu, and the canvas has the keys.
void focus_canvas(QWidget* window, GlobalStageCanvas* view)
{
    window->activateWindow();
    // Waits at most two seconds and goes on either way. Events are then processed once so that the
    // focus change is delivered before the caller sends its keys.
    wait_for([&] { return window->isActiveWindow(); }, 2000);
    view->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Clicks the centre of the item as it lies in the view at that moment. The item has to be on show
// with its centre uncovered, otherwise the click lands on something else; callers therefore wait
// for the selection they expect.
void click_item(GlobalStageCanvas* view, const QGraphicsItem* item)
{
    click_at(view->viewport(), view_rect_of(view, item).center());
}

// Reads one named object out of the row's metadata_json. Unreadable JSON or a missing section
// gives an empty map, whose values read as 0, false or an empty string, so a check for false
// cannot tell a stored false from an absent one.
QVariantMap section(const QVariantMap& row, const char* name)
{
    const QJsonObject meta = QJsonDocument::fromJson(row.value("metadata_json").toString().toUtf8()).object();
    return meta.value(QLatin1String(name)).toObject().toVariantMap();
}

// Stamps that are not on show are included, which the batch test relies on: it finds the stamp of
// page index 2 while page 1 is displayed. The order is that of canvas_objects, so callers that
// need a particular stamp compare pointers, ids or page numbers.
std::vector<BatesTextBoxItem*> stamps(GlobalStageCanvas* view)
{
    std::vector<BatesTextBoxItem*> out;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (auto* stamp = qobject_cast<BatesTextBoxItem*>(c))
            out.push_back(stamp);
    return out;
}

// `page` counts from zero: in a batch that starts at ABC00100, page 2 finds ABC00102. With several
// stamps on one page the first one met is returned, so it suits pages that carry a single stamp.
BatesTextBoxItem* stamp_for_page(GlobalStageCanvas* view, int page)
{
    for (BatesTextBoxItem* stamp : stamps(view))
        if (stamp->pdf_page_num() == page)
            return stamp;
    return nullptr;
}

// Works as stamps() does, in canvas order, so front() is a definite sticker only while there is
// one; with two, the caller keeps its id to find it again.
std::vector<ExhibitStickerItem*> stickers(GlobalStageCanvas* view)
{
    std::vector<ExhibitStickerItem*> out;
    for (CanvasObjectItem* c : canvas_objects(view))
        if (auto* sticker = qobject_cast<ExhibitStickerItem*>(c))
            out.push_back(sticker);
    return out;
}

// Opens `title` on the menu bar, then its submenu `submenu`, and clicks `entry`.
bool choose_submenu(QWidget* window, const QString& title, const QString& submenu, const QString& entry)
{
    return choose_menu_path(window, {title, submenu, entry});
}

// Right-clicks the item and picks `entry` from the menu; the entries seen go to `seen`.
bool choose_from_menu_on(GlobalStageCanvas* view, const QGraphicsItem* item, const QString& entry,
                         QStringList* seen = nullptr)
{
    return choose_from_context_menu(view, view_rect_of(view, item).center(), entry, {}, seen);
}

// Carries the name of the case to the child process. When it is unset or empty, RestartChild skips
// itself, so an ordinary run of all tests does not fail there.
constexpr char RESTART_ENV[] = "QH_E2E_STAMP_RESTART_CASE";

// Each stamp's page, text, place on its page (rounded) and whether it shows.
QString stamp_report(GlobalStageCanvas* view)
{
    // One line per stamp, for example "2 ABC00102 480,760 -" for a stamp that is not on show.
    // Rounding the position hides tiny differences from storing and reloading, and sorting the
    // lines removes the canvas order, so reports from two processes can be compared as plain text.
    QStringList lines;
    for (BatesTextBoxItem* stamp : stamps(view))
        lines << QStringLiteral("%1 %2 %3,%4 %5")
                     .arg(stamp->pdf_page_num())
                     .arg(stamp->text())
                     .arg(qRound(stamp->pos().x()))
                     .arg(qRound(stamp->pos().y()))
                     .arg(stamp->is_shown() ? QStringLiteral("shown") : QStringLiteral("-"));
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The second start of a restart: the case is opened from Recent Cases once
// the program is up again, and the child reports its stamps.
TEST(StampJourney, RestartChild)
{
    const QString case_name = qEnvironmentVariable(RESTART_ENV);
    if (case_name.isEmpty())
        GTEST_SKIP() << "runs only as the second start of a journey";
    Session s;
    ASSERT_TRUE(s.window);
    // The row is looked for again and again because the list may not be filled yet when the window
    // appears.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(s.window.get(), case_name); }));
    ASSERT_TRUE(wait_for([&] { return s.window->is_canvas_surface_visible(); }));
    // Waits for at least one stamp as well as the page, so that the report below is not empty when
    // the settling starts.
    ASSERT_TRUE(wait_for([&] { return first_page(s.view()) != nullptr && !stamps(s.view()).empty(); }));
    // Pages arrive from the render worker; their children are placed then.
    QString last;
    // Settled means two readings in a row are equal and no render is pending. `last` starts empty
    // and the report has at least one line, so the first pass cannot count as settled. A timeout
    // is not asserted here: the report is printed as it stands, and the parent's comparison shows
    // the difference.
    wait_for([&] {
        const QString now = stamp_report(s.view());
        const bool settled = now == last;
        last = now;
        return settled && !first_page(s.view())->is_render_pending();
    });
    // The two marker lines let the parent cut the report out of the other text that the test
    // runner prints to stdout. The flush pushes it out before anything else in the process can go
    // wrong.
    std::printf("STAMPS-BEGIN\n%s\nSTAMPS-END\n", qPrintable(stamp_report(s.view())));
    std::fflush(stdout);
}

// Batch Apply labels every page from the case's defaults, each stamp with its
// own page's id and shown only while the page item shows that page; Delete
// takes one stamp as one undo step and one undo takes the whole batch.
TEST(StampJourney, BatchApplyLabelsEachPageAndUndoesInOneStep)
{
    // Declared before the session, so it is destroyed after it: the folder with the PDF is still
    // there while the window is being torn down.
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("production.pdf"), 10);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // Prefix ABC, start 100 and five digits make the ten pages run from ABC00100 to ABC00109.
    ASSERT_TRUE(create_case_with_bates(w, QStringLiteral("Hazel v. Orchard"), QStringLiteral("ABC"), 100, 5));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();

    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Batch Apply")));
    // Asking by parent_id also proves that the stamps are stored as children of the page item, not
    // as loose objects on the slide.
    const QString where = QStringLiteral("object_type = 'Bates' AND parent_id = '%1'").arg(page_id);
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 10u; })) << "one stored stamp per page";

    QSet<QString> page_ids;
    // The number follows from the page index, not from the order of the rows: index 2 gives 100 +
    // 2 = 102, padded with zeros to five places, so ABC00102. The set then collects the page ids,
    // and a repeated or missing id would leave it with fewer than ten entries.
    for (const QVariantMap& row : file.objects(where)) {
        const QVariantMap identity = section(row, "identity");
        const int n = identity.value("page_num").toInt();
        EXPECT_EQ(identity.value("bates_no").toString(), QStringLiteral("ABC%1").arg(100 + n, 5, 10, QLatin1Char('0')));
        page_ids.insert(identity.value("pdf_page_id").toString());
        EXPECT_TRUE(section(row, "interaction").value("is_visible").toBool()) << "Hide stays off";
    }
    EXPECT_EQ(page_ids.size(), 10) << "each stamp carries its own page's id";
    // Being shown and being visible are two things here: is_shown() follows the page on display,
    // while the stored is_visible flag checked above stays true for all ten stamps.
    BatesTextBoxItem* third = stamp_for_page(view, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), QStringLiteral("ABC00102"));
    EXPECT_FALSE(third->is_shown()) << "page 1 is shown: the stamp of page index 2 is not";
    ASSERT_NE(stamp_for_page(view, 0), nullptr);
    EXPECT_TRUE(stamp_for_page(view, 0)->is_shown());

    // The page turns (as the focus bar turns it): now only that page's stamp shows.
    page->set_pdf_info(page->file_path(), 2);
    // Read without waiting, so the stamps have to follow the page within the set_pdf_info call
    // itself.
    EXPECT_TRUE(third->is_shown());
    EXPECT_FALSE(stamp_for_page(view, 0)->is_shown());
    EXPECT_TRUE(section(*file.object(third->object_id()), "interaction").value("is_visible").toBool())
        << "showing by page writes no visibility";
    EXPECT_EQ(page->pdf_page_id(),
              section(*file.object(third->object_id()), "identity").value("pdf_page_id").toString())
        << "the stamp's page id is the id of the page it shows on";

    // Delete takes that stamp only; undo brings it back.
    const QString third_id = third->object_id();
    // The click can reach this stamp because the page was turned to index 2 above; on page index 0
    // it would not be on show.
    click_item(view, third);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(third_id); })) << "a click selects the stamp";
    // The menu and the clicks may have left the focus elsewhere, and Delete has to reach the
    // canvas to act on the selected stamp.
    focus_canvas(w, view);
    key(w, Qt::Key_Delete);
    // From here on the stamp is followed by its id and no longer through `third`, since deletion
    // ends the item's place on the canvas.
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 9u; }));
    EXPECT_FALSE(file.object(third_id).has_value());
    EXPECT_TRUE(file.object(page_id).has_value()) << "the page stays";
    focus_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // The count alone would also be met by a new stamp. Asking for the old id as well proves that
    // undo brings back the same object.
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 10u && file.object(third_id).has_value(); }))
        << "undo restores just that stamp";
    EXPECT_EQ(section(*file.object(third_id), "identity").value("bates_no").toString(), QStringLiteral("ABC00102"));

    // One more undo takes the whole batch.
    focus_canvas(w, view);
    // The stack held the batch and then the deletion. The undo above took back the deletion, so
    // this one reaches the batch, and all ten rows have to go with it.
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return file.objects(where).empty(); })) << "one undo removes the batch";
    EXPECT_TRUE(stamps(view).empty());
    // Redo puts the ten stamps back so that the restart below has something to restore.
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 10u; })) << "redo brings the batch back";

    // Quit, start again, open the case: every stamp where it was, the one of
    // the shown page alone on show.
    const QString before = stamp_report(view);
    // The report was taken first because the view goes away with the window. The window is closed
    // and destroyed before the child starts, so that the child reads what was saved and the two
    // programs do not have the case open side by side.
    s.window->close();
    s.window.reset();
    // The case name is passed without its full stop, because Recent Cases lists a case by its file
    // name and the child looks for that row.
    const ChildRun again = run_child(QStringLiteral("StampJourney.RestartChild"),
                                     {{QLatin1String(RESTART_ENV), QStringLiteral("Hazel v Orchard")}},
                                     ChildOutput::StdoutOnly);
    ASSERT_TRUE(again.finished);
    const QString& out = again.out;
    EXPECT_EQ(again.exit_code, 0) << out.toStdString();
    // The end marker is searched with its leading line break, so that the break is not counted as
    // part of the report.
    const qsizetype begin = out.indexOf("STAMPS-BEGIN\n"), end = out.indexOf("\nSTAMPS-END");
    ASSERT_TRUE(begin >= 0 && end > begin) << out.toStdString();
    // "STAMPS-BEGIN" and its line break are 13 characters. With begin at 0 and end at 40, the
    // report is the 27 characters from position 13.
    EXPECT_EQ(out.mid(begin + 13, end - begin - 13).toStdString(), before.toStdString());
}

// A locked stamp with its font comes back locked and in that font; Delete
// leaves a locked stamp where it is.
TEST(StampJourney, LockAndFontSurviveReopening)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("letter.pdf"), 3);

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    // Prefix LB-, start 7 and three digits make the first number LB-007.
    ASSERT_TRUE(create_case_with_bates(w, QStringLiteral("Linden v. Brook"), QStringLiteral("LB-"), 7, 3));
    const QString project = s.project();
    CaseFile file(project);
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);

    // The canvas menu's stamp group: Bates, Exhibit Sticker and a greyed Forms.
    QStringList seen;
    ASSERT_TRUE(choose_from_menu_on(view, page, QStringLiteral("Bates"), &seen));
    // indexOf gives -1 when the entry is missing, and the check for at least 1 also makes sure
    // that there is an entry before it to read. That entry has to be "|", which shows that Bates
    // opens a group of its own, and the next three must come in exactly this order.
    const qsizetype at = seen.indexOf(QStringLiteral("Bates"));
    ASSERT_GE(at, 1);
    EXPECT_EQ(seen.at(at - 1), QStringLiteral("|")) << seen.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(seen.mid(at, 3),
              QStringList({QStringLiteral("Bates"), QStringLiteral("Exhibit Sticker"), QStringLiteral("Forms~")}));
    ASSERT_TRUE(wait_for([&] { return stamps(view).size() == 1u; }));
    BatesTextBoxItem* stamp = stamps(view).front();
    const QString id = stamp->object_id();
    EXPECT_EQ(stamp->text(), QStringLiteral("LB-007")) << "the case's defaults seed the run";

    // Unlocked, it moves; then a second stamp from the Bates menu takes the
    // corner and is left untouched.
    const QPointF placed = stamp->pos();
    // The drag goes up and to the left, away from the corner and into the page, so the page edge
    // does not stop it. The offset is in view pixels while pos() is in page units, so the check
    // asks for a clear move of more than 20 and not for an exact distance.
    const QPoint grab = view_rect_of(view, stamp).center();
    drag_on_view(view, grab, grab - QPoint(120, 60));
    ASSERT_TRUE(wait_for([&] { return (stamp->pos() - placed).manhattanLength() > 20; })) << "an unlocked stamp moves";
    // The click moves the selection from the dragged stamp back to the page, which Apply Bates is
    // then meant to label.
    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page->object_id()); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    ASSERT_TRUE(wait_for([&] { return stamps(view).size() == 2u; }));
    // The order in which stamps() lists the two is not relied on: whichever is not the dragged
    // stamp is the new one.
    BatesTextBoxItem* untouched = stamps(view).front() == stamp ? stamps(view).back() : stamps(view).front();
    const QString untouched_id = untouched->object_id();
    // This position comes from placement alone, with no drag, so that reopening is checked for a
    // placed stamp as well as for a moved one.
    const QPointF untouched_at = untouched->pos();

    // The font, bold and lock commands are meant for this stamp, so it has to be the selection
    // before the menu is opened. The lock is chosen last, and the row is read once the lock is in
    // it.
    click_item(view, stamp);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    ASSERT_TRUE(choose_submenu(w, QStringLiteral("Bates"), QStringLiteral("Bates Font"), QStringLiteral("Georgia")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Bold Bates")));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Lock Bates")));
    ASSERT_TRUE(wait_for([&] { return section(*file.object(id), "interaction").value("is_locked").toBool(); }));
    EXPECT_EQ(section(*file.object(id), "content").value("font_family").toString(), QStringLiteral("Georgia"));

    // Locked: a drag leaves it, Delete leaves it.
    const QPointF before = stamp->pos();
    const QPoint from = view_rect_of(view, stamp).center();
    drag_on_view(view, from, from - QPoint(60, 40));
    EXPECT_EQ(stamp->pos(), before) << "a locked stamp does not move";
    focus_canvas(w, view);
    key(w, Qt::Key_Delete);
    QTest::qWait(300); // shows that nothing happens
    EXPECT_TRUE(file.object(id).has_value()) << "Delete on a locked stamp removes nothing";

    ASSERT_TRUE(reopen(w, QStringLiteral("Linden v. Brook"), QStringLiteral("Aspen Holdings"), project, s));
    ASSERT_TRUE(wait_for([&] { return stamps(s.view()).size() == 2u; })) << "the stamps are rebuilt";
    // The items are new after reopening, so both stamps are found by their saved ids in the view
    // the session has now; `stamp`, `untouched` and `page` are not used again.
    auto* back = qobject_cast<BatesTextBoxItem*>(find_object(s.view(), id));
    ASSERT_NE(back, nullptr);
    auto* untouched_back = qobject_cast<BatesTextBoxItem*>(find_object(s.view(), untouched_id));
    ASSERT_NE(untouched_back, nullptr);
    // The wait allows for a position that is settled only after the page has been rendered. Half a
    // unit leaves room for rounding on the way through the case file.
    EXPECT_TRUE(wait_for([&] { return (untouched_back->pos() - untouched_at).manhattanLength() < 0.5; }))
        << "a stamp comes back where it was placed";
    EXPECT_EQ(back->object_id(), id);
    EXPECT_EQ(back->text(), QStringLiteral("LB-007"));
    EXPECT_TRUE(back->is_bates_locked());
    EXPECT_EQ(back->font_family(), QStringLiteral("Georgia"));
    EXPECT_TRUE(back->bold());
    EXPECT_TRUE(wait_for([&] { return (back->pos() - before).manhattanLength() < 0.5; }))
        << "a locked stamp comes back where it was";
}

// Two stickers in a row get two numbers; a red fill and a resize are stored
// and come back.
TEST(StampJourney, StickersGetTheirOwnNumbersAndKeepTheirFill)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("exhibit.pdf"), 2);

    StartedCase started(QStringLiteral("Rowan v. Ash"));
    ASSERT_TRUE(started.opened());
    // These names are references into `started`, bound in the order its members are declared, so
    // reordering the members of StartedCase would change what they mean here.
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(choose_from_menu_on(view, page, QStringLiteral("Exhibit Sticker")));
    ASSERT_TRUE(wait_for([&] { return stickers(view).size() == 1u; }));
    // The page is clicked again so that the second sticker, too, is asked for on the page and not
    // on the sticker just added.
    click_item(view, page);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    const QString where = QStringLiteral("object_type = 'ExhibitSticker'");
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 2u; }));
    QSet<QString> numbers;
    for (const QVariantMap& row : file.objects(where))
        numbers.insert(section(row, "identity").value("exhibit_no").toString());
    EXPECT_EQ(numbers.size(), 2) << "two stickers in a row get different numbers";
    // One blank number and one real number would also make two different entries, so blanks are
    // ruled out separately.
    EXPECT_FALSE(numbers.contains(QString()));

    // The first sticker: red from the Color Picker, and a new size.
    ExhibitStickerItem* sticker = stickers(view).front();
    const QString id = sticker->object_id();
    const QString number = sticker->number();
    click_item(view, sticker);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    QWidget* panel = show_panel(w, QStringLiteral("Color Picker"));
    ASSERT_NE(panel, nullptr);
    auto* picker = qobject_cast<UI_ColorPicker*>(panel);
    ASSERT_NE(picker, nullptr);
    QLineEdit* hex = picker->hex_field();
    // The hex field becomes usable once the picker has taken up the selection; typing earlier
    // would be lost on a disabled field.
    ASSERT_TRUE(wait_for([&] { return hex->isEnabled(); })) << "a selected sticker takes a fill";
    auto* fill_swatch = picker->findChild<QAbstractButton*>(QStringLiteral("FillSwatch"));
    ASSERT_NE(fill_swatch, nullptr);
    // The fill swatch is picked before the colour is typed, so that the value goes to the fill.
    // The old text is selected first so that the typing replaces it, and Return commits it.
    click(fill_swatch);
    click(hex);
    hex->selectAll();
    QTest::keyClicks(hex, QStringLiteral("#FF0000"));
    QTest::keyClick(hex, Qt::Key_Return);
    // rgb() leaves the transparency out of the comparison, so the stored red matches whether or
    // not its text carries an alpha part.
    ASSERT_TRUE(wait_for([&] {
        return QColor::fromString(section(*file.object(id), "visuals").value("brush_color").toString()).rgb() ==
            QColor(Qt::red).rgb();
    })) << "the fill is stored";
    EXPECT_EQ(sticker->fill_color().rgb(), QColor(Qt::red).rgb());
    // The size is set by a direct call, with no mouse involved. The wait that follows makes sure
    // it has reached the case file before the case is left.
    sticker->resize_to(QRectF(0, 0, 60, 50)); // as the handles' drag ends
    ASSERT_TRUE(wait_for([&] { return section(*file.object(id), "transform").value("width").toDouble() == 60; }));

    ASSERT_TRUE(reopen(w, QStringLiteral("Rowan v. Ash"), QStringLiteral("Elm Yard"), project, s));
    ASSERT_TRUE(wait_for([&] { return stickers(s.view()).size() == 2u; }));
    // The number, the fill and the size are all checked on the sticker with the saved id, since
    // the two stickers may be listed in a different order after reopening.
    auto* back = qobject_cast<ExhibitStickerItem*>(find_object(s.view(), id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->number(), number);
    EXPECT_EQ(back->fill_color().rgb(), QColor(Qt::red).rgb()) << "the red fill survives reopening";
    // A page's stamps take their stored size once the page is rendered.
    EXPECT_TRUE(wait_for([&] { return back->rect().size() == QSizeF(60, 50); })) << "the resize survives reopening";
}

// Apply Bates, Lock Bates, then Add Exhibit Sticker, on a page shown in court: each is
// written once (one new row, no row written again) as one undo step; after
// each, its undo and its redo the case file read through a second
// connection, the canvas and the courtroom agree, and the stamp or sticker
// comes back where it was.
TEST(StampJourney, ApplyBatesAndAStickerAreOneWriteAndOneStepThatTheCaseFileCanvasAndCourtFollow)
{
    // The courtroom picture needs a second screen; with one screen the test stops here instead of
    // failing later on a picture that cannot be compared.
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("apply.pdf"), 3);
    StartedCase started(QStringLiteral("Apply Court"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    // The page's own row has to be stored before the writes are counted, otherwise it could turn
    // up in the log as an extra write.
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing(); })) << "F5 shows the slide in court";
    focus_canvas(w, view);
    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    // Polls until the projected picture is close to what the canvas should give. A mean difference
    // below 2.0 tolerates small drawing differences but is no proof on its own that an object is
    // gone, which is why the undo below is also compared with an earlier picture.
    auto court_agrees = [&] {
        return wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        });
    };
    ASSERT_TRUE(court_agrees());
    // Taken after the two have agreed, so it is a settled picture of the slide without a stamp.
    const QImage court_before = courtroom_view::settled_picture(projector);

    // Every insert and update of a row from here on.
    ASSERT_TRUE(row_write_log::count_row_writes(project));
    // Adds one log row per inserted object. The trigger writes to journey_writes, so that table
    // has to exist before the first insert, which is why this comes after count_row_writes. A
    // stamp inserted and then updated would be logged twice and fail the checks for 1.
    row_write_log::execute_on(project,
                              "CREATE TRIGGER journey_insert AFTER INSERT ON canvas_objects "
                              "BEGIN INSERT INTO journey_writes VALUES (NEW.object_id); END;");
    // Uses the position in the undo stack and not its length: index() goes down by one on undo and
    // up by one on redo, while the number of commands stays the same.
    auto steps = [] { return context().undo_manager->stack()->index(); };
    const int before = steps();
    const QString where = QStringLiteral("object_type = 'Bates' AND parent_id = '%1'").arg(page_id);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; })) << "one stored stamp";
    const QString id = file.objects(where).front().value("object_id").toString();
    EXPECT_EQ(steps(), before + 1) << "one undo step";
    EXPECT_EQ(context().undo_manager->stack()->undoText(), QStringLiteral("Apply Bates"));
    // The first count allows one write in total and the second ties that write to this stamp.
    // Together they rule out a second write of the stamp and any logged write of the page's row.
    EXPECT_EQ(file.count(QStringLiteral("journey_writes")), 1) << "one write of one row: the stamp's";
    EXPECT_EQ(file.count(QStringLiteral("journey_writes"), QStringLiteral("object_id = '%1'").arg(id)), 1);

    // The stamp on the canvas is the stored one, where the row says.
    auto agree = [&](const char* step) {
        // The trace names the step in a failure message, since the same checks run after applying
        // and after redoing. An ASSERT that fails in here leaves the lambda and not the test, so
        // the steps that follow still run.
        SCOPED_TRACE(step);
        BatesTextBoxItem* stamp = nullptr;
        // The stamp is looked up on each call because undo takes it off the canvas and redo may
        // put a new item there; the id check shows that it is the same object.
        ASSERT_TRUE(wait_for([&] { return (stamp = stamp_for_page(view, 0)) != nullptr; }));
        EXPECT_EQ(stamp->object_id(), id);
        EXPECT_EQ(stamp->parentItem(), page);
        const auto row = file.object(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(stamp->text(), section(*row, "identity").value("bates_no").toString());
        EXPECT_FALSE(stamp->text().isEmpty());
        // The row holds the position as a fraction of the page's reference size: a rel_x of 0.75
        // on a page 600 units wide means x = 450, which has to match the item to within half a
        // unit.
        EXPECT_NEAR(row->value("rel_x").toDouble() * page->norm_reference_rect().width(), stamp->pos().x(), 0.5);
        EXPECT_NEAR(row->value("rel_y").toDouble() * page->norm_reference_rect().height(), stamp->pos().y(), 0.5);
        // The left edge follows from the page's right edge less the stamp's width and the inset.
        // With the edge at 600, a width of 80 and an inset of 10, say, x would be 510.
        EXPECT_NEAR(stamp->pos().x(),
                    page->bounding_rect().right() - stamp->rect().width() - BatesManager::CORNER_INSET, 0.5)
            << "in the page's bottom right corner";
        EXPECT_TRUE(stamp->is_shown());
        EXPECT_TRUE(court_agrees()) << "the courtroom shows the slide as the canvas does";
    };
    agree("applied");

    focus_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before; }));
    EXPECT_TRUE(wait_for([&] { return file.objects(where).empty() && stamps(view).empty(); }))
        << "undone: no stamp in the case file or on the canvas";
    EXPECT_TRUE(court_agrees());
    // court_agrees() alone would pass if the canvas and the courtroom both still showed the stamp,
    // so the picture is also held against the one taken before it was applied.
    EXPECT_LT(courtroom_view::mean_difference(courtroom_view::settled_picture(projector), court_before), 2.0)
        << "nor in court";

    // Empties the log so that the count after the redo starts at zero and does not include the
    // write from the first time.
    row_write_log::execute_on(project, "DELETE FROM journey_writes");
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return steps() == before + 1; }));
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; }));
    EXPECT_EQ(file.count(QStringLiteral("journey_writes")), 1) << "redone: the stamp's row written once";
    agree("redone");

    // Lock Bates from the menu: one step, undone as it is stored.
    focus_canvas(w, view);
    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    // Here the page is selected, not the stamp, so the command has to find the stamp through its
    // page; the other lock test selects the stamp itself.
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Lock Bates")));
    auto locked = [&] { return section(*file.object(id), "interaction").value("is_locked").toBool(); };
    ASSERT_TRUE(wait_for(locked)) << "Lock is stored";
    // Applying the stamp made it before + 1, and the lock adds one more.
    EXPECT_EQ(steps(), before + 2) << "one undo step";
    EXPECT_TRUE(wait_for([&] { return stamp_for_page(view, 0)->is_bates_locked(); }));
    focus_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    // locked() reads the row without checking that it exists. That holds here because undoing the
    // lock leaves the stamp in place.
    EXPECT_TRUE(wait_for([&] { return !locked() && !stamp_for_page(view, 0)->is_bates_locked(); }))
        << "undone: unlocked in the case file and on the canvas";
    EXPECT_EQ(steps(), before + 1);

    // An exhibit sticker on the same page: one new row, one step, undone
    // and redone through the case file, the canvas and the court alike.
    row_write_log::execute_on(project, "DELETE FROM journey_writes");
    focus_canvas(w, view);
    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    const QString sticker_where = QStringLiteral("object_type = 'ExhibitSticker' AND parent_id = '%1'").arg(page_id);
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    ASSERT_TRUE(wait_for([&] { return file.objects(sticker_where).size() == 1u; })) << "one stored sticker";
    const QString sticker_id = file.objects(sticker_where).front().value("object_id").toString();
    // The undo of the lock left the index at before + 1. Pushing the sticker discards the undone
    // lock from the stack, so the index becomes before + 2, the same figure as after the lock.
    EXPECT_EQ(steps(), before + 2) << "one more undo step";
    EXPECT_EQ(file.count(QStringLiteral("journey_writes")), 1) << "one write: the sticker's row";
    auto sticker_agrees = [&](const char* step) {
        SCOPED_TRACE(step);
        ExhibitStickerItem* sticker = nullptr;
        // The pointer is assigned only when the list is not empty, since front() on an empty
        // vector is undefined. The sticker is looked up afresh on each call, as the stamp is
        // above.
        ASSERT_TRUE(wait_for([&] { return !stickers(view).empty() && (sticker = stickers(view).front()); }));
        EXPECT_EQ(sticker->object_id(), sticker_id);
        EXPECT_EQ(sticker->parentItem(), page);
        EXPECT_EQ(sticker->number(), section(*file.object(sticker_id), "identity").value("exhibit_no").toString());
        EXPECT_EQ(sticker->number(), QStringLiteral("1")) << "the case's first sticker";
        // Unlike the stamp, the sticker sits right at the page corner, with no inset in the
        // expected value.
        EXPECT_NEAR(sticker->pos().x(), page->bounding_rect().left(), 0.5) << "in the page's top left corner";
        EXPECT_NEAR(sticker->pos().y(), page->bounding_rect().top(), 0.5);
        EXPECT_TRUE(court_agrees());
    };
    sticker_agrees("added");
    focus_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return file.objects(sticker_where).empty() && stickers(view).empty(); }))
        << "undone: no sticker";
    // One undo takes back the sticker alone; the stamp applied earlier has to survive it.
    EXPECT_TRUE(file.object(id).has_value()) << "the stamp stays";
    EXPECT_TRUE(court_agrees());
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return file.objects(sticker_where).size() == 1u; }));
    sticker_agrees("redone");
}

namespace {

// Where the row of `id` puts its object on the page, in the page's units.
QRectF stored_place(const CaseFile& file, const QString& id, const CanvasObjectItem* page)
{
    // A missing row gives an empty rectangle. It does not match the real place of a stamp, so a
    // caller that polls simply goes on waiting until the row is there.
    const auto row = file.object(id);
    if (!row)
        return {};
    const QSizeF unit = page->norm_reference_rect().size();
    // All four values are fractions of the page's reference size: on a page 600 units wide, a
    // rel_x of 0.5 and a rel_w of 0.2 give a left edge of 300 and a width of 120.
    return {row->value("rel_x").toDouble() * unit.width(), row->value("rel_y").toDouble() * unit.height(),
            row->value("rel_w").toDouble() * unit.width(), row->value("rel_h").toDouble() * unit.height()};
}

// The four values are compared one by one, each to less than half a unit. The right and bottom
// edges can therefore differ by a little more: a left edge off by 0.4 and a width off by 0.4 still
// pass, with the right edge 0.8 away.
bool near_rect(const QRectF& a, const QRectF& b)
{
    return std::abs(a.left() - b.left()) < 0.5 && std::abs(a.top() - b.top()) < 0.5 &&
        std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

// F5 on the canvas, then the courtroom's picture against the canvas.
std::function<bool()> show_in_court(AppMainWindow* w, GlobalStageCanvas* view)
{
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    // When the courtroom does not open, the caller gets a check that says false each time, so the
    // failure shows at its first comparison and no null projector is used.
    if (!wait_for([&] { return projector && projector->is_showing(); }))
        return [] { return false; };
    // The pointers are captured by value because the locals of this function are gone when the
    // check runs. The check must not be used after the view or the projector has been destroyed.
    return [projector, view] {
        return wait_for([&] {
            return courtroom_view::mean_difference(courtroom_view::settled_picture(projector),
                                                   courtroom_view::expected_picture(view)) < 2.0;
        });
    };
}

} // namespace

// The top handle of a stamp in the page's foot dragged down past its bottom
// edge turns the stamp over below the page; it is pushed back onto the
// page, and the drag, its undo and its redo leave it where the case file
// (a second connection), the canvas and the courtroom all put it.
TEST(StampJourney, AStampsHandleDraggedPastThePageFootLeavesItOnThePageThroughUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("foot.pdf"), 2);
    StartedCase started(QStringLiteral("Foot Court"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    const std::function<bool()> court_agrees = show_in_court(w, view);
    focus_canvas(w, view);
    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Apply Bates")));
    BatesTextBoxItem* stamp = nullptr;
    ASSERT_TRUE(wait_for([&] { return (stamp = stamp_for_page(view, 0)) != nullptr; }));
    const QString id = stamp->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    // Gives the stamp's rectangle in the coordinates of its parent, the page, so that it can be
    // compared directly with stored_place(). `stamp` is kept through undo and redo here, because
    // the steps taken back change the stamp and do not remove it.
    auto shown = [&] { return stamp->mapRectToParent(stamp->rect()); };
    const QRectF placed = shown();
    ASSERT_TRUE(near_rect(stored_place(file, id, page), placed));

    // `expected` is handed in so that the same checks serve the place before the drag and the one
    // after it. The page bounds are widened by half a unit so that rounding does not count as
    // leaving the page.
    auto agree = [&](const char* step, const QRectF& expected) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return near_rect(stored_place(file, id, page), expected); }))
            << "the case file holds " << stored_place(file, id, page).top() << "+"
            << stored_place(file, id, page).height();
        EXPECT_TRUE(wait_for([&] { return near_rect(shown(), expected); }))
            << "the canvas shows " << shown().top() << "+" << shown().height();
        EXPECT_TRUE(page->bounding_rect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown())) << "on the page";
        EXPECT_TRUE(court_agrees()) << "the courtroom shows the slide as the canvas does";
    };
    agree("applied", placed);

    // The stamp, picked, shows its handles; the top one is taken down past
    // the stamp's bottom edge and the page's foot.
    focus_canvas(w, view);
    click_item(view, stamp);
    // Asks for exactly this one id, not just that it is among the selected, so that the handles
    // dragged next belong to the stamp alone.
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    ASSERT_TRUE(wait_for([&] { return stamp->handles_visible(); }));
    const QRectF r = stamp->rect();
    // Mapping to the view rounds to whole pixels, so the pixel is mapped back to confirm that it
    // still hits the top handle. Missing it would move the stamp instead of resizing it.
    const QPoint top = view->mapFromScene(stamp->mapToScene(QPointF(r.center().x(), r.top())));
    ASSERT_EQ(stamp->get_handle_at(stamp->mapFromScene(view->mapToScene(top))), ItemHandle::Top);
    const QPoint foot = view->mapFromScene(page->mapToScene(page->bounding_rect().bottomLeft()));
    const int steps = context().undo_manager->stack()->index();
    // Aims 25 pixels below the page's foot but stays two pixels inside the viewport. With the foot
    // at 700 and a viewport 720 high, the target is the smaller of 725 and 718, so 718. The x
    // value is kept, so the drag is straight down.
    drag_on_view(view, top, QPoint(top.x(), std::min(foot.y() + 25, view->viewport()->height() - 2)));
    ASSERT_TRUE(wait_for([&] { return context().undo_manager->stack()->index() == steps + 1; })) << "one undo step";
    ASSERT_TRUE(wait_for([&] { return !near_rect(shown(), placed); })) << "the stamp took the drag";
    // The resulting place is taken from the canvas and then serves as the expected value for the
    // case file and for the redo. The two checks that follow make sure that it is a sensible one
    // first.
    const QRectF made = shown();
    EXPECT_GT(made.height(), placed.height()) << "turned over, it reaches from its old foot to the pointer";
    EXPECT_NEAR(made.bottom(), page->bounding_rect().bottom(), 0.5) << "pushed back to stand on the page's foot";
    agree("made", made);

    focus_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return context().undo_manager->stack()->index() == steps; }));
    // Undo has to give back the place from before the drag, including the height, and not just put
    // the stamp right way up again.
    agree("undone", placed);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return context().undo_manager->stack()->index() == steps + 1; }));
    agree("redone", made);
}

// A fill from the Color Picker on an exhibit sticker, undone: the case file
// holds the fill the sticker had, and the sticker and the courtroom show its
// yellow again; redone, the new fill in all three.
TEST(StampJourney, AStickersFillUndoneGivesBackItsYellowInTheCaseFileOnTheCanvasAndInCourt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("tint.pdf"), 1);
    StartedCase started(QStringLiteral("Tint Court"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    const std::function<bool()> court_agrees = show_in_court(w, view);
    focus_canvas(w, view);
    click_item(view, page);
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(page_id); }));
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Bates"), QStringLiteral("Add Exhibit Sticker")));
    ASSERT_TRUE(wait_for([&] { return stickers(view).size() == 1u; }));
    ExhibitStickerItem* sticker = stickers(view).front();
    const QString id = sticker->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(id).has_value(); }));
    // Kept as the raw text of the row, so that the check after the undo can ask for the very same
    // value and not just for the same look.
    const QString before = section(*file.object(id), "visuals").value("brush_color").toString();

    auto agree = [&](const char* step, const QColor& drawn) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] {
            // A stored colour with an alpha of 0 stands for no fill of its own, and the default
            // yellow is expected in its place; with an alpha above 0 the stored colour itself is
            // compared. The row is polled, and the item is then read once without a wait.
            const QColor stored = QColor::fromString(
                section(*file.object(id), "visuals").value("brush_color").toString());
            return (stored.alpha() > 0 ? stored : ExhibitStickerItem::DEFAULT_FILL).rgb() == drawn.rgb();
        })) << "the case file holds "
            << section(*file.object(id), "visuals").value("brush_color").toString().toStdString();
        EXPECT_EQ(sticker->fill_color().rgb(), drawn.rgb())
            << "the canvas shows " << sticker->fill_color().name().toStdString();
        EXPECT_TRUE(court_agrees()) << "the courtroom shows the slide as the canvas does";
    };
    agree("added", ExhibitStickerItem::DEFAULT_FILL);

    focus_canvas(w, view);
    // Escape comes before the click, and the wait asks for this one id alone, so that the page
    // selected earlier is not coloured along with the sticker.
    key(w, Qt::Key_Escape);
    click_item(view, sticker);
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{id}; }));
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "the picker colours the selection";
    // The swatch is clicked only if the picker is in another mode, and the wait confirms the mode
    // before a colour is chosen, as the colour would otherwise go to something other than the
    // fill.
    if (picker->mode() != QLatin1String("fill"))
        click(picker->findChild<QAbstractButton*>(QStringLiteral("FillSwatch")));
    ASSERT_TRUE(wait_for([&] { return picker->mode() == QLatin1String("fill"); }));
    const int steps = context().undo_manager->stack()->index();
    // The colour button is found by its hex text; #0099FF is the same colour as the QColor(0x00,
    // 0x99, 0xff) expected below.
    QAbstractButton* blue = button(picker, QStringLiteral("#0099FF"));
    ASSERT_NE(blue, nullptr);
    click(blue);
    ASSERT_TRUE(wait_for([&] { return context().undo_manager->stack()->index() == steps + 1; })) << "one undo step";
    agree("filled", QColor(0x00, 0x99, 0xff));

    focus_canvas(w, view);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return context().undo_manager->stack()->index() == steps; }));
    agree("undone", ExhibitStickerItem::DEFAULT_FILL);
    // Stricter than agree(), which would also accept the default yellow written out in place of a
    // transparent value. Undo has to restore the stored text exactly.
    EXPECT_EQ(section(*file.object(id), "visuals").value("brush_color").toString(), before)
        << "the fill it had, as it was stored";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return context().undo_manager->stack()->index() == steps + 1; }));
    agree("redone", QColor(0x00, 0x99, 0xff));
}
