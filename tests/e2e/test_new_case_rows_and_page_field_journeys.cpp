// A new case through the real main window: its first deck and slide are rows
// of the case file the moment the canvas shows, and a reopened case comes back
// on that same slide; and the Resource Manager's page field says which page is
// on show, nothing once the last page of the slide is deleted.
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace user;

namespace {

// What the Case Files page's page field reads, as shown.
QString page_field_text(UIResourceManager* panel)
{
    auto* field = panel->case_files()->findChild<QLineEdit*>(QStringLiteral("RMPageInput"));
    return field ? field->text() : QStringLiteral("<no field>");
}

} // namespace

// "Create New Case" on the start screen: as soon as the canvas shows, the
// case file holds one deck and, in it, the slide on show at place 0; a slide
// added next comes after it; the case closed and opened again from Recent
// Cases shows that first slide, not a new blank one.
TEST(Intake3Journey, ANewCaseHoldsItsFirstDeckAndSlideRowsAtOnce)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Harlow v. Penmarch");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    ASSERT_FALSE(project.isEmpty());
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());

    // Read at once, no waiting: the rows are there when the canvas is.
    const CaseFile file(project);
    const QString deck = file.only_deck();
    EXPECT_FALSE(deck.isEmpty()) << "one deck row";
    const std::vector<QVariantMap> slides = file.rows(
        QStringLiteral("SELECT slide_id, deck_id, slide_order FROM slides"));
    ASSERT_EQ(slides.size(), 1u) << "the first slide's row";
    EXPECT_EQ(slides.front().value("slide_id").toString(), first);
    EXPECT_EQ(slides.front().value("deck_id").toString(), deck);
    EXPECT_EQ(slides.front().value("slide_order").toLongLong(), 0);

    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    const std::vector<QVariantMap> both = file.rows(
        QStringLiteral("SELECT slide_id, deck_id FROM slides ORDER BY slide_order"));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.at(0).value("slide_id").toString(), first);
    EXPECT_EQ(both.at(1).value("slide_id").toString(), second);
    EXPECT_EQ(both.at(1).value("deck_id").toString(), deck);

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Oakes Holdings"), project));
    EXPECT_TRUE(shown_slide(first)) << "the reopened case shows its first slide";
    EXPECT_EQ(CaseFile(project).count(QStringLiteral("slides")), 2) << "no blank slide was added";
}

// A PDF dropped on the canvas: the page field reads 1 of its 3 pages. The
// page deleted with the Delete key leaves no document on show, and the field
// says so (empty beside "Total Pages: 0"), so Enter in it goes nowhere. Undone,
// the page and the field's 1 are back.
TEST(Intake3Journey, ThePageFieldIsEmptyOnceTheLastPageOfTheSlideIsDeleted)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath(QStringLiteral("tenancy.pdf")), 3);
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Quarry Lane")));
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    GlobalStageCanvas* view = s.view();

    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 3"); }))
        << total_pages_text(panel).toStdString();
    EXPECT_TRUE(wait_for([&] { return page_field_text(panel) == QStringLiteral("1"); }))
        << page_field_text(panel).toStdString();

    const QString id = page->object_id();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    click_at(view->viewport(), view_rect_of(view, page).center());
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) && find_object(view, id)->isSelected(); }));
    key(w, Qt::Key_Delete);
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) == nullptr; }));
    ASSERT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 0"); }))
        << total_pages_text(panel).toStdString();
    EXPECT_TRUE(wait_for([&] { return page_field_text(panel).isEmpty(); }))
        << "the field reads \"" << page_field_text(panel).toStdString() << "\" with no page on show";

    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return find_object(view, id) != nullptr; }));
    EXPECT_TRUE(wait_for([&] { return total_pages_text(panel) == QStringLiteral("Total Pages: 3"); }))
        << total_pages_text(panel).toStdString();
    EXPECT_TRUE(wait_for([&] { return page_field_text(panel) == QStringLiteral("1"); }))
        << "after the undo: " << page_field_text(panel).toStdString();
}
