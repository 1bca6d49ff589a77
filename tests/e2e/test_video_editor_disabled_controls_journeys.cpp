// A litigation team member preparing for trial: a deposition video and its
// transcript, the Video Editor's transport row, the inspector over a
// transcript, and a page row dropped while the slide canvas is off.
#include "resource_journey_support.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/modes/mode_stage_manager.h"
#include "core/registries/dock_facade.h"
#include "core/runtime/app_context.h"
#include "core/snackbar_events/status_snackbar.h"
#include "core/stage/global_stage_canvas.h"
#include "test_files.h"
#include "ui/panels/resource_manager/case_files_widget.h"
#include "ui/panels/resource_manager/resource_file_explorer.h"
#include "ui/panels/resource_manager/ui_resource_manager.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/panels/slide_elements/ui_canvas_stage_selection.h"
#include "ui/panels/video_editor/video_page.h"
#include "ui/panels/video_editor/video_timeline_widget.h"
#include "ui/panels/canvas_stage/ui_canvas_stage.h"
#include "ui/widgets/switches/toggle_slider_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace user;

namespace {

// The row of a label in the inspector's grid is shown when its label is.
bool inspector_row_shown(QWidget* inspector, const QString& label)
{
    for (QLabel* l : inspector->findChildren<QLabel*>())
        if (l->text() == label && l->isVisibleTo(inspector))
            return true;
    return false;
}

} // namespace

// The transport row of the Video Editor holds skip back and skip forward on
// either side of play and pause, its head row a designation picker; with
// nothing behind them yet they are shown disabled and their tooltips say why.
TEST(Walk3Journey, TheVideoEditorsUnbuiltControlsAreShownDisabledAndSayWhy)
{
    video_journey::Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    video_editor::VideoPage* page = video_journey::click_video(d);
    ASSERT_NE(page, nullptr);
    video_editor::VideoTimelineWidget* t = page->timeline();
    const auto with_tip = [&](const QString& start) -> QPushButton* {
        for (QPushButton* b : t->findChildren<QPushButton*>())
            if (b->toolTip().startsWith(start))
                return b;
        return nullptr;
    };
    struct Case
    {
        const char* tip;
        bool before_play;
    };
    for (const Case& c : {Case{"Skip back is not built yet", true}, Case{"Skip forward is not built yet", false}}) {
        SCOPED_TRACE(c.tip);
        QPushButton* skip = with_tip(QString::fromUtf8(c.tip));
        ASSERT_NE(skip, nullptr) << "the transport row has the button";
        EXPECT_TRUE(skip->isVisible());
        EXPECT_FALSE(skip->isEnabled()) << "nothing defines what it steps through";
        EXPECT_TRUE(skip->toolTip().endsWith(QStringLiteral("nothing defines what it steps through.")));
        EXPECT_EQ(skip->width(), 36);
        QPushButton* play = t->play_btn;
        QPushButton* pause = t->pause_btn;
        ASSERT_TRUE(play && pause);
        EXPECT_EQ(skip->y(), play->y()) << "on the transport row";
        const int x = skip->mapTo(t, QPoint()).x();
        if (c.before_play)
            EXPECT_LT(x, play->mapTo(t, QPoint()).x()) << "skip back comes before play";
        else
            EXPECT_GT(x, pause->mapTo(t, QPoint()).x()) << "skip forward comes after pause";
    }

    // The head row's designation picker, left of the runtime, likewise.
    QComboBox* picker = nullptr;
    for (QComboBox* box : t->findChildren<QComboBox*>())
        if (box->toolTip().startsWith(QStringLiteral("The designation picker is not built yet")))
            picker = box;
    ASSERT_NE(picker, nullptr) << "the head row has the picker";
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(picker->currentText(), QStringLiteral("1. Designations"));
    EXPECT_EQ(picker->toolTip(),
              QStringLiteral("The designation picker is not built yet — nothing fills this list from the case."));
}

// A transcript selected on the canvas: the inspector shows its ID and name
// but no render resolution, which only a PDF page or a picture has; a page
// selected next shows it.
TEST(Walk3Journey, SelectionPropertiesShowsNoDpiRowForATranscript)
{
    QTemporaryDir files;
    QByteArray text = "00001\n";
    for (int line = 1; line <= 6; ++line)
        text += "  " + QByteArray::number(line) + "   Q.  Where were you on March third?\n";
    const QString transcript = test_files::write_bytes(files.filePath("Reyes depo.txt"), text);
    const QString pdf = test_files::write_letter_pdf(files.filePath("Lease.pdf"), 1);
    StartedCase started(QStringLiteral("Reyes v. Harbor"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    SelectionProperties* inspector = w->parts().selection_properties;
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((item = qobject_cast<TranscriptControllerItem*>(c)))
                return item->reader() && item->reader()->model();
        return false;
    }));
    // Picked by its name in Slide Elements.
    auto* elements = qobject_cast<UICanvasStageSelection*>(
        dock_facade()->get_dock(QStringLiteral("Canvas Stage Selection")));
    ASSERT_TRUE(elements && elements->isVisible());
    CanvasSelectionTreeModel* model = elements->tree_manager()->model();
    ASSERT_TRUE(wait_for([&] { return model->get_item_by_object_id(item->object_id()).isValid(); }));
    QTreeView* tree = elements->tree_view();
    const QModelIndex name = model->get_item_by_object_id(item->object_id()).siblingAtColumn(1);
    tree->scrollTo(name);
    click_at(tree->viewport(), tree->visualRect(name).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == item->object_id(); }))
        << "the dropped transcript is shown; the box reads " << inspector->id_box()->text().toStdString();
    EXPECT_FALSE(inspector_row_shown(inspector, QStringLiteral("DPI:"))) << "a transcript has no render resolution";

    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == page->object_id(); }));
    EXPECT_TRUE(inspector_row_shown(inspector, QStringLiteral("DPI:"))) << "a PDF page has one";
}

// With the "Slide Canvas" switch off, a page row of the Resource Manager
// dropped on the stage is not silently dropped on the floor: the page is
// placed, or the user is told why it was not.
TEST(Walk3Journey, APageRowDroppedWithTheSlideCanvasOffIsPlacedOrSaysWhy)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Reyes v. Harbor")));
    const QString exhibits = QFileInfo(s.project()).absoluteDir().filePath(QStringLiteral("Exhibits"));
    const QString exhibit = test_files::write_letter_pdf(QDir(exhibits).filePath("Lease.pdf"), 3);
    UIResourceManager* panel = resource_manager(w);
    ASSERT_NE(panel, nullptr);
    panel->refresh_views();
    ResourceFileExplorer* tree = panel->case_files()->file_explorer();
    ASSERT_TRUE(wait_for([&] { return tree->isVisible() && tree->case_root(); }));
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Lease.pdf")) != nullptr; }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("Lease.pdf")));
    key(w, Qt::Key_Right);
    QTreeWidgetItem* pdf_row = row_named(tree, QStringLiteral("Lease.pdf"));
    ASSERT_TRUE(wait_for([&] { return pdf_row->childCount() == 3; }));
    QTreeWidgetItem* row = child_named(pdf_row, QStringLiteral("Page 2"));
    ASSERT_NE(row, nullptr);
    const std::unique_ptr<QMimeData> payload(tree->drag_data(row));
    ASSERT_TRUE(payload);

    ASSERT_TRUE(w->parts().canvas_stage);
    ToggleSliderSwitch* slide_canvas = w->parts().canvas_stage->slide_toggle;
    ASSERT_NE(slide_canvas, nullptr);
    ASSERT_TRUE(slide_canvas->isChecked()) << "the canvas starts on";
    click(slide_canvas);
    ModeStageManager* stage = context().mode_stage_manager;
    ASSERT_TRUE(wait_for([&] { return stage && stage->is_page_viewer_mode(); }));

    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_data(w, view->viewport()->mapTo(w, view->viewport()->rect().center()), *payload));
    const auto page_shown = [&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if (c->is_pdf_page() && c->pdf_page_num() == 1)
                return true;
        return false;
    };
    const QString why = QStringLiteral("Slide Canvas");
    EXPECT_TRUE(wait_for([&] { return page_shown() || notice_shown(why); }))
        << "the drop neither placed page 2 nor said why; the bar reads "
        << (context().status_snackbar ? context().status_snackbar->current_text().toStdString() : std::string());
}

// On the dark editor the enabled play and pause glyphs stand out from their
// faces more than the disabled skip glyphs do: a user reads which of the
// transport buttons answer a click.
TEST(Walk3Journey, TheTransportGlyphsThatAnswerStandOutFromTheDisabledOnes)
{
    video_journey::Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    video_editor::VideoPage* page = video_journey::click_video(d);
    ASSERT_NE(page, nullptr);
    video_editor::VideoTimelineWidget* t = page->timeline();
    ASSERT_TRUE(t->play_btn && t->pause_btn && t->skip_back_btn && t->skip_forward_btn);
    ASSERT_TRUE(t->play_btn->isEnabled() && t->pause_btn->isEnabled());
    const int dimmed = std::max(contrast_of(t->skip_back_btn), contrast_of(t->skip_forward_btn));
    // The cue strip's own play and pause too.
    std::vector<QPushButton*> answering_buttons;
    for (QPushButton* b : t->findChildren<QPushButton*>())
        if (b->isEnabled() && (b->toolTip() == QLatin1String("Play") || b->toolTip() == QLatin1String("Pause")))
            answering_buttons.push_back(b);
    ASSERT_EQ(answering_buttons.size(), 4u);
    for (QPushButton* answering : answering_buttons) {
        SCOPED_TRACE(answering->toolTip().toStdString());
        EXPECT_GT(contrast_of(answering), dimmed + 40) << "an enabled glyph reads dimmer than a disabled one";
    }
}
