// Focus and colour routing through the real main window: a colour picked in
// the Color Picker panel recolours the selected rectangle as one undo step,
// the document navigator's ">" moves to the next document at the first
// press, and the eyedropper samples a pixel of the second screen (and leaves
// that screen uncovered while the projector shows on it). The case file is
// read through a second SQLite connection.
#include "focus_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "app/focus_wiring.h"
#include "app/transcript_wiring.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_view.h"
#include "core/services/designation/designation_manager.h"
#include "core/services/designation/designation_service.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/registries/dock_facade.h"
#include "core/registries/ui_registry.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/focus_bars/focus_navigators.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/color_picker/screen_pipette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace user;

namespace {

QColor stored_fill(const CaseFile& file, const QString& id)
{
    const auto row = file.object(id);
    if (!row)
        return {};
    const QJsonObject meta = QJsonDocument::fromJson(row->value("metadata_json").toString().toUtf8()).object();
    return QColor::fromString(meta.value(QStringLiteral("visuals")).toObject().value("brush_color").toString());
}

} // namespace

// A transcript focus bar as a host would show one: it takes the reader and
// the source and asks for clips of its own.
class TestTranscriptBar : public TranscriptClipBar
{
public:
    void set_reader(TranscriptView* value) override { reader = value; }
    void bind_source(const QString& id, VideoService*) override { source = id; }
    QPointer<QObject> reader;
    QString source;
};

// A rectangle selected, two swatches of the Color Picker panel clicked: the
// case file holds the last colour, the inspector's swatch shows it, and each
// pick is one undo step (only a drag across the wheel joins its colours).
TEST(Focus2Journey, APickInTheColorPickerRecoloursTheSelectedRectangleAsOneUndoStep)
{
    StartedCase started(QStringLiteral("Larch v. Quarry"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(150, 50);
    drag_on_view(view, at, at + QPoint(160, 100));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    const QString id = file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    ASSERT_TRUE(wait_for([] { return modes()->current_mode() == ApplicationMode::Select; }));
    CanvasObjectItem* rect = find_object(view, id);
    ASSERT_NE(rect, nullptr);
    ASSERT_TRUE(wait_for([&] { return stored_fill(file, id).isValid(); })) << "the rectangle's fill is stored";
    const QColor before = stored_fill(file, id);

    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, rect).center());
    ASSERT_TRUE(wait_for([&] { return inspector->id_box()->text() == id; })) << "the rectangle is selected";
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); }));
    picker->set_edit_mode(QStringLiteral("fill"));

    QUndoStack* history = context().undo_manager->stack();
    const int steps = history->count();
    for (const char* swatch : {"#FF8C00", "#0099FF"}) {
        QAbstractButton* cell = button(picker, QLatin1String(swatch));
        ASSERT_NE(cell, nullptr) << swatch;
        click(cell);
    }
    EXPECT_TRUE(wait_for([&] { return stored_fill(file, id).rgb() == QColor(0x00, 0x99, 0xff).rgb(); }))
        << stored_fill(file, id).name().toStdString();
    EXPECT_EQ(history->count(), steps + 2) << "each pick is a step of its own";
    EXPECT_EQ(history->undoText(), QStringLiteral("Change fill color"));
    EXPECT_EQ(context().ui_registry->last_color_for(QStringLiteral("shape")).rgb(), QColor(0x00, 0x99, 0xff).rgb());
    EXPECT_TRUE(inspector->fill_swatch()->styleSheet().contains(QStringLiteral("#0099ff")))
        << "the inspector's swatch shows the picked colour: " << inspector->fill_swatch()->styleSheet().toStdString();

    QApplication::setActiveWindow(w);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_fill(file, id).rgb() == QColor(0xff, 0x8c, 0x00).rgb(); }))
        << "one undo goes back to the first pick";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_fill(file, id).rgb() == before.rgb(); }))
        << "undo restores " << before.name().toStdString() << ", the case holds "
        << stored_fill(file, id).name().toStdString();
    EXPECT_TRUE(file.object(id).has_value()) << "only the colour is undone";
}

// A highlight selected and recoloured from the Color Picker: the box takes
// the colour and so does the case's highlight tool, which the case keeps.
TEST(Focus2Journey, AHighlightsFillBecomesTheHighlightToolColourOfTheCase)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 4.pdf"), 1);
    StartedCase started(QStringLiteral("Hazel v. Fir"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    SelectableHighlightItem* box = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((box = qobject_cast<SelectableHighlightItem*>(c)))
                return file.object(box->object_id()).has_value();
        return false;
    }));
    const QString id = box->object_id();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return modes()->current_mode() == ApplicationMode::Select; }));
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    click_at(view->viewport(), QPoint(5, 5));
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id) && !picker->is_frozen(); }));
    picker->set_edit_mode(QStringLiteral("fill"));
    QAbstractButton* green = button(picker, QStringLiteral("#00AD43"));
    ASSERT_NE(green, nullptr);
    click(green);
    EXPECT_TRUE(wait_for([&] { return stored_fill(file, id).rgb() == QColor(0x00, 0xad, 0x43).rgb(); }))
        << stored_fill(file, id).name().toStdString();
    EXPECT_EQ(context().ui_registry->tool_color(QStringLiteral("highlight.box")).rgb(), QColor(0x00, 0xad, 0x43).rgb());
    EXPECT_TRUE(wait_for([&] {
        const auto rows = file.rows(QStringLiteral("SELECT value FROM project_metadata WHERE key = 'tool_colors'"));
        return !rows.empty() && rows.front().value("value").toString().contains(QStringLiteral("#00ad43"));
    })) << "the case keeps the highlight tool's new colour";
}

// With the ribbon's text page off, a selected text box raises the text bar
// over the canvas; its style edits are one undo step each, and the bar goes
// when nothing textual is selected.
TEST(Focus2Journey, TheLegacyTextBarFollowsASelectedTextBox)
{
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Legacy Text")));
    GlobalStageCanvas* view = s.view();
    QAbstractButton* text_tool = button_under_caption(w, QStringLiteral("Text"));
    ASSERT_NE(text_tool, nullptr);
    click(text_tool);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
    TextBoxItem* box = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((box = qobject_cast<TextBoxItem*>(c)))
                return true;
        return false;
    }));
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w, QStringLiteral("Exhibit"));
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !modes()->is_focus_active() && focus_manager()->active_key().isEmpty(); }));
    ASSERT_TRUE(wait_for([] { return !modes()->is_exit_cooldown_active(); }));

    auto* bar = qobject_cast<TextFocusModeBar*>(focus_manager()->bar(QStringLiteral("Text")));
    ASSERT_NE(bar, nullptr);
    click_at(view->viewport(), QPoint(5, 5));
    ASSERT_TRUE(wait_for([&] { return !bar->isVisible(); }));
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && focus_manager()->is_text_bar_up(); }))
        << "the text bar rises over the canvas";
    EXPECT_FALSE(modes()->is_focus_active());
    QUndoStack* stack = context().undo_manager->stack();
    const int before = stack->count();
    const bool was_bold = box->is_bold();
    click(bar->properties_panel->bold_button);
    EXPECT_TRUE(wait_for([&] { return box->is_bold() != was_bold; }));
    EXPECT_EQ(stack->count(), before + 1);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Change text properties"));
    click_at(view->viewport(), QPoint(5, 5));
    EXPECT_TRUE(wait_for([&] { return !bar->isVisible() && !focus_manager()->is_text_bar_up(); }))
        << "nothing textual selected: the bar goes";
}

// The second transcript binding: bound four times to one bar, the bar's
// Clip files one designation; the bar holds the reader and the source, and
// the reader answers its own gestures once (one Highlight is one toggle).
TEST(Focus2Journey, ATranscriptFocusBarBoundFourTimesFilesOneClip)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Morrow deposition.txt"));
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Transcript Bar")));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((item = qobject_cast<TranscriptControllerItem*>(c)))
                return !item->source_id().isEmpty();
        return false;
    }));
    DesignationService* designations = context().designation_service;
    ASSERT_NE(designations, nullptr);
    const QString source = item->source_id();

    TestTranscriptBar bar;
    for (int i = 0; i < 4; ++i)
        focus_wiring::wire_transcript_focus(item, &bar, designations, nullptr, &context());
    ASSERT_NE(item->reader(), nullptr);
    EXPECT_EQ(bar.reader.data(), item->reader());
    EXPECT_EQ(bar.source, source);
    emit bar.clip_requested(1, 2, 1, 3);
    EXPECT_TRUE(wait_for([&] { return designations_over(source, 1, 2, 1, 3) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(designations_over(source, 1, 2, 1, 3), 1) << "one Clip, one designation";
    // The reader's Clip on another range files once too, and never twice for one range.
    emit item->reader()->clip_requested(1, 4, 1, 4);
    emit item->reader()->clip_requested(1, 4, 1, 4);
    EXPECT_TRUE(wait_for([&] { return designations_over(source, 1, 4, 1, 4) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(designations_over(source, 1, 4, 1, 4), 1);
    emit item->reader()->highlight_requested(1, 1, 1, 1);
    EXPECT_TRUE(wait_for([&] { return designations_over(source, 1, 1, 1, 1) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(designations_over(source, 1, 1, 1, 1), 1) << "toggled once, not once per binding";
    // The editor binds the same reader through its own path: that binding
    // replaces the focus path's, so Highlight still toggles once.
    wire_transcript_reader(item, designations, nullptr, &context());
    focus_wiring::wire_transcript_focus(item, &bar, designations, nullptr, &context());
    wire_transcript_reader(item, designations, nullptr, &context());
    emit item->reader()->highlight_requested(1, 5, 1, 5);
    EXPECT_TRUE(wait_for([&] { return designations_over(source, 1, 5, 1, 5) == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(designations_over(source, 1, 5, 1, 5), 1) << "one binding per reader, whoever bound it";
}

// The issue group typed on the Transcript page holds for every binding of
// the reader: a clip or a highlight made while the transcript is the focus
// item, or through the transcript bar's own Clip, is filed under it, as
// one made in the editor is.
TEST(Focus2Journey, ATranscriptsClipsInFocusAreFiledUnderTheChosenIssueGroup)
{
    QTemporaryDir files;
    const QString transcript = write_transcript(files.filePath("Morrow deposition.txt"));
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Issue Groups")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] { return (item = first_object_of<TranscriptControllerItem>(view)) != nullptr; }));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
    ASSERT_TRUE(wait_for([&] { return view->property("_transcript_editor_active").toBool(); }));
    ASSERT_TRUE(type_into(w, QStringLiteral("Issue group"), QStringLiteral("damages")));
    view->setFocus();
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return !view->property("_transcript_editor_active").toBool(); }));

    // No gesture makes a transcript the focus item yet; the focus path's
    // binding is the window's own all the same.
    QSignalSpy entered(focus_manager(), &FocusModeManager::transition_finished);
    modes()->set_mode(ApplicationMode::Focus);
    modes()->set_focus_item(item);
    ASSERT_TRUE(wait_for([&] { return !entered.isEmpty(); }));
    const QString source = item->source_id();
    const auto category_over = [&](int sp, int sl, int ep, int el) {
        const auto rows = file.rows(QStringLiteral("SELECT category FROM designations WHERE source_id='%1' AND "
                                                   "start_page=%2 AND start_line=%3 AND end_page=%4 AND end_line=%5")
                                        .arg(source)
                                        .arg(sp)
                                        .arg(sl)
                                        .arg(ep)
                                        .arg(el));
        return rows.size() == 1 ? rows.front().value("category").toString()
                                : QStringLiteral("<%1 rows>").arg(rows.size());
    };
    emit item->reader()->clip_requested(1, 2, 1, 3);
    ASSERT_TRUE(wait_for([&] { return category_over(1, 2, 1, 3) != "<0 rows>"; }));
    EXPECT_EQ(category_over(1, 2, 1, 3), QStringLiteral("damages")) << "a clip in focus";
    emit item->reader()->highlight_requested(1, 4, 1, 4);
    ASSERT_TRUE(wait_for([&] { return category_over(1, 4, 1, 4) != "<0 rows>"; }));
    EXPECT_EQ(category_over(1, 4, 1, 4), QStringLiteral("damages")) << "a highlight in focus";

    TestTranscriptBar bar;
    focus_wiring::wire_transcript_focus(item, &bar, context().designation_service, w->findChild<DesignationManager*>(),
                                        &context());
    emit bar.clip_requested(1, 5, 1, 5);
    ASSERT_TRUE(wait_for([&] { return category_over(1, 5, 1, 5) != "<0 rows>"; }));
    EXPECT_EQ(category_over(1, 5, 1, 5), QStringLiteral("damages")) << "the bar's Clip";
}

// Two documents in the case: the first ">" of the navigator beside the frame
// shows the other document, and "<" comes back.
TEST(Focus2Journey, TheDocumentNavigatorMovesToTheNextDocumentAtTheFirstPress)
{
    QTemporaryDir files;
    const QString first = test_files::write_text_pdf(files.filePath("a.pdf"), 4);
    const QString second = test_files::write_letter_pdf(files.filePath("b.pdf"), 2);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Navigator Case")));
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* other = drop_pdf(w, view, second);
    ASSERT_NE(other, nullptr);
    other->setPos(other->pos() + QPointF(1200, 0));
    SelectablePDFItem* page = drop_pdf(w, view, first);
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(double_click_into_focus(view, page));
    auto* documents = view->findChild<FocusDocumentNavigator*>(QStringLiteral("floating_document_navigator"));
    ASSERT_NE(documents, nullptr);
    ASSERT_TRUE(wait_for([&] { return documents->isVisible(); }));
    EXPECT_EQ(documents->status_text(), QStringLiteral("1/2")) << documents->status_text().toStdString();
    click(documents->next_button);
    EXPECT_TRUE(wait_for([&] { return QFileInfo(page->file_path()).fileName() == QStringLiteral("b.pdf"); }))
        << "the first press shows the other document, not " << page->file_path().toStdString();
    EXPECT_EQ(documents->status_text(), QStringLiteral("2/2"));
    click(documents->prev_button);
    EXPECT_TRUE(wait_for([&] { return QFileInfo(page->file_path()).fileName() == QStringLiteral("a.pdf"); }));
    EXPECT_EQ(documents->status_text(), QStringLiteral("1/2"));
}

// In focus on a page, the PDF bar's Exhibit menu ▸ "Add Exhibit Sticker"
// stamps a sticker on that page: stored as the page's child with its own
// number, and a second one takes the next free number.
TEST(Focus2Journey, TheFocusBarAddsAnExhibitStickerToTheFocusedPage)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_text_pdf(files.filePath("sticker.pdf"), 3);
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Sticker Case")));
    CaseFile file(s.project());
    GlobalStageCanvas* view = s.view();
    SelectablePDFItem* page = drop_pdf(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    ASSERT_TRUE(double_click_into_focus(view, page));

    PDFFocusModeBar* bar = focus_manager()->pdf_bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(wait_for([&] { return bar->isVisible() && bar->exhibit_dropdown->isVisible(); }));
    auto add_sticker = [&] {
        if (!bar->exhibit_dropdown->isEnabled() || !bar->exhibit_dropdown->menu())
            return false;
        for (QAction* action : bar->exhibit_dropdown->menu()->actions())
            if (action->text() == QStringLiteral("Add Exhibit Sticker") && action->isEnabled()) {
                action->trigger();
                return true;
            }
        return false;
    };
    const QString where = QStringLiteral("object_type = 'ExhibitSticker'");
    ASSERT_TRUE(add_sticker());
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 1u; })) << "the sticker is stored";
    const QVariantMap row = file.objects(where).front();
    EXPECT_EQ(row.value("parent_id").toString(), page_id) << "a child of the focused page";
    ASSERT_TRUE(add_sticker());
    ASSERT_TRUE(wait_for([&] { return file.objects(where).size() == 2u; }));
    QSet<QString> numbers;
    for (const QVariantMap& r : file.objects(where)) {
        const QJsonObject meta = QJsonDocument::fromJson(r.value("metadata_json").toString().toUtf8()).object();
        numbers.insert(meta.value(QStringLiteral("identity")).toObject().value("exhibit_no").toString());
    }
    EXPECT_EQ(numbers.size(), 2) << "each sticker has its own number";
    EXPECT_FALSE(numbers.contains(QString()));
    EXPECT_TRUE(modes()->is_focus_active()) << "the page stays in focus";
}

// Two screens: a window painted in a known colour on the second one; the
// eyedropper covers both and a click there picks that exact colour. With the
// projector showing on the second screen the overlay covers the first only,
// and Esc cancels once.
TEST(Focus2Journey, TheEyedropperSamplesThePixelOfTheSecondScreen)
{
    ASSERT_GE(QGuiApplication::screens().size(), 2);
    QScreen* courtroom = QGuiApplication::screens().at(1);
    StartedCase started(QStringLiteral("Eyedropper Case"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "an armed shape tool enables the panel";
    picker->set_edit_mode(QStringLiteral("fill"));

    const QColor known(0x12, 0x9a, 0x5c);
    Plate plate(known);
    plate.setGeometry(QRect(courtroom->geometry().topLeft() + QPoint(300, 200), QSize(200, 150)));
    plate.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plate));
    plate.raise();

    QSignalSpy picked(picker, &UI_ColorPicker::colorChanged);
    click(picker->eyedropper_button());
    ASSERT_TRUE(wait_for([] { return shown_overlay() != nullptr; }));
    ScreenPipetteOverlay* overlay = shown_overlay();
    EXPECT_EQ(overlay->covered_rects().size(), 2) << "both screens are frozen while nothing is projected";
    const QPoint target = plate.geometry().center();
    EXPECT_EQ(overlay->sample_at_global(target).rgb(), known.rgb())
        << overlay->sample_at_global(target).name().toStdString();
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, overlay->mapFromGlobal(target));
    ASSERT_TRUE(wait_for([&] { return !picked.isEmpty(); }));
    EXPECT_EQ(picked.last().at(0).value<QColor>().rgb(), known.rgb());
    EXPECT_EQ(picker->fill_color().rgb(), known.rgb());
    EXPECT_FALSE(picker->eyedropper_running());

    // The courtroom screen stays live while the projector shows on it.
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    projector->set_target_screen(courtroom);
    QApplication::setActiveWindow(w);
    key(w, Qt::Key_F5);
    ASSERT_TRUE(wait_for([&] { return projector->is_showing(); })) << "F5 shows the projector";
    ASSERT_EQ(projector->target_screen(), courtroom);
    if (picker->is_frozen()) {
        ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    }
    ASSERT_TRUE(wait_for([&] { return picker->eyedropper_button()->isEnabled(); }));
    click(picker->eyedropper_button());
    ASSERT_TRUE(wait_for([] { return shown_overlay() != nullptr; }));
    overlay = shown_overlay();
    ASSERT_EQ(overlay->covered_rects().size(), 1);
    EXPECT_EQ(overlay->covered_rects().front(), QGuiApplication::screens().at(0)->geometry());
    EXPECT_FALSE(overlay->geometry().intersects(courtroom->geometry())) << "the courtroom screen is not covered";
    QSignalSpy cancelled(overlay, &ScreenPipetteOverlay::cancelled);
    QTest::keyClick(overlay, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return cancelled.count() == 1 && !picker->eyedropper_running(); }));
    EXPECT_EQ(cancelled.count(), 1);
    key(w, Qt::Key_Escape);
}
