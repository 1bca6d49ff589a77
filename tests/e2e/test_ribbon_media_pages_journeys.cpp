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
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/palettes/tool_palette_mount.h"
#include "ui/palettes/tool_palettes.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/ribbon/pages/media_pages.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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
    if (!row)
        return {};
    const QJsonObject meta = QJsonDocument::fromJson(row->value("metadata_json").toString().toUtf8()).object();
    return meta.value(QLatin1String(name)).toObject().toVariantMap();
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
