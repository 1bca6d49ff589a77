// What a trial team reads in the window: the Batch Rename preview's rows in
// each theme, words that fit the controls they stand on, a text box that
// holds what is typed into it, and a timeline editor that enlarges the
// timeline it opens.
#include "flag_journey_support.h"
#include "map_journey_support.h"
#include "resource_journey_support.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/image_tools/text_box_item.h"
#include "core/registries/surface_spec.h"
#include "ui/docks/panel_tab_bar.h"
#include "ui/panels/canvas_stage/zoom_slider.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/file_tools/batch_rename_panel.h"
#include "ui/panels/selection_properties/inspector_map_section.h"
#include "ui/stages/main_stage_window.h"
#include "test_files.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <array>

using namespace user;

namespace {

// The grey most of `image` shows (its face) and the grey farthest from it
// that at least a few pixels show (its words).
struct FaceAndInk
{
    int face = 0;
    int ink = 0;
};

FaceAndInk face_and_ink(const QImage& shown)
{
    const QImage image = shown.convertToFormat(QImage::Format_RGB32);
    std::array<int, 256> count{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[static_cast<size_t>(qGray(image.pixel(x, y)))];
    FaceAndInk out;
    out.face = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    out.ink = out.face;
    for (int g = 0; g < 256; ++g)
        if (count[static_cast<size_t>(g)] >= 6 && std::abs(g - out.face) > std::abs(out.ink - out.face))
            out.ink = g;
    return out;
}

// The room a control's style leaves its words, the theme's sheet included.
QRect text_room(QWidget* widget)
{
    QStyle* style = widget->style();
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        QRect room =
            style->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
        // A line edit keeps two pixels each side of its words besides.
        return room.adjusted(2, 0, -2, 0);
    }
    return widget->contentsRect();
}

QString words_of(QWidget* widget)
{
    if (auto* push = qobject_cast<QPushButton*>(widget))
        return push->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return {};
}

// Whether the words fit the room their control leaves them, in the font
// they are painted in.
::testing::AssertionResult words_fit(QWidget* widget)
{
    const QString words = words_of(widget);
    const int wide = widget->fontMetrics().horizontalAdvance(words);
    const QRect room = text_room(widget);
    if (wide <= room.width())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << words.toStdString() << "\" is " << wide << " px wide in a room of "
                                         << room.width() << " px (" << widget->width() << " px control)";
}

} // namespace

// Each row of the Batch Rename preview reads as the theme paints it: a face
// of the theme and words that stand out from it, the alternate rows too.
TEST(ReadableJourney, TheBatchRenamePreviewsRowsReadInEachTheme)
{
    StartedCase started(QStringLiteral("Quince v. Marlow"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString folder = QFileInfo(s.project()).absolutePath();
    QStringList files;
    for (const char* name : {"EXHIBIT_A.pdf", "EXHIBIT_B.pdf", "EXHIBIT_C.pdf", "EXHIBIT_D.pdf"})
        files << test_files::write_bytes(folder + QStringLiteral("/Exhibits/") + QLatin1String(name), "x");

    // The four picked in the Case Files tree, the first and with Shift the last.
    ASSERT_TRUE(reopen_resource_manager(w));
    ResourceFileExplorer* tree = case_files_tree(w);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("Exhibits")) != nullptr; }));
    ASSERT_TRUE(double_click_tree_row(tree, QStringLiteral("Exhibits")));
    ASSERT_TRUE(wait_for([&] { return row_named(tree, QStringLiteral("EXHIBIT_D.pdf")) != nullptr; }));
    ASSERT_TRUE(click_tree_row(tree, QStringLiteral("EXHIBIT_A.pdf")));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      point_of(tree, row_named(tree, QStringLiteral("EXHIBIT_D.pdf"))));
    ASSERT_TRUE(wait_for([&] { return tree->get_selected_files().size() == 4; }));

    ASSERT_TRUE(choose_menu(w, QStringLiteral("Window Tools"), QStringLiteral("Batch Rename")));
    auto* panel = qobject_cast<UIBatchRename*>(w->parts().main_stage->utility_page(surface_ids::BATCH_RENAME));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(wait_for([&] { return panel->isVisible(); }));
    QTableWidget* table = panel->preview_table();
    ASSERT_TRUE(wait_for([&] { return table->rowCount() == 4; }));

    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode", "Dark Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        const bool light = QLatin1String(theme) == QLatin1String("Light Mode");
        for (int row = 0; row < table->rowCount(); ++row) {
            const QRect band(0, table->rowViewportPosition(row), table->viewport()->width(), table->rowHeight(row));
            FaceAndInk look;
            const bool reads = wait_for(
                [&] {
                    look = face_and_ink(table->viewport()->grab(band).toImage());
                    return (light ? look.face > 180 : look.face < 90) && std::abs(look.ink - look.face) > 90;
                },
                3000);
            EXPECT_TRUE(reads) << theme << ", row " << row << ": face grey " << look.face << ", words grey "
                               << look.ink;
        }
    }
    // A look changes nothing in the case.
    EXPECT_EQ(file.count(QStringLiteral("slides")), 1);
}

// The words on small controls fit the room their style leaves them: the
// map's pan arrows and zoom signs in the inspector, the Color Picker's hex
// colour and the canvas's zoom signs, in each theme.
TEST(ReadableJourney, TheMapsPanArrowsTheHexColourAndTheZoomSignsFitTheirControls)
{
    StartedCase started(QStringLiteral("Sorrel v. Wren"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    MapObjectItem* map = place_map(w, view, QSize(340, 220));
    ASSERT_NE(map, nullptr);
    auto* rows = w->findChild<InspectorMapSection*>();
    ASSERT_TRUE(rows);
    ASSERT_TRUE(wait_for([&] { return rows->isVisible(); })) << "the inspector shows the map's rows";
    auto* picker = w->findChild<UI_ColorPicker*>();
    ASSERT_TRUE(picker && picker->isVisible());
    std::vector<QWidget*> controls;
    for (const char* direction : {"up", "left", "right", "down"}) {
        QPushButton* arrow = rows->pan_button(QLatin1String(direction));
        ASSERT_TRUE(arrow && arrow->isVisible()) << direction;
        controls.push_back(arrow);
    }
    controls.push_back(rows->zoom_out_button());
    controls.push_back(rows->zoom_in_button());
    controls.push_back(picker->hex_field());
    ZoomSlider* zoom = nullptr;
    for (ZoomSlider* each : w->findChildren<ZoomSlider*>())
        if (each->isVisible())
            zoom = each;
    ASSERT_NE(zoom, nullptr) << "the canvas's zoom row";
    controls.push_back(zoom->minus_button());
    controls.push_back(zoom->plus_button());
    for (const char* theme : {"Light Mode", "Dark Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        // Colours of wide and narrow digits, typed over the field's words.
        for (const char* colour : {"DDDDDD", "0078D7", "000000"}) {
            QLineEdit* hex = picker->hex_field();
            click(hex);
            QTest::keyClick(hex, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(hex, QLatin1String(colour));
            QTest::keyClick(hex, Qt::Key_Return);
            ASSERT_TRUE(wait_for([&] { return hex->text() == QLatin1Char('#') + QLatin1String(colour); }))
                << hex->text().toStdString();
            EXPECT_TRUE(words_fit(hex)) << theme << ", the hex field";
        }
        for (QWidget* control : controls)
            EXPECT_TRUE(words_fit(control)) << theme;
    }
}

// The title of the tab in front shows whole in every panel group, and every
// tab stays on its strip to be clicked, in a full window and in a narrow one.
// (The two editor panels that filled the bottom group held only their title
// and are no longer offered.)
TEST(ReadableJourney, EachPanelGroupShowsTheTitleInFrontWholeAndKeepsEveryTabOnItsStrip)
{
    StartedCase started(QStringLiteral("Hazel v. Thorn"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const int full = w->width();
    for (const int asked : {full, 1000}) {
        // A window as narrow as its panels let it be, when that is above the asked width.
        w->showNormal();
        w->resize(asked, w->height());
        ASSERT_TRUE(wait_for([&] { return asked == full || w->width() < full; })) << w->width();
        const int width = w->width();
        std::vector<PanelTabBar*> strips;
        for (PanelTabBar* each : w->findChildren<PanelTabBar*>())
            if (each->isVisible() && each->count() > 0)
                strips.push_back(each);
        ASSERT_GE(strips.size(), 4u);
        for (PanelTabBar* strip : strips)
            for (const QString& key : strip->keys()) {
                const QString title = strip->title_for(key).value_or(QString());
                const QRect shown = strip->tab_rect(key).intersected(strip->rect());
                EXPECT_GE(shown.width(), 24) << width << " px window: the tab \"" << title.toStdString()
                                             << "\" is on its strip of " << strip->width() << " px";
                if (shown.width() < 24)
                    continue;
                click_at(strip, shown.center());
                ASSERT_TRUE(wait_for([&] { return strip->current_key() == key; })) << title.toStdString();
                QFont bold = strip->font();
                bold.setBold(true);
                const int wide = QFontMetrics(bold).horizontalAdvance(title);
                EXPECT_LE(wide, strip->tab_rect(key).intersected(strip->rect()).width())
                    << width << " px window: the title in front \"" << title.toStdString() << "\"";
            }
    }
}

// A text box grows to hold what is typed into it: a second line stays
// inside its frame, and the box's stored size holds it too.
TEST(ReadableJourney, ATextBoxGrowsToHoldTheLinesTypedIntoIt)
{
    StartedCase started(QStringLiteral("Tansy v. Oakes"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    const auto boxes = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 25));
    ASSERT_TRUE(wait_for([&] { return boxes().size() == 1; }));
    const QString id = boxes().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_TRUE(box && box->is_editing());
    const double first_height = box->rect().height();

    QTest::keyClicks(view->viewport(), QStringLiteral("The witness saw the gate"));
    QTest::keyClick(view->viewport(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(view->viewport(), QStringLiteral("open at nine and a lorry leave the yard at once"));
    const auto holds = [&] { return box->rect().height() + 0.5 >= box->document()->size().height(); };
    EXPECT_TRUE(wait_for(holds, 3000)) << "the frame is " << box->rect().height() << " high, its words "
                                       << box->document()->size().height();
    EXPECT_GT(box->rect().height(), first_height);
    EXPECT_LE(box->document()->size().width(), box->rect().width() + 0.5) << "the words wrap inside the frame";

    key(w, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    const double words_high = box->document()->size().height();
    EXPECT_TRUE(wait_for([&] {
        const auto row = file.object(id);
        return row && section_of(*row, "transform").value("height").toDouble() + 0.5 >= words_high;
    })) << "the stored height holds the words";
}

// The timeline editor fits a timeline drawn across the slide to the canvas
// it has: once the palette and the dock stand, the timeline spans the
// canvas's width and runs past neither edge.
TEST(ReadableJourney, TheTimelineEditorFitsATimelineDrawnAcrossTheSlideToTheCanvas)
{
    StartedCase started(QStringLiteral("Yarrow v. Bell"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    click(button_under_caption(w, QStringLiteral("Timeline")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("flagtimeline"); }));
    const QRectF slide = view->canvas_rect();
    const QPoint from = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.04, slide.height() * 0.2));
    const QPoint to = view->mapFromScene(slide.topLeft() + QPointF(slide.width() * 0.96, slide.height() * 0.6));
    drag_on_view(view, from, to);
    const auto stored = [&] { return file.objects(QStringLiteral("object_type = 'FlagTimeline'")); };
    ASSERT_TRUE(wait_for([&] { return stored().size() == 1 && mode() == QLatin1String("select"); }));
    FlagTimelineItem* line = timeline_on(view, stored().front().value("object_id").toString());
    ASSERT_NE(line, nullptr);

    double_click_timeline(view, line);
    ASSERT_TRUE(wait_for([&] { return line->edit_mode(); }));
    // The editor's palette and dock take their room after it opens, and the
    // fit follows them.
    const auto palette_up = [&] {
        auto* palette = w->findChild<QWidget*>(QStringLiteral("flag_timeline_panel"));
        return palette && palette->isVisible();
    };
    const auto fitted = [&] {
        const double box = line->mapRectToScene(line->frame()).width();
        return box > 0 && std::abs(view->transform().m11() - (view->viewport()->width() - 24) / box) < 1e-6;
    };
    EXPECT_TRUE(wait_for([&] { return palette_up() && fitted(); }, 5000))
        << "the editor at " << view->transform().m11();
    const QRect shown = view->mapFromScene(line->mapRectToScene(line->frame())).boundingRect();
    EXPECT_TRUE(view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(shown))
        << "shown at x " << shown.x() << " width " << shown.width() << " in " << view->viewport()->width();
}
