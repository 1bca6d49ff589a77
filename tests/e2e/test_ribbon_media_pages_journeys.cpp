// The ribbon's Image and PDF pages and the focus bars they hold, driven
// through the real main window: which page a selected or focused document
// brings up, the page turns of the ribbon's own PDF bar, and what a stamp
// or a picture does to the bar's switches. The case file is read through a
// second SQLite connection.
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/runtime/app_context.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/ribbon/pages/media_pages.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A document dropped at `fx` of the canvas's width: its page, once drawn.
SelectablePDFItem* drop_pdf_at(QWidget* w, GlobalStageCanvas* view, const QString& pdf, double fx)
{
    const QRect port = view->viewport()->rect();
    if (!drop_files(w, view->viewport()->mapTo(w, QPoint(int(port.width() * fx), port.height() / 2)), {pdf}))
        return nullptr;
    SelectablePDFItem* page = nullptr;
    wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* p = qobject_cast<SelectablePDFItem*>(c); p && p->rect().width() > 1 && !p->is_dormant() &&
                QFileInfo(p->file_path()).fileName() == QFileInfo(pdf).fileName())
                page = p;
        return page != nullptr;
    });
    return page;
}

// A section of an object's stored metadata.
QVariantMap stored_section(const CaseFile& file, const QString& id, const char* name)
{
    const std::optional<QVariantMap> row = file.object(id);
    return row ? section_of(*row, name) : QVariantMap();
}

PaletteContentSwitcher* ribbon_of(AppMainWindow* w)
{
    return w->parts().tool_palette_mount->contextual_palette->content;
}

} // namespace

// Two documents on the slide. The first, clicked, is canvas content to the
// ribbon; double-clicked, it opens in focus on its own file, and the
// ribbon's PDF page, built at that moment, turns that document's pages with
// its own bar, whose Bates entries are its own. The case file keeps each
// page on its own document throughout.
TEST(RibbonMediaJourney, TheFirstOfTwoDocumentsInFocusKeepsItsFileAndTheRibbonTurnsItsPages)
{
    QTemporaryDir files;
    const QString lease = test_files::write_letter_pdf(files.filePath("Lease.pdf"), 2);
    const QString invoice = test_files::write_letter_pdf(files.filePath("Invoice.pdf"), 1);
    StartedCase started(QStringLiteral("Alder v. Holm"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    PaletteContentSwitcher* ribbon = ribbon_of(w);
    SelectablePDFItem* first = drop_pdf_at(w, view, lease, 0.3);
    ASSERT_NE(first, nullptr);
    SelectablePDFItem* second = drop_pdf_at(w, view, invoice, 0.7);
    ASSERT_NE(second, nullptr);
    const auto stored_file = [&](const SelectablePDFItem* page) {
        return QFileInfo(stored_section(file, page->object_id(), "identity").value("file_path").toString()).fileName();
    };
    ASSERT_TRUE(wait_for([&] { return stored_file(first) == "Lease.pdf" && stored_file(second) == "Invoice.pdf"; }));

    click_at(view->viewport(), view_rect_of(view, first).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(first->object_id()); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ribbon->current_tab_key(), QStringLiteral("canvas")) << "a selected page is canvas content";
    EXPECT_EQ(ribbon->available_tabs(), QStringList{QStringLiteral("canvas")});

    ASSERT_TRUE(double_click_into_focus(view, first));
    ASSERT_TRUE(wait_for([&] { return ribbon->current_tab_key() == QStringLiteral("pdf"); }));
    EXPECT_EQ(ribbon->available_tabs(), QStringList{QStringLiteral("pdf")}) << "only the page's own tab";
    auto* pdf_page = qobject_cast<PdfPage*>(ribbon->page(QStringLiteral("pdf")));
    ASSERT_NE(pdf_page, nullptr);
    PDFFocusModeBar* bar = pdf_page->focus_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && bar->focused_item() == first; }));
    ASSERT_NE(bar->bates.bates_dropdown, nullptr);
    EXPECT_TRUE(bar->bates.bates_dropdown->isVisible()) << "the bar's own Bates entries";
    EXPECT_EQ(QFileInfo(first->file_path()).fileName(), QStringLiteral("Lease.pdf")) << "focus kept the page's file";
    EXPECT_EQ(first->pdf_page_num(), 0);

    ASSERT_TRUE(bar->next_btn->isVisible() && bar->next_btn->isEnabled());
    click(bar->next_btn);
    ASSERT_TRUE(wait_for([&] { return first->pdf_page_num() == 1; })) << "the ribbon's stepper turns the page";
    EXPECT_TRUE(wait_for([&] {
        return stored_section(file, first->object_id(), "identity").value("page_num").toInt() == 1;
    })) << "the turn is stored";
    EXPECT_EQ(stored_file(first), QStringLiteral("Lease.pdf"));
    EXPECT_EQ(stored_file(second), QStringLiteral("Invoice.pdf"));
    EXPECT_EQ(QFileInfo(second->file_path()).fileName(), QStringLiteral("Invoice.pdf"));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([] { return !modes()->is_focus_active(); }));
}

// A page in focus stamped from the ribbon's Bates entries: the new stamp is
// the item in focus and shows its number at once, drawn on its page (the
// page is not hidden as an object outside focus), and it is stored.
TEST(RibbonMediaJourney, AStampAppliedInFocusShowsItsNumberAtOnce)
{
    QTemporaryDir files;
    const QString lease = test_files::write_letter_pdf(files.filePath("Lease.pdf"), 1);
    StartedCase started(QStringLiteral("Birch v. Elm"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, lease);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(view, page));
    auto* pdf_page = qobject_cast<PdfPage*>(ribbon_of(w)->page(QStringLiteral("pdf")));
    ASSERT_NE(pdf_page, nullptr);
    DefaultBtnDropdown* bates = pdf_page->focus_bar()->bates.bates_dropdown;
    ASSERT_TRUE(wait_for([&] { return bates->isVisible() && bates->isEnabled() && bates->menu(); }));
    QMenu* menu = bates->menu();
    menu->popup(bates->mapToGlobal(QPoint(0, bates->height())));
    ASSERT_TRUE(wait_for([&] { return menu->isVisible(); }));
    QAction* apply = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Apply Bates"))
            apply = a;
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(apply).center());
    const QString where = QStringLiteral("object_type = 'Bates' AND parent_id = '%1'").arg(page->object_id());
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; })) << "the page is stamped";
    BatesTextBoxItem* stamp = nullptr;
    ASSERT_TRUE(wait_for([&] { return (stamp = qobject_cast<BatesTextBoxItem*>(modes()->focused_item())); }))
        << "the stamp is the item in focus";
    ASSERT_TRUE(wait_for([&] { return focus_manager()->active_key() == QStringLiteral("Bates"); }));
    EXPECT_TRUE(section_of(file.objects(where).front(), "interaction").value("is_visible", true).toBool());

    // The canvas's visibility pass follows the focus change: the stamp stays
    // shown through it, on its page.
    EXPECT_FALSE(wait_for([&] { return !stamp->isVisible() || !page->isVisible(); }, 1500))
        << "in focus the stamp went out of sight: page " << page->isVisible() << ", stamp " << stamp->isVisible();
    // Inside the frame, clear of its handles.
    const QRect frame = view_rect_of(view, stamp).intersected(view->viewport()->rect());
    const QRect drawn = frame.adjusted(frame.width() / 8, frame.height() / 3, -frame.width() / 8, -frame.height() / 3);
    ASSERT_FALSE(drawn.isEmpty());
    int ink = 0;
    EXPECT_TRUE(wait_for([&] {
        const QImage shot = view->viewport()->grab().toImage().copy(drawn);
        ink = dark_pixels(shot);
        return ink > 20;
    })) << "the number's outline is drawn on the page: "
        << ink << " dark pixels";
}
