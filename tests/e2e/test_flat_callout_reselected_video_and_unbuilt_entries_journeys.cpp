// Edges of three user paths through the real main window: a callout dragged
// flat, a long deposition's video selected again while its sound is still
// being read, and the entries whose feature is not built.
#include "lavfi_clip.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/cache/case_cache.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/callout_item.h"
#include "core/stage/global_stage_canvas.h"
#include "focus_journey_support.h"
#include "test_files.h"
#include "test_support.h"
#include "processes.h"
#include "video_journey_support.h"
#include "ui/panels/start_screen/dashboard_action_button.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/video_editor/audio_wave_view.h"
#include "ui/panels/focus_bars/focus_bars.h"
#include "ui/widgets/buttons/default_btn_dropdown.h"
#include "ui/widgets/buttons/unavailable_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <set>

using namespace user;

// A drag along a line of the page with the Callout tool calls out that line:
// the case file keeps its whole length as the region (one unit tall), and
// the callout on the stage is that strip enlarged to 400 tall.
TEST(ToolEdgesJourney, AFlatCalloutDragKeepsTheLengthItSpanned)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Heron Quay"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 7.pdf"), 1);
    ASSERT_TRUE(drop_on_canvas(w, view, {pdf}));
    CanvasObjectItem* page = nullptr;
    ASSERT_TRUE(wait_for([&] { return (page = rendered_page(view)) != nullptr; }, 30000));
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));

    click(button_under_caption(w, QStringLiteral("Callout")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("callout"); }));
    view->centerOn(page);
    QCoreApplication::processEvents();
    const QPoint from = view->mapFromScene(page->mapToScene(QPointF(100, 300)));
    const QPoint to(from.x() + 200, from.y());
    drag_on_view(view, from, to);
    auto callouts = [&] { return file.objects(QStringLiteral("object_type = 'Callout'")); };
    ASSERT_TRUE(wait_for([&] { return callouts().size() == 1; })) << "one callout is stored";
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));

    // The spanned length in page units, as the view maps it.
    const QPointF a = page->mapFromScene(view->mapToScene(from));
    const QPointF b = page->mapFromScene(view->mapToScene(to));
    const double spanned = b.x() - a.x();
    ASSERT_GT(spanned, 50);
    const QRectF reference = page->norm_reference_rect();
    const QString id = callouts().front().value("object_id").toString();
    QVariantMap identity;
    ASSERT_TRUE(wait_for([&] {
        identity = section_of(*file.object(id), "identity");
        return identity.contains("source_rel_w");
    }));
    EXPECT_EQ(identity.value("source_parent_id").toString(), page_id);
    EXPECT_NEAR(identity.value("source_rel_w").toDouble() * reference.width(), spanned, 1.0)
        << "the region is as long as the drag";
    EXPECT_NEAR(identity.value("source_rel_h").toDouble() * reference.height(), 1.0, 1e-6) << "and one unit tall";
    auto* callout = qobject_cast<CalloutItem*>(find_object(view, id));
    ASSERT_NE(callout, nullptr);
    const QSizeF box = callout->bounding_rect().size();
    EXPECT_NEAR(box.height(), 400, 1e-6);
    EXPECT_NEAR(box.width(), 400 * identity.value("source_rel_w").toDouble() * reference.width(), 1e-3)
        << "the strip's shape is kept";
}

namespace {

// Window Tools opened as a user opens it; null when it did not open.
QMenu* open_window_tools(QWidget* w)
{
    QMenu* tools = w->findChild<QMenu*>(QStringLiteral("menu_window_tools"));
    if (!tools)
        return nullptr;
    for (QMenuBar* bar : w->findChildren<QMenuBar*>())
        if (bar->isVisible())
            for (QAction* top : bar->actions())
                if (top->menu() == tools) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
                    return wait_for([&] { return tools->isVisible(); }, 3000) ? tools : nullptr;
                }
    // Themes that hide the menu bar hold the menus under the menu button.
    for (QAbstractButton* burger : w->findChildren<QAbstractButton*>(QStringLiteral("btn_hamburger"))) {
        if (!burger->isVisible())
            continue;
        QTest::mouseClick(burger, Qt::LeftButton);
        QMenu* popup = w->findChild<QMenu*>(QStringLiteral("hamburger_menu"));
        if (!popup || !wait_for([&] { return popup->isVisible(); }, 3000))
            return nullptr;
        for (QAction* item : popup->actions())
            if (item->menu() && item->text().remove(QLatin1Char('&')) == QLatin1String("Window Tools")) {
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
                QMenu* sub = item->menu();
                return wait_for([&] { return sub->isVisible(); }, 3000) ? sub : nullptr;
            }
    }
    return nullptr;
}

// What the menu shows when the pointer rests on the entry.
QString hover_text(QMenu* menu, QAction* entry)
{
    QToolTip::hideText();
    const QPoint at = menu->actionGeometry(entry).center();
    QHelpEvent hover(QEvent::ToolTip, at, menu->mapToGlobal(at));
    QApplication::sendEvent(menu, &hover);
    return wait_for([] { return QToolTip::isVisible(); }, 3000) ? QToolTip::text() : QString();
}

QAction* entry_of(QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (unavailable_control::caption(action).remove(QLatin1Char('&')) == caption)
            return action;
    return nullptr;
}

// The menu entry's visible words, its tooltip on hover and its status tip.
struct Said
{
    bool found = false;
    bool enabled = true;
    QString column; // after the caption, where a key would be
    QString hover;
    QString status;
};

Said said_by(QMenu* menu, const QString& caption)
{
    Said out;
    QAction* entry = menu ? entry_of(menu, caption) : nullptr;
    if (!entry)
        return out;
    out.found = true;
    out.enabled = entry->isEnabled();
    out.column = entry->text().section(QLatin1Char('\t'), 1);
    out.hover = hover_text(menu, entry);
    out.status = entry->statusTip();
    return out;
}

} // namespace

// Every control whose feature is not built, reached where the user meets it:
// it is shown disabled, and the reason reads where the user looks. A menu
// entry says "Not available yet" beside its caption, and its tooltip and
// status tip give the reason; a button gives it as its tooltip.
TEST(ToolEdgesJourney, EveryControlWhoseFeatureIsNotBuiltSaysWhy)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Plover Reach"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    struct Entry
    {
        const char* caption;
        const char* reason;
    };
    const std::vector<Entry> window_tools{
        {"Load Layout", "Load Layout is not available yet"},
        {"Save Layout", "Save Layout is not available yet"},
        {"Color Palette", "Color Palette is not available yet"},
    };
    QMenu* tools = open_window_tools(w);
    ASSERT_NE(tools, nullptr);
    for (const Entry& e : window_tools) {
        SCOPED_TRACE(e.caption);
        const Said said = said_by(tools, QLatin1String(e.caption));
        ASSERT_TRUE(said.found);
        EXPECT_FALSE(said.enabled);
        EXPECT_EQ(said.column, QStringLiteral("Not available yet"));
        EXPECT_EQ(said.hover, QLatin1String(e.reason));
        EXPECT_EQ(said.status, QLatin1String(e.reason));
    }
    for (QWidget* open = QApplication::activePopupWidget(); open; open = QApplication::activePopupWidget())
        open->close();
    EXPECT_FALSE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Load Layout"))) << "cannot be chosen";

    // The canvas tool menu's placeholders.
    const std::vector<Entry> tool_buttons{
        {"Position", "Position is not available yet"},
        {"Full View", "Full View is not available yet"},
        {"View Style", "View Style is not available yet"},
        {"Redact", "Redact is not available yet"},
    };
    for (const Entry& e : tool_buttons) {
        SCOPED_TRACE(e.caption);
        QAbstractButton* b = button_under_caption(w, QString::fromLatin1(e.caption));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(e.reason));
    }

    // In a PDF page's focus: the Forms entry of its bar.
    // Two documents, so the document navigator stands beside the focus.
    const QString other = test_files::write_letter_pdf(files.filePath("Exhibit 8.pdf"), 1);
    ASSERT_TRUE(drop_files(w, view->viewport()->mapTo(w, QPoint(40, 40)), {other}));
    ASSERT_TRUE(wait_for([&] { return rendered_page(s.view()) != nullptr; }, 30000));
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 9.pdf"), 1);
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(s.view(), page));
    // The bar the user works the page from: the ribbon's, or the stage's
    // with the ribbon off.
    PDFFocusModeBar* bar = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (PDFFocusModeBar* shown : w->findChildren<PDFFocusModeBar*>())
            if (shown->forms_dropdown && shown->forms_dropdown->isVisible())
                bar = shown;
        return bar != nullptr;
    })) << "the bar shows its Forms button";
    Said forms;
    // The arrow runs its menu modally: it is read while it is open.
    QTimer::singleShot(0, w, [&] {
        QMenu* open = nullptr;
        wait_for([&] { return (open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 3000);
        forms = said_by(open, QStringLiteral("Show Form Fields"));
        if (open)
            open->close();
    });
    click(bar->forms_dropdown->dropdown_button);
    ASSERT_TRUE(forms.found);
    EXPECT_FALSE(forms.enabled);
    EXPECT_EQ(forms.column, QStringLiteral("Not available yet"));
    EXPECT_EQ(forms.hover, QStringLiteral("Not yet available."));
    EXPECT_EQ(forms.status, QStringLiteral("Not yet available."));

    // Buttons: each disabled where the user meets it, its tooltip the reason.
    struct Control
    {
        const char* what;
        QWidget* control;
        const char* reason;
    };
    // The document navigator beside the page: its three marks carry no action.
    for (const char* reason : {"Document tools is not available yet", "Adding a document is not available yet",
                               "Video is not available yet"}) {
        QPushButton* mark = nullptr;
        EXPECT_TRUE(wait_for([&] {
            for (QPushButton* b : s.view()->findChildren<QPushButton*>())
                if (b->isVisible() && b->toolTip() == QLatin1String(reason))
                    mark = b;
            return mark != nullptr;
        })) << reason;
        if (mark) {
            EXPECT_FALSE(mark->isEnabled()) << reason;
            EXPECT_EQ(mark->toolTip(), QLatin1String(reason));
        }
    }
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([] { return !modes()->focused_item(); }));
    std::vector<Control> controls;

    // The Video Editor's unbuilt controls, with a video selected.
    const QString clip = video_journey::make_mp4(files.filePath("Clip 3.mp4"));
    ASSERT_FALSE(clip.isEmpty());
    // Beside the pages, near the canvas's lower corner.
    const QRect port = s.view()->viewport()->rect();
    ASSERT_TRUE(drop_files(w, s.view()->viewport()->mapTo(w, QPoint(40, port.height() - 40)), {clip}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(s.view()) != nullptr; }, 30000));
    GlobalStageCanvas* shown = s.view();
    VideoControllerItem* video = video_journey::video_on(shown);
    shown->centerOn(video);
    QCoreApplication::processEvents();
    click_at(shown->viewport(), QPoint(5, 5));
    click_at(shown->viewport(), view_rect_of(shown, video).center());
    video_editor::VideoPage* editor = video_journey::editor_page(w);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(wait_for([&] { return editor->timeline()->skip_back_btn->isVisible(); }));
    video_editor::VideoTimelineWidget* timeline = editor->timeline();
    controls.push_back({"the designation picker", timeline->designation_picker,
                        "The designation picker is not built yet \u2014 nothing fills this list from the case."});
    controls.push_back({"\u23ee", timeline->skip_back_btn,
                        "Skip back is not built yet \u2014 nothing defines what it steps through."});
    controls.push_back({"\u23ed", timeline->skip_forward_btn,
                        "Skip forward is not built yet \u2014 nothing defines what it steps through."});
    for (const Control& c : controls) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        EXPECT_TRUE(c.control->isVisible());
        EXPECT_FALSE(c.control->isEnabled());
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.reason));
    }

    // The start screen's SYNC page: every service "Coming soon".
    ASSERT_TRUE(go_to_start_screen(w));
    QWidget* sync = w->parts().dashboard->button(QStringLiteral("sync"));
    ASSERT_NE(sync, nullptr);
    click(sync);
    for (const char* service :
         {"OneDrive", "Dropbox", "Google Drive", "Box", "Clio", "MyCase", "PracticePanther", "Filevine"}) {
        SCOPED_TRACE(service);
        QPushButton* b = nullptr;
        ASSERT_TRUE(wait_for([&] {
            for (QPushButton* each : w->findChildren<QPushButton*>())
                if (each->isVisible() && each->text().trimmed() == QLatin1String(service))
                    b = each;
            return b != nullptr;
        }));
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QStringLiteral("Coming soon"));
    }
}

namespace {

// Hours of sound behind a tiny picture: long to decode, quick to make.
bool make_long_video(const QString& path)
{
    return !lavfi_clip::make(path, {"color=c=black:s=16x16:r=1:d=3600", "anullsrc=r=48000:cl=mono"},
                             {"-t", "3600", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "flac",
                              "-compression_level", "0", "-shortest"})
                .isEmpty();
}

// This program's ffmpeg children that read sound for a waveform.
std::set<QString> waveform_decodes()
{
    std::set<QString> pids;
    const QString me = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!stat.open(QIODevice::ReadOnly) || !cmd.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const QStringList rest = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest.at(1) == me && cmd.readAll().contains("s16le"))
            pids.insert(pid);
    }
    return pids;
}

} // namespace

// A long deposition's video clicked again while the Audio lane still waits
// for its sound, once straight away and once after clicking beside it: the
// one decode under way goes on, the lane shows its waveform, and the case
// keeps it, so a reopened case reads no sound again.
TEST(ToolEdgesJourney, ALongVideoSelectedAgainKeepsReadingItsSound)
{
    QTemporaryDir files;
    const QString path = files.filePath("Deposition of R. Lark.mkv");
    ASSERT_TRUE(make_long_video(path));
    StartedCase started(QStringLiteral("Lark v. Wren"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(drop_on_canvas(w, view, {path}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(s.view()) != nullptr; }, 30000));
    GlobalStageCanvas* shown = s.view();
    VideoControllerItem* video = video_journey::video_on(shown);
    shown->centerOn(video);
    QCoreApplication::processEvents();
    const QPoint on_video = view_rect_of(shown, video).center();
    click_at(shown->viewport(), QPoint(5, 5));
    click_at(shown->viewport(), on_video);
    std::set<QString> seen;
    ASSERT_TRUE(wait_for([&] { return (seen = waveform_decodes()).size() == 1; }, 20000)) << "the sound is read";
    video_editor::VideoPage* editor = video_journey::editor_page(w);
    ASSERT_NE(editor, nullptr);
    video_editor::AudioWaveView* lane = editor->timeline()->audio_view;
    ASSERT_FALSE(lane->waveform().has_value()) << "still reading";

    click_at(shown->viewport(), on_video);
    click_at(shown->viewport(), QPoint(5, 5));
    click_at(shown->viewport(), on_video);
    ASSERT_FALSE(lane->waveform().has_value()) << "still reading";
    const auto arrived = [&] {
        const std::set<QString> now = waveform_decodes();
        seen.insert(now.begin(), now.end());
        return lane->waveform().has_value() && now.empty();
    };
    ASSERT_TRUE(wait_for(arrived, 120000)) << "the Audio lane shows the waveform";
    EXPECT_EQ(seen.size(), 1u) << "one reading of the sound, never started over";

    // Kept in the case's cache of derived files.
    const QString source = video->source_id();
    const QString root = derived_cache::session_root();
    ASSERT_FALSE(root.isEmpty());
    bool kept = false;
    for (QDirIterator it(root, {QStringLiteral("waveform.json")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        kept = kept || it.next().contains(source);
    EXPECT_TRUE(kept) << "the waveform is kept for " << source.toStdString();
    EXPECT_TRUE(file.count(QStringLiteral("video_sources"), QStringLiteral("source_id = '%1'").arg(source)) == 1);
}

// The tool menu's Move takes up the hand: a left drag over the page pans the
// canvas and leaves the page where it was, in the window and in the case
// file.
TEST(ToolEdgesJourney, MoveTakesUpTheHandAndADragPansTheCanvas)
{
    QTemporaryDir files;
    StartedCase started(QStringLiteral("Teal Basin"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QAbstractButton* move = button_under_caption(w, QStringLiteral("Move"));
    ASSERT_NE(move, nullptr);
    const QString pdf = test_files::write_letter_pdf(files.filePath("Exhibit 4.pdf"), 1);
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    const QString page_id = page->object_id();
    ASSERT_TRUE(wait_for([&] { return file.object(page_id).has_value(); }));
    const QVariantMap stored_before = *file.object(page_id);
    const int rows_before = file.count(QStringLiteral("canvas_objects"));

    // The dropped page is selected: a click beside it brings the tools back.
    click_at(view->viewport(), QPoint(5, 5));
    ASSERT_TRUE(wait_for([&] { return move->isVisible(); }));
    EXPECT_TRUE(move->isEnabled());
    click(move);
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("hand"); }));

    view->centerOn(page);
    QCoreApplication::processEvents();
    const QPointF page_at = page->scenePos();
    const QPoint from = view_rect_of(view, page).center();
    const QPoint shown_before = view->mapFromScene(page_at);
    drag_on_view(view, from, from + QPoint(-150, -90));
    // The page goes the hand's way on the screen (the pan's room grows as it
    // starts, which may shift the view a little more).
    ASSERT_TRUE(wait_for([&] { return view->mapFromScene(page_at) != shown_before; })) << "the canvas pans";
    const QPoint moved = view->mapFromScene(page_at) - shown_before;
    EXPECT_LE(moved.x(), -145) << moved.x();
    EXPECT_LE(moved.y(), -85) << moved.y();
    EXPECT_EQ(page->scenePos(), page_at) << "the page stays where it was";
    EXPECT_EQ(mode(), QStringLiteral("hand")) << "the hand stays up";
    QCoreApplication::processEvents();
    EXPECT_EQ(file.count(QStringLiteral("canvas_objects")), rows_before) << "nothing is drawn";
    const QVariantMap stored_after = *file.object(page_id);
    for (const char* column : {"rel_x", "rel_y", "rel_w", "rel_h", "parent_id"})
        EXPECT_EQ(stored_after.value(column), stored_before.value(column)) << column;
}
