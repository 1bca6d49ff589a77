// Faults seen in use, through the real window: the top bar's row, the
// canvas tab strip, the slide's surround, the status bar, the slide tiles'
// title bars and the export page under Light Mode, the Resource Manager's
// tiles in a 300 DPI window snapshot, and the title bar's gear.
#include "focus_journey_support.h"
#include "shown_widgets.h"
#include "user_driver.h"
#include "export_journey_support.h"

#include "app/app_main_window.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "test_files.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/case_pages/export_case_page.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/start_screen/case_list_page.h"
#include "ui/stages/main_stage_window.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/start_screen/dashboard_screen.h"
#include "ui/panels/menu_bar/menu_dock_tabs.h"
#include "ui/panels/menu_bar/top_bar_buttons.h"
#include "ui/preferences/app_preference_settings.h"
#include "ui/stages/canvas_tab_bar.h"
#include "ui/widgets/ribbon/vertical_nav_menu.h"

#include <QAbstractButton>
#include <QGlyphRun>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace user;

namespace {

// A point of the canvas, in window pixels, on the surround beside the
// white stage: in the wider of the margins the fit leaves.
QPoint surround_point(QWidget* window, GlobalStageCanvas* view)
{
    const QRect stage = view->mapFromScene(view->canvas_rect()).boundingRect();
    const QRect port = view->viewport()->rect();
    const int above = stage.top() - port.top();
    const int left = stage.left() - port.left();
    const QPoint at = above >= left ? QPoint(port.center().x(), port.top() + above / 2)
                                    : QPoint(port.left() + left / 2, port.center().y());
    return view->viewport()->mapTo(window, at);
}

QColor on_screen(QWidget* window, QPoint at) { return window->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0); }

// How far apart two pictures of one size are over a rectangle: the mean of
// each pixel's largest channel difference. A glyph left out or drawn off its
// place differs by far more than the rounding of a sharper drawing.
double mean_difference(const QImage& a, const QImage& b, const QRect& r)
{
    const QImage one = a.copy(r).convertToFormat(QImage::Format_RGB32);
    const QImage other = b.copy(r).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y), q = other.pixel(x, y);
            sum += std::max(
                {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return sum / std::max(1, one.width() * one.height());
}

// The characters of `text` that no font on this machine draws in `font`,
// fallbacks included: each comes out as the missing-glyph box (glyph 0).
QString undrawn(const QString& text, const QFont& font)
{
    QString missing;
    for (const uint code : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        // Plain ASCII is in every face; joiners and variation marks draw nothing of their own.
        if (code < 0x80 || QChar::category(code) == QChar::Mark_NonSpacing ||
            QChar::category(code) == QChar::Other_Format || missing.contains(one))
            continue;
        QTextLayout layout(one, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            if (run.glyphIndexes().contains(0u))
                missing += one;
    }
    return missing;
}

// Every caption, label and list row of the window, shown or not yet.
std::vector<std::pair<QString, QFont>> shown_texts(QWidget* window)
{
    std::vector<std::pair<QString, QFont>> out;
    for (QWidget* each : window->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(each))
            out.emplace_back(b->text(), b->font());
        else if (auto* label = qobject_cast<QLabel*>(each); label && label->textFormat() != Qt::RichText)
            out.emplace_back(label->text(), label->font());
        else if (auto* edit = qobject_cast<QLineEdit*>(each))
            out.emplace_back(edit->placeholderText(), edit->font());
        else if (auto* list = qobject_cast<QListWidget*>(each))
            for (int row = 0; row < list->count(); ++row)
                out.emplace_back(list->item(row)->text(), list->font());
    }
    return out;
}

} // namespace

// Light Mode turns the top bar's row, the canvas tab strip and the surround
// of the slide light, with glyphs and titles that still read; Dark Mode and
// Default give back the dark faces exactly as they were.
TEST(Seen9Journey, LightModeTurnsTheTopBarTheTabStripAndTheSlidesSurroundLight)
{
    StartedCase started(QStringLiteral("Alder v. Fenwick"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QWidget* row = w->parts().menu_dock_tabs;
    ASSERT_NE(row, nullptr);
    QWidget* strip = row->findChild<QWidget*>(QStringLiteral("menu_dock_strip"));
    auto* print = row->findChild<QAbstractButton*>(QStringLiteral("btn_print"));
    auto* tabs = qobject_cast<CanvasTabBar*>(shown_child(w, "canvas_tab_bar"));
    ASSERT_TRUE(strip && print && tabs);
    ASSERT_GE(tabs->count(), 2) << "the Startup tab and the slide's";

    for (const char* theme : {"Light Mode", "Dark Mode", "Default", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        const QPoint surround = surround_point(w, view);
        const QPoint stage_middle = view->viewport()->mapTo(w, view->mapFromScene(view->canvas_rect().center()));
        if (light) {
            EXPECT_TRUE(wait_for([&] { return face_on_screen(strip) > 200 && face_on_screen(print) > 200; }, 3000))
                << theme << ": the top bar shows grey " << face_on_screen(strip) << " behind Print "
                << face_on_screen(print);
            EXPECT_TRUE(wait_for([&] { return face_on_screen(tabs) > 180; }, 3000))
                << theme << ": the tab strip shows grey " << face_on_screen(tabs);
            EXPECT_TRUE(wait_for([&] { return qGray(on_screen(w, surround).rgb()) > 180; }, 3000))
                << theme << ": the slide's surround shows grey " << qGray(on_screen(w, surround).rgb());
            EXPECT_NE(on_screen(w, surround), QColor(Qt::white)) << "the page's edge still shows";
            EXPECT_TRUE(wait_for([&] { return contrast_on_screen(print) > 60; }, 3000))
                << theme << ": the Print glyph reads at " << contrast_on_screen(print);
        } else {
            // The dark faces, to the pixel.
            EXPECT_TRUE(wait_for([&] { return face_on_screen(strip) == 0x33; }, 3000))
                << theme << ": the top bar's strip shows grey " << face_on_screen(strip);
            EXPECT_TRUE(wait_for([&] { return face_on_screen(tabs) == qGray(CanvasTabBar::BG.rgb()); }, 3000))
                << theme << ": the tab strip shows grey " << face_on_screen(tabs);
            EXPECT_TRUE(wait_for([&] { return on_screen(w, surround) == QColor(0x2b, 0x2b, 0x2b); }, 3000))
                << theme << ": the slide's surround shows " << on_screen(w, surround).name().toStdString();
        }
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(tabs) > 100; }, 3000))
            << theme << ": the tab titles read at " << contrast_on_screen(tabs);
        EXPECT_EQ(on_screen(w, stage_middle), QColor(Qt::white)) << theme << ": the stage stays white";
    }
    // The look is the window's, not the case's: the case file holds its one slide as before.
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// Light Mode turns the start page, the panel groups' title strips (the bottom
// dock's tabs among them), the Resource Manager's tiles and the Color Picker
// light, and Dark Mode gives their dark faces back.
TEST(Seen9Journey, LightModeTurnsTheStartPageTheDockStripsTheResourceTilesAndTheColorPickerLight)
{
    StartedCase started(QStringLiteral("Elm v. Kestrel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_TRUE(go_to_start_screen(w));
    struct Part
    {
        std::string what;
        QWidget* widget;
    };
    std::vector<Part> parts;
    auto* start = w->findChild<start_screen::DashboardScreen*>();
    ASSERT_TRUE(start && start->isVisible()) << "the start page shows";
    parts.push_back({"the start page", start});
    bool bottom = false;
    for (PanelTabBar* strip : w->findChildren<PanelTabBar*>())
        if (strip->isVisible() && strip->count() > 0) {
            const QString title = strip->title_for(strip->keys().first()).value_or(QString());
            bottom = bottom || strip->title_for(QStringLiteral("Presentation Timeline")).has_value() ||
                title == QLatin1String("Presentation Timeline");
            parts.push_back({"the strip of " + title.toStdString(), strip});
        }
    ASSERT_GE(parts.size(), 4u) << "the panel groups' strips are on screen";
    EXPECT_TRUE(bottom) << "the bottom dock's tabs are among them";
    VerticalNavMenu* nav = nullptr;
    for (VerticalNavMenu* each : w->findChildren<VerticalNavMenu*>())
        if (each->isVisible())
            nav = each;
    ASSERT_NE(nav, nullptr);
    ASSERT_FALSE(nav->buttons().isEmpty());
    parts.push_back({"the Resource Manager's column", nav});
    parts.push_back({"a Resource Manager tile", nav->buttons().first()});
    auto* picker = w->findChild<UI_ColorPicker*>();
    ASSERT_TRUE(picker && picker->isVisible()) << "the Color Picker shows";
    parts.push_back({"the Color Picker", picker});

    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        for (const Part& part : parts)
            EXPECT_TRUE(wait_for(
                [&] { return light ? face_on_screen(part.widget) > 180 : face_on_screen(part.widget) < 80; }, 3000))
                << theme << ": " << part.what << " shows grey " << face_on_screen(part.widget);
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(nav->buttons().first()) > 60; }, 3000))
            << theme << ": the tile's caption reads at " << contrast_on_screen(nav->buttons().first());
    }
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// A window snapshot at the stored 300 DPI shows the Resource Manager's tiles
// with their glyphs, as the window shows them.
TEST(Seen9Journey, AWindowSnapshotAt300DpiShowsTheResourceManagersTileGlyphs)
{
    StartedCase started(QStringLiteral("Birch v. Garrow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    VerticalNavMenu* nav = nullptr;
    for (VerticalNavMenu* each : w->findChildren<VerticalNavMenu*>())
        if (each->isVisible())
            nav = each;
    ASSERT_NE(nav, nullptr) << "the Resource Manager's tiles are on screen";
    std::vector<VertNavBtn*> tiles;
    for (VertNavBtn* tile : nav->buttons())
        if (tile->isVisible() && !tile->visibleRegion().isEmpty())
            tiles.push_back(tile);
    ASSERT_GE(tiles.size(), 4u);
    // The glyphs as the window shows them, with the case open.
    std::vector<std::pair<VertNavBtn*, QRect>> glyphs;
    for (VertNavBtn* tile : tiles) {
        const QRect r(tile->icon_label()->mapTo(w, QPoint(0, 0)), tile->icon_label()->size());
        if (r.bottom() >= nav->mapTo(w, nav->rect().bottomLeft()).y())
            continue;
        glyphs.push_back({tile, r});
        EXPECT_GT(contrast_on_screen(tile->icon_label()), 60) << tile->title().toStdString() << " shows its glyph";
    }
    ASSERT_GE(glyphs.size(), 4u);

    const QDir shots(QDir(QFileInfo(project).absolutePath()).filePath(QStringLiteral("Images/Screenshots")));
    auto pngs = [&] { return shots.entryList({QStringLiteral("*.png")}, QDir::Files); };
    ASSERT_TRUE(pngs().isEmpty());
    SnapshotToolButton* snapshot = w->parts().menu_dock_tabs->snapshot_button();
    ASSERT_NE(snapshot, nullptr);
    view->viewport()->setFocus(Qt::MouseFocusReason);
    click(snapshot->main_button);
    ASSERT_TRUE(wait_for([&] { return pngs().size() == 1; }, 60000)) << "one snapshot in the case's folder";
    const QImage picture(shots.filePath(pngs().first()));
    ASSERT_FALSE(picture.isNull());
    const qreal scale = 300.0 / w->screen()->logicalDotsPerInch();
    // The window snapshot is of the canvas, the work, not of the panels
    // around it: the tiles stay out of the picture.
    ASSERT_EQ(picture.size(), view->viewport()->size() * scale);
    // The picture brought to the canvas's size, where the canvas's own
    // drawing is the reference.
    const QImage canvas = view->viewport()->grab().toImage().scaled(view->viewport()->size());
    const QImage brought = picture.scaled(view->viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double apart = mean_difference(canvas, brought, canvas.rect());
    EXPECT_LT(apart, 8.0) << "the snapshot differs from the canvas by " << apart << " levels on average";
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// The gear of the case title bar opens Preferences, as Settings ▸
// Preferences does; its choices are the window's, not the case's.
TEST(Seen9Journey, TheTitleBarsGearOpensPreferences)
{
    StartedCase started(QStringLiteral("Cedar v. Holm"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QWidget* title_bar = w->findChild<QWidget*>(QStringLiteral("case_title_bar"));
    ASSERT_NE(title_bar, nullptr);
    QAbstractButton* gear = button(title_bar, QStringLiteral("Preferences"));
    ASSERT_NE(gear, nullptr) << "the gear is on the title bar and can be pressed";
    click(gear);
    AppPreferenceSettings* window = w->preferences_window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(wait_for([&] { return window->isVisible(); }));
    key(window, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return !window->isVisible(); }));
    // A second press shows the same window again.
    click(gear);
    EXPECT_TRUE(wait_for([&] { return w->preferences_window() == window && window->isVisible(); }));
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// Light Mode turns the status bar, the slide tiles' title bars and the
// export page light, with words that read on them; Dark Mode gives the dark
// bars back to the pixel.
TEST(Seen9Journey, LightModeTurnsTheStatusBarTheSlideTilesTitleBarsAndTheExportPageLight)
{
    StartedCase started(QStringLiteral("Hazel v. Quince"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QStatusBar* status = w->statusBar();
    ASSERT_TRUE(status && status->isVisible());
    PresentationSlideWidget* tile = nullptr;
    ASSERT_TRUE(wait_for([&] {
        for (PresentationSlideWidget* each : w->findChildren<PresentationSlideWidget*>())
            if (each->isVisible() && !each->visibleRegion().isEmpty())
                tile = each;
        return tile != nullptr;
    })) << "the slide's tile shows in the timeline";
    QWidget* bar = tile->title_bar;

    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        if (light) {
            EXPECT_TRUE(wait_for([&] { return face_on_screen(status) > 180; }, 3000))
                << theme << ": the status bar shows grey " << face_on_screen(status);
            EXPECT_TRUE(wait_for([&] { return face_on_screen(bar) > 180; }, 3000))
                << theme << ": the tile's title bar shows grey " << face_on_screen(bar);
        } else {
            EXPECT_TRUE(wait_for([&] { return face_on_screen(status) == qGray(0x3c, 0x3f, 0x41); }, 3000))
                << theme << ": the status bar shows grey " << face_on_screen(status);
            EXPECT_TRUE(wait_for([&] { return face_on_screen(bar) == 0x14; }, 3000))
                << theme << ": the tile's title bar shows grey " << face_on_screen(bar);
        }
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(status) > 100; }, 3000))
            << theme << ": the status bar's words read at " << contrast_on_screen(status);
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(bar) > 100; }, 3000))
            << theme << ": the slide's title reads at " << contrast_on_screen(bar);
    }

    // The export page of the case, under Light Mode: its words read on the light page.
    ASSERT_TRUE(open_export_for(w, QStringLiteral("Hazel v Quince")));
    ExportCasePage* page = export_page(w);
    ASSERT_NE(page, nullptr);
    QLabel* save_to = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text() == QLatin1String("Save to"))
            save_to = label;
    ASSERT_TRUE(save_to && save_to->isVisible());
    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        EXPECT_TRUE(
            wait_for([&] { return light ? face_on_screen(save_to) > 180 : face_on_screen(save_to) < 80; }, 3000))
            << theme << ": the page shows grey " << face_on_screen(save_to);
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(save_to) > 100; }, 3000))
            << theme << ": \"Save to\" reads at " << contrast_on_screen(save_to);
    }
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// No caption of the window, with a case open, shows a character as the
// missing-glyph box.
TEST(Seen9Journey, EveryCaptionOfTheWindowDrawsEachOfItsCharacters)
{
    StartedCase started(QStringLiteral("Rowan v. Sorrel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_FALSE(undrawn(QStringLiteral("\U0010FFFD"), w->font()).isEmpty()) << "a box is told from a glyph";
    // The focus bars and the Flag Timeline palette are built when first
    // reached: reached here, a page's focus entered and the palette asked for.
    QTemporaryDir files;
    SelectablePDFItem* page = drop_pdf(w, view, test_files::write_text_pdf(files.filePath("two.pdf"), 2));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(double_click_into_focus(view, page));
    ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QStringLiteral("Flag Timeline Panel")}));
    ASSERT_TRUE(wait_for([&] {
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QLatin1String("Flag Types"))
                return true;
        return false;
    }));
    int checked = 0;
    for (const auto& [text, font] : shown_texts(w)) {
        if (text.isEmpty())
            continue;
        ++checked;
        const QString missing = undrawn(text, font);
        EXPECT_TRUE(missing.isEmpty()) << "\"" << text.toStdString() << "\" shows a box for \"" << missing.toStdString()
                                       << "\" in " << font.family().toStdString();
    }
    EXPECT_GT(checked, 200) << "the window's captions were read: " << checked;
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}
