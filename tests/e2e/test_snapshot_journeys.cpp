// Snapshots through the real window: Shift+1 opens the region overlay over
// the frozen desktop and a drag across the canvas keeps that rectangle,
// Shift+2 the window and Shift+3 the screen; each lands whole in the case's
// Images/Screenshots under its capture time, sized for 300 DPI, and counted
// as a snapshot of its mode in usage.json.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/diagnostics/diagnostics_settings.h"
#include "core/services/snapshot/snapshot_service.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/settings/app_settings.h"
#include "core/stage/global_stage_canvas.h"
#include "core/storage/database_manager.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/preferences/app_pages.h"
#include "ui/preferences/app_preference_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace user;

namespace {

// Settings ▸ Preferences… ▸ Privacy, a click on the usage box, then OK.
bool tick_usage_statistics(AppMainWindow* w)
{
    if (!choose_menu(w, QStringLiteral("Settings"), QStringLiteral("Preferences…")))
        return false;
    AppPreferenceSettings* window = w->preferences_window();
    if (!window || !wait_for([&] { return window->isVisible(); }))
        return false;
    const QList<QTreeWidgetItem*> found = window->tree()->findItems(QStringLiteral("Privacy"),
                                                                    Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {},
                      window->tree()->visualItemRect(found.first()).center());
    auto* page = qobject_cast<PrivacyPage*>(window->stack()->currentWidget());
    if (!page)
        return false;
    QCheckBox* box = page->usage_box;
    click_at(box,
             QPoint(box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) / 2 + 1, box->height() / 2));
    click(button(window, QStringLiteral("OK")));
    return wait_for([&] { return !window->isVisible(); });
}

// The window standing topmost under a desktop point, as the pointer finds it.
QWidget* window_at(QPoint global) { return QApplication::topLevelAt(global); }

// A left-button drag between two desktop points on whatever window is
// topmost under the first.
QWidget* drag_on_screen(QPoint from, QPoint to)
{
    QWidget* under = window_at(from);
    if (!under)
        return nullptr;
    QTest::mousePress(under, Qt::LeftButton, {}, under->mapFromGlobal(from));
    QTest::mouseMove(under, under->mapFromGlobal((from + to) / 2));
    QTest::mouseMove(under, under->mapFromGlobal(to));
    QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFromGlobal(to));
    return under;
}

// ImageMagick's reading of a file's density, in pixels per inch.
double density_of(const QString& path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-format"),
                    QStringLiteral("%x"), path});
    identify.waitForFinished(20000);
    return QString::fromLatin1(identify.readAllStandardOutput()).trimmed().toDouble();
}

QJsonObject usage_counts()
{
    QFile file(diagnostics_settings::usage_json_path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("counts")).toObject();
}

} // namespace

TEST(SnapshotJourney, SelectionWindowAndScreenSnapshotsLandNamedSizedAndCounted)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Harbour Light")));
    ASSERT_TRUE(tick_usage_statistics(w));
    // Back to the main window, as a click on its title bar does.
    w->activateWindow();
    ASSERT_TRUE(wait_for([&] { return w->isActiveWindow(); }));
    const QDir shots(QDir(context().database_manager->get_project_dir()).filePath("Images/Screenshots"));
    auto pngs = [&] { return shots.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name); };
    const QRegularExpression named(QStringLiteral("^Snapshot_\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?\\.png$"));

    // Shift+1: the overlay covers the screen; a drag over the canvas keeps
    // that rectangle, at the grabbed size, stamped 300 DPI.
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Exclam, Qt::ShiftModifier);
    const auto overlay_open = [&] {
        QWidget* top = window_at(view->viewport()->mapToGlobal(view->viewport()->rect().center()));
        return top && top->objectName() == QLatin1String("snapshot_region_overlay") && top->isVisible();
    };
    if (!wait_for(overlay_open, 2000))
        key(w, Qt::Key_1, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for(overlay_open)) << "Shift+1 opens the region overlay over the canvas" << [&] {
        std::string names;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                names += top->objectName().toStdString() + " ";
        QWidget* at = window_at(view->viewport()->mapToGlobal(view->viewport()->rect().center()));
        names += context().snapshot_service ? " service" : " noservice";
        names += " mode=" + w->parts().menu_dock_tabs->snapshot_button()->mode().toStdString();
        return names + " at: " + (at ? at->objectName().toStdString() : "none");
    }();
    const QPoint from = view->viewport()->mapToGlobal(QPoint(40, 30));
    const QPoint to = from + QPoint(321, 187);
    QWidget* overlay = drag_on_screen(to, from); // from bottom-right to top-left
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 1; })) << "the selection is written";
    EXPECT_TRUE(wait_for([&] { return !overlay_open(); })) << "the overlay closes";
    const QString region = pngs().first();
    EXPECT_TRUE(named.match(region).hasMatch()) << region.toStdString();
    const qreal ratio = w->screen()->devicePixelRatio();
    EXPECT_EQ(QImageReader(shots.filePath(region)).size(), QSize(321, 187) * ratio)
        << "a grabbed selection keeps its pixels at 300 DPI";
    EXPECT_NEAR(density_of(shots.filePath(region)), 300.0, 0.05);
    EXPECT_TRUE(wait_for([&] { return notice_shown(QStringLiteral("Snapshot saved: ") + region); }));
    // The picture is the canvas it was dragged over, not the dark scrim.
    const QImage picture(shots.filePath(region));
    const QImage canvas = view->viewport()->grab(QRect(40, 30, 321, 187)).toImage();
    EXPECT_EQ(QColor(picture.pixel(160, 90)).name(), QColor(canvas.pixel(160, 90)).name());

    // Shift+2: the canvas the user works in, drawn again at 300 DPI.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_At, Qt::ShiftModifier);
    if (!wait_for([&] { return pngs().size() == 2; }, 2000))
        key(w, Qt::Key_2, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 2; }, 60000)) << "the window is written";
    QStringList after_window = pngs();
    after_window.removeAll(region);
    const QString window_file = after_window.first();
    EXPECT_TRUE(named.match(window_file).hasMatch()) << window_file.toStdString();
    EXPECT_EQ(QImageReader(shots.filePath(window_file)).size(), view->viewport()->size() * 3.125)
        << "the canvas alone, not the window";
    EXPECT_NEAR(density_of(shots.filePath(window_file)), 300.0, 0.05);

    // Shift+3: the screen the window is on, at its grabbed size.
    key(w, Qt::Key_NumberSign, Qt::ShiftModifier);
    if (!wait_for([&] { return pngs().size() == 3; }, 2000))
        key(w, Qt::Key_3, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 3; })) << "the screen is written";
    QStringList after_screen = pngs();
    after_screen.removeAll(region);
    after_screen.removeAll(window_file);
    const QString screen_file = after_screen.first();
    EXPECT_TRUE(named.match(screen_file).hasMatch()) << screen_file.toStdString();
    EXPECT_EQ(QImageReader(shots.filePath(screen_file)).size(), w->screen()->geometry().size() * ratio);
    EXPECT_NEAR(density_of(shots.filePath(screen_file)), 300.0, 0.05);
    EXPECT_TRUE(shots.entryList(QDir::Files | QDir::Hidden).size() == 3) << "no part file is left";

    // Escape leaves the overlay with nothing written and nothing counted.
    key(w, Qt::Key_Exclam, Qt::ShiftModifier);
    if (!wait_for(overlay_open, 2000))
        key(w, Qt::Key_1, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for(overlay_open));
    key(w, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return !overlay_open(); })) << "Escape closes the overlay";
    EXPECT_EQ(pngs().size(), 3);

    w->close();
    const QJsonObject counts = usage_counts();
    EXPECT_EQ(counts.value(QStringLiteral("menu:snapshot.region")).toInt(), 1)
        << QJsonDocument(counts).toJson().toStdString();
    EXPECT_EQ(counts.value(QStringLiteral("menu:snapshot.window")).toInt(), 1);
    EXPECT_EQ(counts.value(QStringLiteral("menu:snapshot.fullscreen")).toInt(), 1);
}

// With the projector showing on the courtroom screen, Shift+1 freezes and
// covers only the other screen: the jury display stays live and on top of
// its own screen, and a drag on the canvas still lands.
TEST(SnapshotJourney, TheRegionOverlayLeavesTheShowingProjectorsScreenUncovered)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Harbour Light")));
    const QDir shots(QDir(context().database_manager->get_project_dir()).filePath("Images/Screenshots"));
    auto pngs = [&] { return shots.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name); };
    GlobalStageCanvas* view = s.view();
    ASSERT_NE(view, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_TRUE(wait_for([&] { return projector && projector->is_showing() && projector->target_screen(); }))
        << "F5 shows the projector";
    const QRect courtroom = projector->target_screen()->geometry();
    ASSERT_NE(courtroom, w->screen()->geometry()) << "the projector shows on the other screen";

    w->activateWindow();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Exclam, Qt::ShiftModifier);
    const auto overlay = [&]() -> QWidget* {
        QWidget* top = window_at(view->viewport()->mapToGlobal(view->viewport()->rect().center()));
        return top && top->objectName() == QLatin1String("snapshot_region_overlay") && top->isVisible() ? top : nullptr;
    };
    if (!wait_for([&] { return overlay() != nullptr; }, 2000))
        key(w, Qt::Key_1, Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return overlay() != nullptr; })) << "Shift+1 opens the region overlay";
    EXPECT_FALSE(overlay()->geometry().intersects(courtroom)) << "the courtroom screen is not covered";
    QWidget* over_courtroom = window_at(courtroom.center());
    EXPECT_TRUE(over_courtroom == nullptr || over_courtroom->objectName() != QLatin1String("snapshot_region_overlay"));
    EXPECT_TRUE(projector->is_showing()) << "the jury display stays up";

    const QPoint from = view->viewport()->mapToGlobal(QPoint(60, 50));
    ASSERT_NE(drag_on_screen(from, from + QPoint(120, 90)), nullptr);
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 1; })) << "the selection is written";
    EXPECT_EQ(QImageReader(shots.filePath(pngs().first())).size(), QSize(120, 90) * w->screen()->devicePixelRatio());
    EXPECT_TRUE(projector->is_showing());
}

namespace {

// Pixels two pictures of one size disagree on by more than antialiasing
// does; -1 when their sizes differ.
int pixels_apart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    const QImage one = a.convertToFormat(QImage::Format_RGB32);
    const QImage other = b.convertToFormat(QImage::Format_RGB32);
    int apart = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y), q = other.pixel(x, y);
            if (std::max(
                    {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 40)
                ++apart;
        }
    return apart;
}

} // namespace

// A snapshot shows the work, not the tools on it: the selected rectangle's
// frame and handles are in neither a window nor a dragged selection's
// picture, which equal the pictures taken with nothing selected. Zoomed in
// and scrolled along the slide, a window snapshot holds the whole slide, not
// only the part the canvas shows.
TEST(SnapshotJourney, SnapshotsLeaveTheSelectionsHandlesOutAndAWindowSnapshotHoldsTheWholeSlide)
{
    // Screen resolution, as chosen in Preferences: a picture the size shown.
    app_settings()->setValue(QStringLiteral("snapshot/dpi"), 0);
    StartedCase started(QStringLiteral("Harbour Light"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QDir shots(QDir(context().database_manager->get_project_dir()).filePath("Images/Screenshots"));
    QStringList taken;
    // The picture the next snapshot writes, by its keys.
    const auto snapshot_by_keys = [&](int shifted, int plain, const std::function<void()>& then = {}) -> QImage {
        view->viewport()->setFocus(Qt::MouseFocusReason);
        const auto written = [&] {
            return shots.entryList({QStringLiteral("*.png")}, QDir::Files).size() > taken.size();
        };
        key(w, shifted, Qt::ShiftModifier);
        if (then)
            then();
        if (!then && !wait_for(written, 2000))
            key(w, plain, Qt::ShiftModifier);
        if (!wait_for(written, 60000))
            return {};
        QStringList now = shots.entryList({QStringLiteral("*.png")}, QDir::Files);
        for (const QString& name : std::as_const(taken))
            now.removeAll(name);
        taken << now.first();
        return QImage(shots.filePath(now.first()));
    };
    const QPoint centre = view->viewport()->rect().center();
    click(button_under_caption(w, QStringLiteral("Shape")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("shape"); }));
    drag_on_view(view, centre - QPoint(60, 40), centre + QPoint(60, 40));
    ASSERT_TRUE(wait_for([&] { return file.count(QStringLiteral("canvas_objects")) == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    ASSERT_EQ(view->scene()->selectedItems().size(), 1) << "the new rectangle is selected, with its handles";

    // A selection dragged over the rectangle and around it.
    const QPoint from = view->viewport()->mapToGlobal(centre - QPoint(90, 70));
    const QPoint to = view->viewport()->mapToGlobal(centre + QPoint(90, 70));
    const auto overlay_open = [&] {
        QWidget* top = window_at(view->viewport()->mapToGlobal(centre));
        return top && top->objectName() == QLatin1String("snapshot_region_overlay") && top->isVisible();
    };
    const auto drag_region = [&] {
        if (!wait_for(overlay_open, 2000))
            key(w, Qt::Key_1, Qt::ShiftModifier);
        if (wait_for(overlay_open))
            drag_on_screen(from, to);
    };
    const QImage window_selected = snapshot_by_keys(Qt::Key_At, Qt::Key_2);
    const QImage region_selected = snapshot_by_keys(Qt::Key_Exclam, Qt::Key_1, drag_region);
    ASSERT_FALSE(window_selected.isNull());
    ASSERT_FALSE(region_selected.isNull());
    EXPECT_FALSE(view->scene()->selectedItems().isEmpty()) << "a snapshot leaves the selection as it was";

    w->activateWindow();
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return view->scene()->selectedItems().isEmpty(); }));
    const QImage window_plain = snapshot_by_keys(Qt::Key_At, Qt::Key_2);
    const QImage region_plain = snapshot_by_keys(Qt::Key_Exclam, Qt::Key_1, drag_region);
    EXPECT_EQ(pixels_apart(window_selected, window_plain), 0) << "the window snapshot shows the handles";
    EXPECT_EQ(pixels_apart(region_selected, region_plain), 0) << "the dragged selection shows the handles";

    // Zoomed in until the slide runs past the canvas both ways.
    const auto slide_on_view = [&] { return view->mapFromScene(view->canvas_rect()).boundingRect(); };
    for (int step = 0; step < 30 &&
         !(slide_on_view().width() > view->viewport()->width() + 200 &&
           slide_on_view().height() > view->viewport()->height() + 200);
         ++step) {
        const double before = view->zoom_factor();
        key(w, Qt::Key_Equal, Qt::ControlModifier);
        ASSERT_TRUE(wait_for([&] { return view->zoom_factor() > before; })) << "Ctrl+= zooms in";
    }
    const QRect slide = slide_on_view();
    ASSERT_GT(slide.width(), view->viewport()->width());
    ASSERT_GT(slide.height(), view->viewport()->height());
    const QImage whole = snapshot_by_keys(Qt::Key_At, Qt::Key_2);
    ASSERT_FALSE(whole.isNull());
    EXPECT_GE(whole.width(), slide.width() - 1) << "the slide is cut at the canvas's edge";
    EXPECT_GE(whole.height(), slide.height() - 1) << "the slide is cut at the canvas's edge";
    // The slide's far corners are the white page, not the surround.
    const QPoint origin = -(slide | view->viewport()->rect()).topLeft();
    for (const QPoint corner : {slide.topLeft() + QPoint(4, 4), slide.bottomRight() - QPoint(4, 4)})
        EXPECT_EQ(QColor(whole.pixel(corner + origin)), QColor(Qt::white)) << corner.x() << "," << corner.y();
}
