/*
 * Tests the search bar alone and then the case files page built around it. Typing reaches the tree
 * only after a pause, while kind buttons act at once, so the tests wait after the first and check
 * directly after the second. The page tests run on a ResourceRig, which must exist before the page
 * because it publishes the case; the progress test also runs without one. The last test adds a
 * private PDF stack to give the page field a real document to check against.
 */
#include "resource_rig.h"
#include "test_files.h"
#include "wait.h"

#include "core/registries/task_registry.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_handoff_cache.h"
#include "core/services/pdf/pdf_manager.h"
#include "core/services/pdf/pdf_service.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/drop_down_button.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/resource_search_bar.h"
#include "ui/widgets/progress/progress_indicators.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Looks at direct children only, by the text in column 0. A null item gives null, so a failed
// lookup can be passed straight on.
QTreeWidgetItem* child_named(QTreeWidgetItem* item, const QString& name)
{
    for (int i = 0; item && i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name)
            return item->child(i);
    return nullptr;
}

// Matches the visible label, and gives null when no button carries it.
QPushButton* kind_button(ResourceSearchBar& bar, const QString& label)
{
    for (QPushButton* b : bar.filter_btns()->kind_buttons())
        if (b->text() == label)
            return b;
    return nullptr;
}

// A private PDF stack, wired as the program wires its own.
struct PdfStack
{
    // The order of the members matters: each of the last three takes references to those above it,
    // and destruction runs the other way, with the manager first.
    DocumentStore store;
    PdfHandoffCache handoff;
    PageRenderService renders;
    FileLoader loader{store, handoff, renders};
    PDFService service{loader, store};
    PDFManager manager{service, store, renders};
};

} // namespace

TEST(ResourceSearchBar, ABurstOfTypingIsOneReportOnceTypingPauses)
{
    ResourceSearchBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy texts(&bar, &ResourceSearchBar::textChanged);
    bar.search_edit()->setFocus();
    QTest::keyClicks(bar.search_edit(), QStringLiteral("ab"));
    // Two keys have gone in and nothing is out yet; the single report below carries both letters.
    EXPECT_EQ(texts.size(), 0) << "nothing while typing";
    WAIT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.at(0).at(0).toString(), QStringLiteral("ab"));

    bar.search_edit()->clear();
    // Emptying the field goes through the same pause and is reported as an empty text, which is
    // how a filter gets lifted.
    WAIT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(1).at(0).toString(), QString());
}

TEST(ResourceSearchBar, KindTogglesReportEveryCheckedKindAndStayWhenHidden)
{
    ResourceSearchBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_TRUE(bar.selected_kinds().isEmpty());
    QTest::mouseClick(bar.tab_btn(), Qt::LeftButton);
    ASSERT_TRUE(bar.filter_btns()->isVisible());
    QSignalSpy kinds(&bar, &ResourceSearchBar::kinds_changed);
    QPushButton* pdf = kind_button(bar, QStringLiteral("PDF"));
    QPushButton* video = kind_button(bar, QStringLiteral("Video"));
    ASSERT_TRUE(pdf && video);
    // PDF on, Video on, PDF off. Each click reports the whole list of checked kinds and not just
    // the change: pdf, then pdf and video, then video.
    QTest::mouseClick(pdf, Qt::LeftButton);
    QTest::mouseClick(video, Qt::LeftButton);
    QTest::mouseClick(pdf, Qt::LeftButton);
    ASSERT_EQ(kinds.size(), 3);
    EXPECT_EQ(kinds.at(0).at(0).toStringList(), QStringList{QStringLiteral("pdf")});
    EXPECT_EQ(kinds.at(1).at(0).toStringList(), (QStringList{QStringLiteral("pdf"), QStringLiteral("video")}));
    EXPECT_EQ(kinds.at(2).at(0).toStringList(), QStringList{QStringLiteral("video")});

    QTest::mouseClick(bar.tab_btn(), Qt::LeftButton);
    EXPECT_FALSE(bar.filter_btns()->isVisible());
    EXPECT_EQ(bar.selected_kinds(), QStringList{QStringLiteral("video")}) << "hidden, the kind stays in force";
}

TEST(CaseFilesPage, ItsSearchAreaIsTheSearchBarWhichFiltersTheTree)
{
    ResourceRig rig(QStringLiteral("Ash"));
    // The files are written before the page is built, so they are there when the tree first reads
    // the folder.
    ASSERT_FALSE(test_files::write_bytes(rig.file("Images/harbour.jpg"), "x").isEmpty());
    ASSERT_FALSE(test_files::write_bytes(rig.file("Images/quay.jpg"), "x").isEmpty());
    CaseFilesWidget page;
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* bar = page.findChild<ResourceSearchBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(page.search_edit(), bar->search_edit());
    EXPECT_EQ(page.dropdown_btn(), bar->dropdown_btn()) << "the tools menu hangs on the bar's button";

    QTreeWidgetItem* images = child_named(page.file_explorer()->case_root(), QStringLiteral("Images"));
    ASSERT_NE(images, nullptr);
    images->setExpanded(true);
    QTreeWidgetItem* quay = child_named(images, QStringLiteral("quay.jpg"));
    ASSERT_NE(quay, nullptr);
    bar->search_edit()->setFocus();
    QTest::keyClicks(bar->search_edit(), QStringLiteral("harb"));
    // The filter runs only once the typing pause is over, so this has to wait; the check on the
    // harbour picture after it then sees the finished result.
    WAIT_TRUE(quay->isHidden());
    EXPECT_FALSE(child_named(images, QStringLiteral("harbour.jpg"))->isHidden());

    // Text and kinds apply together: the Video kind hides the matching picture too.
    bar->toggle_filters();
    QTest::mouseClick(kind_button(*bar, QStringLiteral("Video")), Qt::LeftButton);
    // "harb" still matches this picture, so only the kind can have hidden it. No wait is needed,
    // as kinds are reported without delay.
    EXPECT_TRUE(child_named(images, QStringLiteral("harbour.jpg"))->isHidden());
}

TEST(CaseFilesPage, TheProgressLineFollowsTheProgramsWorkWithOrWithoutACase)
{
    for (const bool with_case : {false, true}) {
        // Holds a rig in the second pass only. Declared ahead of the page, it is destroyed after
        // it, so the published case outlasts the widget.
        std::optional<ResourceRig> rig;
        if (with_case)
            rig.emplace(QStringLiteral("Elm"));
        TaskRegistry tasks;
        // The page gets no PDF manager here; the task registry is all the progress line needs.
        CaseFilesWidget page(nullptr, nullptr, &tasks);
        page.resize(300, 500);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        auto* line = page.findChild<ThinProgressOverlay*>();
        ASSERT_NE(line, nullptr) << "with a case: " << with_case;
        auto* bar = page.findChild<ResourceSearchBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isVisible(), with_case);
        EXPECT_EQ(page.file_explorer()->isVisible(), with_case);
        EXPECT_EQ(line->height(), 0) << "no room while nothing runs";

        // The registry's signal is sent by hand, so no real task has to run.
        emit tasks.aggregate_progress_changed(40, QStringLiteral("Thumbnails"));
        // The line opens to 2 pixels over time, hence the wait; its colour and width are read once
        // it is open.
        WAIT_TRUE(line->isVisible() && line->height() == 2);
        EXPECT_EQ(line->color(), QColor(QStringLiteral("#3498db")));
        EXPECT_EQ(line->width(), page.width()) << "it spans the page";
        if (with_case) {
            EXPECT_LE(bar->mapTo(&page, QPoint(0, bar->height())).y(), line->y()) << "below the search area";
            EXPECT_LE(line->y() + line->height(), page.file_explorer()->y()) << "above the tree";
        }
        // 100 with an empty text marks the end of the work. The line turns green at once, stays
        // for a moment and then folds back to no height.
        emit tasks.aggregate_progress_changed(100, QString());
        EXPECT_EQ(line->color(), QColor(QStringLiteral("#2ecc71")));
        EXPECT_TRUE(line->isVisible()) << "held green for a moment";
        WAIT_TRUE(!line->isVisible() && line->height() == 0);
    }
}

// Tries both ways of committing a page number. The field counts from 1 and the signal from 0, so
// "3" sends 2 and "10" sends 9 in a document of ten pages. "0", "11", "abc" and "2.5" name no
// page: they send nothing and turn the border red.
TEST(CaseFilesPage, ThePageFieldActsOnReturnAndWhenTheFieldIsLeft)
{
    ResourceRig rig(QStringLiteral("Fir"));
    QTemporaryDir dir;
    // Declared before the window, so the page is destroyed while the PDF manager it points to
    // still exists.
    PdfStack pdf;
    pdf.manager.load_pdf(test_files::write_letter_pdf(dir.filePath(QStringLiteral("ten.pdf")), 10));
    ASSERT_EQ(pdf.manager.get_total_pages(), 10);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new CaseFilesWidget(&pdf.manager, &window);
    auto* other = new QLineEdit(&window); // somewhere else to go
    column->addWidget(page);
    column->addWidget(other);
    window.show();
    // Focus moves only in an active window, and half of the cases depend on the field losing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("RMPageInput"));
    ASSERT_NE(field, nullptr);
    QSignalSpy pages(page, &CaseFilesWidget::page_selected);

    enum class End { Return, Leave };
    struct Case
    {
        const char* text;
        End end;
        int page; // -1: marked red, nothing sent
    };
    const Case cases[] = {
        {"3", End::Return, 2},  {"3", End::Leave, 2},    {"10", End::Leave, 9},  {"0", End::Leave, -1},
        {"0", End::Return, -1}, {"abc", End::Leave, -1}, {"11", End::Leave, -1}, {"2.5", End::Return, -1},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("%1 then %2").arg(c.text, c.end == End::Return ? "Return" : "leave");
        // Text, border and recorded signals are all reset, so a red border or a signal from the
        // previous case cannot decide this one.
        field->clear();
        field->setStyleSheet({});
        pages.clear();
        field->setFocus();
        WAIT_TRUE(field->hasFocus());
        QTest::keyClicks(field, QString::fromLatin1(c.text));
        if (c.end == End::Return) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            // Moving the focus to the second field is what leaving means here; no key is pressed.
            other->setFocus();
            WAIT_TRUE(!field->hasFocus());
        }
        if (c.page >= 0) {
            // Exactly one signal: a second one for the same entry would fail too. The assertion
            // also guards the at(0) that follows.
            ASSERT_EQ(pages.size(), 1) << name.toStdString();
            // The page index is the signal's second argument.
            EXPECT_EQ(pages.at(0).at(1).toInt(), c.page) << name.toStdString();
            EXPECT_FALSE(field->styleSheet().contains(QStringLiteral("red"))) << name.toStdString();
        } else {
            EXPECT_EQ(pages.size(), 0) << name.toStdString();
            EXPECT_TRUE(field->styleSheet().contains(QStringLiteral("2px solid red"))) << name.toStdString();
        }
    }

    // An empty field does nothing, however it is left.
    field->clear();
    field->setStyleSheet({});
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(pages.size(), 0);
    // No red border either: an empty field counts as nothing entered, not as a wrong page.
    EXPECT_TRUE(field->styleSheet().isEmpty());
}
