// The window on a 1366 x 768 laptop screen: it opens and stays inside the
// screen while a case fills with a PDF page, a picture and a video, and
// every control of the ribbon, the panels and the Video Editor can be
// reached there (scrolled to at worst); maximised and after Reset Layout it
// still fits. Also the start page reached and a case opened by keyboard.
#include "reachable_controls_support.h"
#include "user_driver.h"
#include "video_journey_support.h"

#include "app/app_main_window.h"
#include "core/settings/language_settings.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "core/video/video_controller_item.h"
#include "ui/docks/panel_group.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/video_editor/timecode_edit.h"

#include "plain_text_pdf.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace user;
using video_journey::Dropped;

namespace {

QRect screen_of(QWidget* w) { return w->screen()->availableGeometry(); }

std::string listed(const QStringList& lines) { return lines.join(QStringLiteral("\n  ")).toStdString(); }

// The window stands inside its screen and every control in it can be reached.
void expect_fits(AppMainWindow* w, const char* when)
{
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    const QRect screen = screen_of(w);
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "the window stands at " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height() << " on a " << screen.width() << "x"
                                        << screen.height() << " screen; wide minimums:\n  "
                                        << listed(reachable::wide_minimums(w, screen.width() / 2, screen.height() / 2));
    const QStringList lost = reachable::unreachable(w, screen);
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " controls cannot be reached:\n  " << listed(lost);
}

// Where `c` shows when the user scrolls down to it: every parent cuts it, a
// scroll area sideways always (a control behind a sideways scroll is cut
// off where the user looks for it) and downwards only when it cannot
// scroll there, in global coordinates.
QRect whole_rect(const QWidget* c)
{
    QRect shown(c->mapToGlobal(QPoint(0, 0)), c->size());
    for (const QWidget* parent = c->parentWidget(); parent; parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && parent == area->viewport()) {
            const QRect port(parent->mapToGlobal(QPoint(0, 0)), parent->size());
            const QScrollBar* down = area->verticalScrollBar();
            if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && down->maximum() > down->minimum())
                shown.moveTop(std::clamp(shown.y(), port.y(), std::max(port.y(), port.bottom() + 1 - shown.height())));
            shown = shown.intersected(port);
            continue;
        }
        if (parent->isWindow())
            break;
        shown = shown.intersected(QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()));
    }
    return shown;
}

// What keeps `c` from showing whole: empty when it lies inside the screen
// and inside every parent (scrolled to at worst) and its words fit in it.
std::string cut_of(const QWidget* c)
{
    if (!c)
        return "it is not there";
    if (!c->isVisible())
        return "it is not shown";
    const QRect full(c->mapToGlobal(QPoint(0, 0)), c->size());
    const QRect shown = whole_rect(c);
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    if (shown.size() != full.size())
        return "its parents show " + text(shown) + " of it at " + text(full);
    if (!screen_of(const_cast<QWidget*>(c)).contains(shown))
        return "it stands at " + text(full) + ", past the screen";
    const auto* b = qobject_cast<const QAbstractButton*>(c);
    // Words that wrap need the height they ask for at the width they have.
    const bool wrapped = b && b->hasHeightForWidth() && b->height() >= b->heightForWidth(b->width());
    if (b && !b->text().isEmpty() && !wrapped && b->width() < b->sizeHint().width())
        return "its words need " + std::to_string(b->sizeHint().width()) + " px of its " + std::to_string(b->width());
    return {};
}

// The visible button under `root` that reads `label`, enabled or not.
QAbstractButton* shown_button(QWidget* root, const QString& label)
{
    const std::vector<QAbstractButton*> found = buttons_named(root, label);
    return found.empty() ? nullptr : found.front();
}

void expect_whole(const QWidget* control, const QString& name) { EXPECT_EQ(cut_of(control), "") << name.toStdString(); }

// Each field and caption of the new-case form, whole.
void expect_the_new_case_form_whole(AppMainWindow* w)
{
    auto* form = w->findChild<QWidget*>(QStringLiteral("new_case_form"));
    ASSERT_NE(form, nullptr);
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            expect_whole(label, label->text());
    for (QLineEdit* field : form->findChildren<QLineEdit*>())
        if (field->isVisible())
            expect_whole(field, field->placeholderText());
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isVisible())
            expect_whole(b, b->text());
}
} // namespace

TEST(LaptopScreenJourney, EveryControlStaysReachableOnALaptopScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    QTemporaryDir files;
    const QString pdf = plain_text_pdf::write(files.filePath("Exhibit 4.pdf"), {{"Bill of lading", "Carrier: Vale"}});
    const QString picture = files.filePath("dock photo.png");
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        ASSERT_TRUE(image.save(picture));
    }
    const QString video = video_journey::make_mp4(files.filePath("witness Hale.mp4"));
    ASSERT_FALSE(video.isEmpty()) << "ffmpeg made the clip";

    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_fits(w, "the start screen");

    // The new-case page, its Create button in sight without scrolling.
    click(button(w, QStringLiteral("NEW")));
    ASSERT_TRUE(type_into(w, QStringLiteral("New Case Name"), QStringLiteral("Hale v. Vale")));
    QAbstractButton* create = nullptr;
    ASSERT_TRUE(wait_for([&] { return (create = button(w, QStringLiteral("Create New Case"))) != nullptr; }));
    expect_fits(w, "the new-case page");
    expect_the_new_case_form_whole(w);
    const QRect sight = reachable::in_sight(create);
    EXPECT_EQ(sight.size(), create->size()) << "Create New Case is in sight without scrolling: " << sight.width() << "x"
                                            << sight.height() << " of it shows";
    EXPECT_TRUE(screen_of(w).contains(sight));
    click(create);
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    expect_fits(w, "the open case");

    // A PDF page, a picture and a video dropped on the slide.
    const QRect port = view->viewport()->rect();
    const auto at = [&](double fx, double fy) {
        return view->viewport()->mapTo(w, QPoint(int(port.width() * fx), int(port.height() * fy)));
    };
    const size_t before = canvas_objects(view).size();
    ASSERT_TRUE(drop_files(w, at(0.25, 0.4), {pdf}));
    ASSERT_TRUE(wait_for([&] { return rendered_page(view) != nullptr; }, 20000));
    ASSERT_TRUE(drop_files(w, at(0.7, 0.3), {picture}));
    ASSERT_TRUE(wait_for([&] { return canvas_objects(view).size() >= before + 2; }));
    expect_fits(w, "a PDF page and a picture on the slide");
    ASSERT_TRUE(drop_files(w, at(0.6, 0.7), {video}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(view) != nullptr; }, 30000));
    VideoControllerItem* item = video_journey::video_on(view);

    // Selected, the video binds the Video Editor and brings its tab up.
    view->centerOn(item);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, item).center());
    video_editor::VideoPage* page = video_journey::editor_page(w);
    ASSERT_TRUE(page);
    ASSERT_TRUE(wait_for([&] { return page->timeline()->bound_source() == item->source_id(); }));
    ASSERT_TRUE(wait_for([&] { return page->isVisible(); }));
    expect_fits(w, "the Video Editor bound to the video");
    expect_whole(shown_button(page, QStringLiteral("Export")), QStringLiteral("the Video Editor's Export"));

    // A time field clicked into wears a focus frame.
    video_editor::TimecodeEdit* time = nullptr;
    for (auto* field : page->findChildren<video_editor::TimecodeEdit*>())
        if (field->isVisible() && field->isEnabled() && !time)
            time = field;
    ASSERT_NE(time, nullptr);
    const QRgb unfocused = time->grab().toImage().pixel(0, time->height() / 2);
    QApplication::setActiveWindow(w);
    click(time);
    ASSERT_TRUE(wait_for([&] { return time->hasFocus(); }));
    EXPECT_NE(time->grab().toImage().pixel(0, time->height() / 2), unfocused) << "the focused time field is framed";

    // The video's own properties, the projector's dock, the Resource
    // Manager and the Print tab, each control whole.
    QWidget* properties = show_panel(w, QStringLiteral("Selection Properties"));
    ASSERT_NE(properties, nullptr);
    for (const QString& label :
         {QStringLiteral("Merge to project"), QStringLiteral("Auto-play on select"), QStringLiteral("Link…")})
        expect_whole(shown_button(properties, label), label);
    expect_fits(w, "Selection Properties up");
    QWidget* projector = show_panel(w, QStringLiteral("Projector"));
    ASSERT_NE(projector, nullptr);
    for (const char* name :
         {"projector_live_switch", "projector_display_button", "projector_freeze_switch", "projector_preview"})
        expect_whole(projector->findChild<QWidget*>(QString::fromLatin1(name)), QString::fromLatin1(name));
    expect_fits(w, "the Projector up");
    QWidget* resources = show_panel(w, QStringLiteral("Resource Manager"));
    ASSERT_NE(resources, nullptr);
    expect_whole(resources->findChild<QWidget*>(QStringLiteral("dropdown_btn")), QStringLiteral("Filter"));
    expect_whole(resources->findChild<QWidget*>(QStringLiteral("search_edit")), QStringLiteral("Search Keywords"));
    expect_fits(w, "the Resource Manager up");
    ASSERT_TRUE(choose_menu(w, QStringLiteral("File"), QStringLiteral("Print")));
    QWidget* print_bar = nullptr;
    ASSERT_TRUE(wait_for([&] {
        print_bar = w->findChild<QWidget*>(QStringLiteral("PrintNavBar"));
        return print_bar && print_bar->isVisible();
    })) << "the Print tab shows";
    QCoreApplication::processEvents();
    for (const QString& label : {QStringLiteral("Fit page"), QStringLiteral("Fit width")})
        expect_whole(shown_button(print_bar, label), label);
    expect_fits(w, "the Print tab up");

    // Maximised, and then put back by Reset Layout, it still fits.
    w->showMaximized();
    ASSERT_TRUE(wait_for([&] { return w->isMaximized(); }));
    expect_fits(w, "maximised");
    w->showNormal();
    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Reset Layout")));
    QCoreApplication::processEvents();
    expect_fits(w, "after Reset Layout");
}

// In Spanish, whose words run longer, the window still fits the laptop's
// screen and the Video Editor's Export shows whole.
TEST(LaptopScreenJourney, InSpanishTheWindowFitsAndTheVideoEditorsExportShows)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    QTemporaryDir files;
    const QString video = video_journey::make_mp4(files.filePath("witness Hale.mp4"));
    ASSERT_FALSE(video.isEmpty());
    language_settings::set_language(QStringLiteral("es"));
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    expect_fits(w, "the start screen in Spanish");
    click(button(w, QStringLiteral("NUEVO")));
    ASSERT_TRUE(type_into(w, QStringLiteral("Nombre del nuevo caso"), QStringLiteral("Hale v. Vale")));
    click(button(w, QStringLiteral("Crear caso nuevo")));
    ASSERT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }));
    expect_fits(w, "the open case in Spanish");
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {video}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(view) != nullptr; }, 30000));
    VideoControllerItem* item = video_journey::video_on(view);
    view->centerOn(item);
    QCoreApplication::processEvents();
    click_at(view->viewport(), view_rect_of(view, item).center());
    video_editor::VideoPage* page = video_journey::editor_page(w);
    ASSERT_TRUE(page);
    ASSERT_TRUE(wait_for([&] { return page->isVisible(); }));
    QCoreApplication::processEvents();
    expect_fits(w, "the Video Editor up in Spanish");
    expect_whole(shown_button(page, QStringLiteral("Exportar")), QStringLiteral("Exportar"));
    // The Resource Manager's search row keeps its Spanish Filter whole.
    QWidget* resources = show_panel(w, QStringLiteral("Resource Manager"));
    ASSERT_NE(resources, nullptr);
    QCoreApplication::processEvents();
    for (const char* name : {"search_edit", "dropdown_btn", "DropDownMain"})
        expect_whole(resources->findChild<QWidget*>(QString::fromLatin1(name)), QString::fromLatin1(name));
    expect_fits(w, "the Resource Manager up in Spanish");
}

namespace {

// A video dropped and then selected: the Video Editor comes up inside the
// window as it stood, which grows neither way.
void the_window_keeps_its_size_as_the_video_editor_comes_up(const char* screen)
{
    SCOPED_TRACE(screen);
    Dropped d;
    ASSERT_TRUE(video_journey::drop_video(d));
    AppMainWindow* w = d.w;
    const QRect before = w->frameGeometry();
    ASSERT_TRUE(screen_of(w).contains(before));
    ASSERT_TRUE(video_journey::click_video(d)) << "the Video Editor bound to the video";
    ASSERT_TRUE(wait_for([&] { return video_journey::editor_page(w)->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry().size(), before.size())
        << "the window grew from " << before.width() << "x" << before.height() << " to " << w->frameGeometry().width()
        << "x" << w->frameGeometry().height() << " as the Video Editor came up";
    expect_fits(w, "the Video Editor up");
}

} // namespace

TEST(LaptopScreenJourney, TheWindowKeepsItsSizeAsPanelsComeUpOnAFullHdScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)) << "runs on the 1920x1080 screen";
    the_window_keeps_its_size_as_the_video_editor_comes_up("1920x1080");
}

TEST(LaptopScreenJourney, TheWindowKeepsItsSizeAsTheVideoEditorComesUpOnALaptop)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    the_window_keeps_its_size_as_the_video_editor_comes_up("1366x768");
}

namespace {

QString focus_name()
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return QStringLiteral("(none)");
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(f))
        text = b->text();
    return QStringLiteral("%1 '%2' '%3'").arg(QString::fromLatin1(f->metaObject()->className()), f->objectName(), text);
}

// Tab until the focused widget is a button reading `label`; what had the
// focus on the way, when it never comes.
bool tab_to_button(AppMainWindow* w, const QString& label, QStringList* seen, int most = 80)
{
    for (int i = 0; i < most; ++i) {
        if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget()); b && b->text() == label)
            return true;
        key(w, Qt::Key_Tab);
        if (seen)
            *seen << focus_name();
    }
    return false;
}

} // namespace

TEST(LaptopScreenJourney, TheKeyboardAloneOpensANewCaseFromTheStartPage)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(wait_for([&] { return QApplication::activeWindow() == w; }));

    QStringList seen;
    ASSERT_TRUE(tab_to_button(w, QStringLiteral("NEW"), &seen)) << "Tab never reached NEW:\n  " << listed(seen);
    EXPECT_LE(seen.size(), 1) << "Tab from the start goes through the start page first:\n  " << listed(seen);
    // The button Tab reaches is framed; Shift+Tab goes back.
    QWidget* start_new = QApplication::focusWidget();
    key(w, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, start_new);
    const QImage framed_button = next->grab().toImage();
    key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), start_new) << focus_name().toStdString();
    EXPECT_NE(next->grab().toImage(), framed_button) << "the button Tab reached looks no different";
    key(w, Qt::Key_Space);
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(wait_for([&] {
        name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return name && name->placeholderText() == QStringLiteral("New Case Name");
    })) << "the name field has the keyboard: "
        << focus_name().toStdString();
    QTest::keyClicks(name, QStringLiteral("Keel v. Rudder"));
    // The field with the keyboard wears a frame the others do not.
    const QRgb framed = name->grab().toImage().pixel(0, name->height() / 2);
    seen.clear();
    ASSERT_TRUE(tab_to_button(w, QStringLiteral("Create New Case"), &seen))
        << "Tab never reached Create New Case:\n  " << listed(seen);
    const QRgb plain = name->grab().toImage().pixel(0, name->height() / 2);
    EXPECT_NE(framed, plain) << "a focused field shows its focus";
    key(w, Qt::Key_Space);
    EXPECT_TRUE(wait_for([&] { return w->is_canvas_surface_visible() && !w->is_switching_case(); }, 20000))
        << "the case opened";
    EXPECT_TRUE(s.project().endsWith(QStringLiteral("Keel v Rudder/Keel v Rudder.qhproj")))
        << s.project().toStdString();
}

namespace {

PanelGroup* group_holding(AppMainWindow* w, const QString& key)
{
    for (PanelGroup* g : w->findChildren<PanelGroup*>())
        if (g->panel_keys().contains(key))
            return g;
    return nullptr;
}

// How much of the slide the canvas shows, as a share of the slide.
double slide_in_sight(GlobalStageCanvas* view)
{
    const QRectF slide = view->mapFromScene(view->canvas_rect()).boundingRect();
    const QRectF shown = slide.intersected(QRectF(view->viewport()->rect()));
    return slide.isEmpty() ? 0.0 : (shown.width() * shown.height()) / (slide.width() * slide.height());
}

} // namespace

namespace {

// A video selected brings the Video Editor's tab up in the bottom group: the
// slide and the video stay whole in view above it, and the Presentation
// Timeline's tab clicked again gives the group back the height it had, and
// the slide its room.
void select_a_video_and_go_back_to_the_timeline()
{
    QTemporaryDir files;
    const QString video = video_journey::make_mp4(files.filePath("witness Vale.mp4"));
    ASSERT_FALSE(video.isEmpty());
    StartedCase started(QStringLiteral("Vale v. Keel"));
    ASSERT_TRUE(started.opened());
    AppMainWindow* w = started.w;
    GlobalStageCanvas* view = started.view;
    PanelGroup* bottom = group_holding(w, QStringLiteral("Video Editor"));
    ASSERT_NE(bottom, nullptr);
    ASSERT_EQ(bottom->current_panel_key(), QStringLiteral("Presentation Timeline"));
    QCoreApplication::processEvents();
    const int height = bottom->height();
    const int canvas_height = view->height();
    ASSERT_GT(slide_in_sight(view), 0.99) << "the case opens on the whole slide";

    // Dropped, the video is selected and brings the editor's tab up.
    ASSERT_TRUE(drop_on_canvas(w, view, {video}));
    ASSERT_TRUE(wait_for([&] { return video_journey::video_on(view) != nullptr; }, 30000));
    VideoControllerItem* item = video_journey::video_on(view);
    ASSERT_TRUE(wait_for([&] { return bottom->current_panel_key() == QStringLiteral("Video Editor"); }));
    ASSERT_TRUE(wait_for([&] { return video_journey::editor_page(w) && video_journey::editor_page(w)->isVisible(); }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QRect video_shown = view_rect_of(view, item);
    EXPECT_TRUE(view->viewport()->rect().contains(video_shown.center()))
        << "the selected video is out of view: at " << video_shown.x() << "," << video_shown.y() << " in a "
        << view->viewport()->width() << "x" << view->viewport()->height() << " canvas";
    EXPECT_GT(slide_in_sight(view), 0.99)
        << "the slide scrolled out of view: " << slide_in_sight(view) << " of it shows in a "
        << view->viewport()->width() << "x" << view->viewport()->height() << " canvas";

    PanelTabBar* tabs = bottom->tab_bar();
    click_at(tabs, tabs->tab_rect(QStringLiteral("Presentation Timeline")).center());
    ASSERT_TRUE(wait_for([&] { return bottom->current_panel_key() == QStringLiteral("Presentation Timeline"); }));
    EXPECT_TRUE(wait_for([&] { return std::abs(bottom->height() - height) <= 2; }))
        << "back on the timeline the bottom group is " << bottom->height() << " px high, was " << height;
    // The video still selected may keep the side panels wider and the
    // ribbon above shorter: the canvas has at least its height back.
    EXPECT_TRUE(wait_for([&] { return view->height() >= canvas_height - 2; }))
        << "the canvas is " << view->height() << " px high, was " << canvas_height;
    EXPECT_TRUE(wait_for([&] { return slide_in_sight(view) > 0.99; })) << slide_in_sight(view);
}

} // namespace

TEST(LaptopScreenJourney, TheBottomGroupGoesBackToTheTimelinesHeightAfterTheVideoEditorOnALaptop)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on the laptop offscreen screen";
    select_a_video_and_go_back_to_the_timeline();
}

TEST(LaptopScreenJourney, TheBottomGroupGoesBackToTheTimelinesHeightAfterTheVideoEditorOnAFullHdScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)) << "runs on the 1920x1080 screen";
    select_a_video_and_go_back_to_the_timeline();
}
