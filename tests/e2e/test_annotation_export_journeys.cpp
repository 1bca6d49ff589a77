// Export PDF with Annotations from a page's right-click menu, with two
// exhibits on the slide: the copy is of the page clicked, whichever was in
// focus before, with the highlight drawn on it; once the page's annotations
// are switched off, the highlight they hide is not written either.
#include "focus_journey_support.h"
#include "file_dialog_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace user;

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int highlights_in(const QString& pdf)
{
    // Uncompressed by qpdf, so each annotation's subtype reads as text.
    return int(run(QStringLiteral("qpdf"),
                   {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, QStringLiteral("-")})
                   .count(QStringLiteral("/Subtype /Highlight")));
}

// Right-clicks `page`, picks Export PDF with Annotations, names the copy
// `copy` in the save window and reads the sentence that answers; `opened_in`
// (when given) is where the save window opened.
QString export_clicked(GlobalStageCanvas* view, SelectablePDFItem* page, const QString& copy,
                       QString* opened_in = nullptr)
{
    const SaveWindowAnswers answers(copy);
    if (!choose_from_context_menu(view, view_rect_of(view, page).center(),
                                  QStringLiteral("Export PDF with Annotations...")))
        return {};
    wait_for([&] { return !answers.told().isEmpty(); }, 20000);
    if (opened_in)
        *opened_in = answers.opened_in();
    return answers.told();
}

SelectablePDFItem* page_of(GlobalStageCanvas* view, const QString& pdf)
{
    SelectablePDFItem* page = nullptr;
    wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (auto* p = qobject_cast<SelectablePDFItem*>(c);
                p && p->rect().width() > 1 && QFileInfo(p->file_path()).fileName() == QFileInfo(pdf).fileName())
                page = p;
        return page != nullptr;
    });
    return page;
}

} // namespace

TEST(AnnotExportJourney, TheClickedPageIsExportedWithTheHighlightsItShowsOnly)
{
    QTemporaryDir files;
    const QString first = test_files::write_letter_pdf(files.filePath(QStringLiteral("Exhibit A.pdf")), 2);
    const QString second = test_files::write_text_pdf(files.filePath(QStringLiteral("Exhibit B.pdf")), 1);
    StartedCase started(QStringLiteral("Rowan v. Sorrel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint left = view->mapTo(w, QPoint(view->viewport()->width() / 4, view->viewport()->height() / 2));
    const QPoint right = view->mapTo(w, QPoint(view->viewport()->width() * 3 / 4, view->viewport()->height() / 2));
    ASSERT_TRUE(drop_files(w, left, {first}));
    SelectablePDFItem* a = page_of(view, first);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(drop_files(w, right, {second}));
    SelectablePDFItem* b = page_of(view, second);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(drag_highlight_on(w, view, b));
    ASSERT_TRUE(wait_for([&] {
        return file.objects(QStringLiteral("parent_id = '%1'").arg(b->object_id())).size() == 1;
    })) << "a highlight on the second exhibit";
    key(w, Qt::Key_Escape);
    // The first exhibit is the one in focus last.
    click_at(view->viewport(), view_rect_of(view, a).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(a->object_id()); }));

    const QString copy = files.filePath(QStringLiteral("Exhibit B marked.pdf"));
    QString opened_in;
    const QString told = export_clicked(view, b, copy, &opened_in);
    EXPECT_EQ(QFileInfo(opened_in).canonicalFilePath(),
              QFileInfo(QFileInfo(project).dir().filePath(QStringLiteral("Exports"))).canonicalFilePath())
        << "the save window opens in the case's Exports folder, not beside the dropped file: "
        << opened_in.toStdString();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Exported 1 annotation"))) << told.toStdString();
    ASSERT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")}).contains(QStringLiteral("witness")))
        << "a copy of the page clicked, the second exhibit";
    EXPECT_EQ(run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), copy}).trimmed(), QStringLiteral("1"));
    EXPECT_EQ(highlights_in(copy), 1);

    // Its annotations switched off in focus: the hidden highlight stays out.
    ASSERT_TRUE(double_click_into_focus(view, b));
    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->annotations_switch->isEnabled() && bar->annotations_switch->isChecked(); }));
    click(bar->annotations_switch);
    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active(); })) << "focus ended";
    const QString hidden_copy = files.filePath(QStringLiteral("Exhibit B hidden.pdf"));
    const QString told_hidden = export_clicked(view, b, hidden_copy);
    EXPECT_TRUE(told_hidden.startsWith(QStringLiteral("Exported 0 annotation"))) << told_hidden.toStdString();
    ASSERT_TRUE(QFileInfo::exists(hidden_copy));
    EXPECT_EQ(highlights_in(hidden_copy), 0) << "the switched-off highlight is not exported";
}
