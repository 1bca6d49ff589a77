// A new member of the team on a first day with a case: typing with a video
// on the slide, reading the inspector, the text and Bates bars, renaming a
// slide and the folders the file questions open in.
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/transcript_object/transcript_controller_item.h"
#include "core/transcript_object/transcript_editor.h"
#include "core/transcript_object/transcript_view.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "core/video/video_manager.h"
#include "test_files.h"
#include "ui/panels/focus_bars/focus_mode_manager.h"
#include "ui/panels/focus_bars/text_properties_panel.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/selection_properties/inspector_video_section.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/widgets/dialogs/custom_file_dialog.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace user;
using video_journey::Dropped;

namespace {

// A text box placed with the Text tool at `at` (viewport pixels) and the
// words typed into it, committed with Enter; its stored words once the
// row has them, else what the row last read.
QString type_text_box(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, QPoint at, const QString& words)
{
    click(button_under_caption(w, QStringLiteral("Text")));
    if (!wait_for([] { return mode() == QLatin1String("text"); }))
        return {};
    const auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    const size_t before = rows().size();
    click_at(view->viewport(), at);
    if (!wait_for([&] { return rows().size() == before + 1; }))
        return {};
    QTest::keyClicks(view->viewport(), words);
    key(w, Qt::Key_Return);
    QString stored;
    wait_for([&] {
        for (const QVariantMap& row : rows())
            stored = section_of(row, "content").value("text").toString();
        return stored == words;
    });
    return stored;
}

// True when every character of `text` has a glyph in the font or in one
// of its fallbacks: no empty box is drawn in its place.
bool fonts_hold(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

// The pixels of a button that differ clearly from its face.
int ink_of(QWidget* button)
{
    const QImage image = button->grab().toImage();
    const int face = qGray(image.pixel(3, image.height() / 2));
    int ink = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (std::abs(qGray(image.pixel(x, y)) - face) > 60)
                ++ink;
    return ink;
}

// Answers the next file dialog the program opens: notes the folder it
// opened in, then `answer` closes it.
struct DialogAnswer
{
    QString folder;
    QString name;
    bool seen = false;
};

// The next file question, the program's own picker or a system dialog:
// where it opens and the name it offers, then `answer` closes it.
void answer_next_dialog(DialogAnswer& seen, std::function<void(QDialog*)> answer)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, answer] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* dialog = qobject_cast<QFileDialog*>(top)) {
                seen.folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
                const QStringList picked = dialog->selectedFiles();
                seen.name = picked.isEmpty() ? QString() : QFileInfo(picked.first()).fileName();
            } else if (auto* picker = qobject_cast<CustomFileDialog*>(top)) {
                seen.folder = QFileInfo(picker->current_folder()).canonicalFilePath();
                seen.name = picker->findChild<QLineEdit*>(QStringLiteral("cfd_name"))->text();
            } else {
                continue;
            }
            poll->stop();
            poll->deleteLater();
            seen.seen = true;
            answer(static_cast<QDialog*>(top));
            return;
        }
    });
    poll->start();
}

// Names `path` in the open question as a user does and confirms it.
void choose_path(QDialog* dialog, const QString& path)
{
    if (auto* system = qobject_cast<QFileDialog*>(dialog)) {
        system->selectFile(path);
        static_cast<QDialog*>(system)->accept();
        return;
    }
    auto* location = dialog->findChild<QLineEdit*>(QStringLiteral("cfd_path"));
    location->setText(QFileInfo(path).absolutePath());
    QTest::keyClick(location, Qt::Key_Return);
    dialog->findChild<QLineEdit*>(QStringLiteral("cfd_name"))->setText(QFileInfo(path).fileName());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cfd_ok")), Qt::LeftButton);
}

QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

CanvasTabBar* tab_strip(AppMainWindow* w)
{
    for (CanvasTabBar* bar : w->findChildren<CanvasTabBar*>())
        if (bar->isVisible())
            return bar;
    return nullptr;
}

// The mean grey of a button's icon where it is drawn.
int icon_grey(QAbstractButton* button)
{
    const QImage image = button->icon().pixmap(QSize(24, 24)).toImage();
    long sum = 0;
    long drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb p = image.pixel(x, y); qAlpha(p) > 128) {
                sum += qGray(p);
                ++drawn;
            }
    return drawn ? int(sum / drawn) : -1;
}

} // namespace

// With a video selected (its source loaded for Space to play), the words
// typed into a text box keep their spaces, and the video does not start.
TEST(Walk2Journey, SpaceTypedIntoATextBoxStaysInTheWordsWhileAVideoIsLoaded)
{
    Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    ASSERT_NE(video_journey::click_video(d), nullptr) << "the video's source is loaded";
    VideoManager* videos = context().video_manager;
    ASSERT_NE(videos, nullptr);
    ASSERT_TRUE(videos->has_source());
    if (videos->is_playing())
        videos->pause();
    ASSERT_TRUE(wait_for([&] { return !videos->is_playing(); }));

    GlobalStageCanvas* view = d.session->view();
    CaseFile file(d.project);
    const QString stored = type_text_box(d.w, view, file, view->viewport()->rect().topLeft() + QPoint(60, 40),
                                         QStringLiteral("Main gate"));
    EXPECT_EQ(stored.toStdString(), "Main gate") << "the space went elsewhere";
    EXPECT_FALSE(videos->is_playing()) << "the space typed started the video";
}

// A video already in the case: "Merge to project" and "Unlink" are
// disabled, and they look it beside the enabled "Link…".
TEST(Walk2Journey, DisabledButtonsOfTheInspectorLookDisabled)
{
    Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    ASSERT_FALSE(qApp->styleSheet().isEmpty()) << "the program's theme is in force";
    CaseFile file(d.project);
    const QString videos = canonical(QFileInfo(d.project).absolutePath() + "/Videos");
    const QString id = d.video->object_id();
    ASSERT_TRUE(wait_for(
        [&] {
            const auto row = file.object(id);
            return row &&
                canonical(QFileInfo(section_of(*row, "video").value("video_path").toString()).absolutePath()) == videos;
        },
        30000))
        << "the copy in the case's Videos folder";

    ASSERT_NE(show_panel(d.w, QStringLiteral("Selection Properties")), nullptr);
    GlobalStageCanvas* view = d.session->view();
    view->centerOn(d.video);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, d.video).center());
    InspectorVideoSection* rows = d.w->parts().selection_properties->video_rows();
    ASSERT_TRUE(wait_for([&] { return rows->isVisible() && rows->location_badge()->text() == "In project"; }));
    ASSERT_FALSE(rows->merge_button()->isEnabled());
    ASSERT_FALSE(rows->unlink_button()->isEnabled());
    ASSERT_TRUE(rows->link_button()->isEnabled());

    const int enabled = contrast_of(rows->link_button());
    ASSERT_GT(enabled, 100) << "an enabled button's words stand out";
    for (QPushButton* off : {rows->merge_button(), rows->unlink_button()})
        EXPECT_LT(contrast_of(off), enabled * 6 / 10)
            << off->text().toStdString() << " is disabled but paints like an enabled button";
}

// The text and Bates bars' alignment buttons show marks this machine's
// fonts can draw (no empty boxes), and a click on one still aligns.
TEST(Walk2Journey, AlignmentButtonsOfTheTextAndBatesBarsShowWhatTheyDo)
{
    StartedCase started(QStringLiteral("Corin v. Vale"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // The focus bars are built when focus first needs one.
    FocusModeManager* focus = context().focus_mode_manager;
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(focus->bar(QStringLiteral("Text")), nullptr);
    const QList<TextPropertiesPanel*> panels = w->findChildren<TextPropertiesPanel*>();
    ASSERT_GE(panels.size(), 2) << "the text bar's and the Bates bar's";
    for (TextPropertiesPanel* panel : panels) {
        const std::pair<QPushButton*, Qt::Alignment> aligns[] = {{panel->align_left_button, Qt::AlignLeft},
                                                                 {panel->align_center_button, Qt::AlignHCenter},
                                                                 {panel->align_right_button, Qt::AlignRight}};
        for (const auto& [button, alignment] : aligns) {
            ASSERT_NE(button, nullptr);
            const std::string tip = button->toolTip().toStdString();
            EXPECT_TRUE(fonts_hold(button->text(), button->font())) << tip << " draws an empty box";
            EXPECT_GT(ink_of(button), 20) << tip << " shows nothing";
            button->click();
            EXPECT_EQ(panel->current().alignment, alignment) << tip;
        }
    }
}

// A long name in Selection Properties reads from its start.
TEST(Walk2Journey, SelectionPropertiesShowsANameFromItsStart)
{
    QTemporaryDir files;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);
    StartedCase started(QStringLiteral("Ilex v. Marsh"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(show_panel(w, QStringLiteral("Selection Properties")), nullptr);
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    QLineEdit* name = w->parts().selection_properties->name_box();
    QLineEdit* id = w->parts().selection_properties->id_box();
    ASSERT_TRUE(wait_for([&] { return name->text().startsWith(QLatin1String("Highlight Box")); }))
        << name->text().toStdString();
    EXPECT_EQ(name->cursorPosition(), 0) << "the box shows the end of " << name->text().toStdString();
    EXPECT_EQ(id->cursorPosition(), 0) << "the box shows the end of " << id->text().toStdString();
}

// A slide renamed on its timeline tile: its canvas tab reads the new name
// at once, not at the next switch.
TEST(Walk2Journey, ASlideRenamedOnTheTimelineRenamesItsTab)
{
    StartedCase started(QStringLiteral("Sorrel v. Pike"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    const QString id = current_slide();
    CanvasTabBar* tabs = tab_strip(w);
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(wait_for([&] { return tabs->current() == id; }));

    PresentationSlideWidget* tile = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (PresentationSlideWidget* t : w->findChildren<PresentationSlideWidget*>())
            if (t->slide_id == id && t->isVisible())
                tile = t;
        return tile != nullptr;
    }));
    QLabel* caption = tile->title_label->label;
    QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, caption->rect().center());
    ASSERT_TRUE(wait_for([&] { return tile->title_label->is_editing(); }));
    QLineEdit* edit = tile->title_label->edit;
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Gate scene"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("slides"),
                          QStringLiteral("slide_id = '%1' AND title = 'Gate scene'").arg(id)) == 1;
    })) << "the name is stored";
    EXPECT_TRUE(wait_for([&] { return tabs->title_of(id).value_or(QString()) == QLatin1String("Gate scene"); }, 3000))
        << "the tab still reads " << tabs->title_of(id).value_or(QString()).toStdString();
}

// File questions open in the case's folder, then in the folder of the last
// file chosen; the case questions in the cases folder; never in the
// program's working folder.
TEST(Walk2Journey, FileQuestionsOpenInTheCaseFolderThenInTheLastFolderChosen)
{
    QTemporaryDir outside;
    StartedCase started(QStringLiteral("Tamsin v. Oake"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString case_folder = canonical(QFileInfo(s.project()).absolutePath());
    ASSERT_NE(case_folder, canonical(QDir::currentPath()));

    DialogAnswer exporting;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("designations.qhdesig"));
    answer_next_dialog(exporting, [target](QDialog* dialog) { choose_path(dialog, target); });
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Export Designations\u2026")));
    ASSERT_TRUE(wait_for([&] { return exporting.seen; }));
    EXPECT_EQ(exporting.folder.toStdString(), case_folder.toStdString())
        << "a first question opens in the case's folder";
    EXPECT_EQ(exporting.name.toStdString(), "designations.qhdesig");

    DialogAnswer importing;
    answer_next_dialog(importing, [](QDialog* dialog) { dialog->reject(); });
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Deposition"), QStringLiteral("Import Designations\u2026")));
    ASSERT_TRUE(wait_for([&] { return importing.seen; }));
    EXPECT_EQ(importing.folder.toStdString(), canonical(outside.path()).toStdString())
        << "the next opens where the last file was chosen";

    DatabaseManager* db = context().database_manager;
    ASSERT_NE(db, nullptr);
    DialogAnswer opening;
    answer_next_dialog(opening, [](QDialog* dialog) { dialog->reject(); });
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Open Presentation Project")));
    ASSERT_TRUE(wait_for([&] { return opening.seen; }));
    EXPECT_EQ(opening.folder.toStdString(), canonical(db->get_base_cases_dir()).toStdString())
        << "a case is looked for among the cases";
}

// The Transcript Editor opened on one slide closes when another slide
// shows: its bars leave with it, and the new slide's tools answer again.
TEST(Walk2Journey, TheTranscriptEditorClosesWhenAnotherSlideShows)
{
    QTemporaryDir files;
    QByteArray text;
    for (int page = 1; page <= 2; ++page) {
        text += "0000" + QByteArray::number(page) + "\n";
        for (int line = 1; line <= 6; ++line)
            text += "  " + QByteArray::number(line) + "   Q.  Did you see the gate on page " +
                QByteArray::number(page) + "?\n";
    }
    const QString transcript = test_files::write_bytes(files.filePath("Morrow depo.txt"), text);
    StartedCase started(QStringLiteral("Wren v. Holt"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {transcript}));
    TranscriptControllerItem* item = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (CanvasObjectItem* c : canvas_objects(view))
            if ((item = qobject_cast<TranscriptControllerItem*>(c)))
                return item->reader() && item->reader()->model();
        return false;
    }));
    ASSERT_TRUE(wait_for([&] {
        if (view->property("_transcript_editor_active").toBool())
            return true;
        view->centerOn(item);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view_rect_of(view, item).center());
        return wait_for([&] { return view->property("_transcript_editor_active").toBool(); }, 700);
    })) << "the Transcript Editor opens";
    TranscriptEditor* editor = w->parts().transcripts.editor;
    ASSERT_TRUE(editor && editor->is_active());
    ASSERT_FALSE(buttons_named(w, QStringLiteral("Mark Designation")).empty()) << "its bar shows";

    ASSERT_FALSE(add_slide(w, file).isEmpty());
    EXPECT_TRUE(wait_for([&] { return !editor->is_active(); })) << "the editor stays open over another slide";
    EXPECT_FALSE(view->property("_transcript_editor_active").toBool());
    EXPECT_TRUE(wait_for([&] { return buttons_named(w, QStringLiteral("Mark Designation")).empty(); }))
        << "its bar stays over another slide";
}

// A slide dragged to the front of its deck on the timeline: its tab takes
// its new place's name with its tile, not at the next switch.
TEST(Walk2Journey, ASlideMovedOnTheTimelineRenumbersItsTab)
{
    StartedCase started(QStringLiteral("Alder v. Moss"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_FALSE(add_slide(w, file).isEmpty());
    const QString moved = add_slide(w, file);
    ASSERT_FALSE(moved.isEmpty());
    CanvasTabBar* tabs = tab_strip(w);
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(wait_for([&] { return tabs->title_of(moved).value_or(QString()) == QLatin1String("Slide 3"); }));

    TimelineListView* list = nullptr;
    for (TimelineListView* l : w->findChildren<TimelineListView*>())
        if (l->isVisible() && l->model() && l->model()->rowCount() == 3)
            list = l;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->slide_id_at(2), moved);
    list->setCurrentIndex(list->model()->index(2, 0));
    // The list's own drag, released left of the first tile's middle.
    const std::unique_ptr<QMimeData> dragged(list->model()->mimeData({list->model()->index(2, 0)}));
    const QRect first = list->visualRect(list->model()->index(0, 0));
    ASSERT_TRUE(list->process_drop(dragged.get(), QPoint(first.left() + 4, first.center().y()), list));
    ASSERT_TRUE(wait_for([&] {
        return file.count(QStringLiteral("slides"), QStringLiteral("slide_id = '%1' AND slide_order = 0").arg(moved)) ==
            1;
    })) << "the new order is stored";
    EXPECT_TRUE(wait_for([&] { return tabs->title_of(moved).value_or(QString()) == QLatin1String("Slide 1"); }, 3000))
        << "the tab still reads " << tabs->title_of(moved).value_or(QString()).toStdString();
}

// Light Mode and back to Dark Mode from Window Tools: the canvas tools'
// glyphs are dark on the light theme and light again on the dark one.
TEST(Walk2Journey, TheCanvasToolGlyphsFollowATheme)
{
    StartedCase started(QStringLiteral("Birch v. Quill"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    for (const char* caption : {"Text", "Shape", "Pen"}) {
        QAbstractButton* tool = button_under_caption(w, QLatin1String(caption));
        ASSERT_NE(tool, nullptr) << caption;
        ASSERT_GT(icon_grey(tool), 160) << caption << " is light on the dark theme";
    }
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QStringLiteral("Light Mode")}));
    for (const char* caption : {"Text", "Shape", "Pen"})
        EXPECT_TRUE(wait_for([&] { return icon_grey(button_under_caption(w, QLatin1String(caption))) < 100; }, 3000))
            << caption << " stays light on the light theme";
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QStringLiteral("Dark Mode")}));
    for (const char* caption : {"Text", "Shape", "Pen"})
        EXPECT_TRUE(wait_for([&] { return icon_grey(button_under_caption(w, QLatin1String(caption))) > 160; }, 3000))
            << caption << " stays dark on the dark theme";
}
