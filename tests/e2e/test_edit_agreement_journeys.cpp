// Every edit, undone and redone, read back three ways through the real main
// window: the case file through a second connection, the item on the
// canvas and the courtroom picture on the second screen. They must agree
// after every step.
#include "courtroom_picture_support.h"
#include "row_write_log.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/engines/presentation/frame_geometry.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/modes/mode_manager.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/panels/selection_properties/selection_properties.h"
#include "ui/widgets/color_picker/color_pallet_wheel.h"
#include "ui/widgets/color_picker/focus_mode_color_pick.h"
#include "ui/widgets/ribbon/pages/shape_line_controls.h"
#include "ui/widgets/ribbon/pages/shape_line_page.h"
#include "ui/widgets/ribbon/pages/text_page.h"
#include "ui/palettes/tool_palettes.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <functional>

using namespace user;

namespace {

ProjectorManager* projector() { return context().projector_manager; }

int undo_steps()
{
    UndoManager* undo = context().undo_manager;
    return undo ? undo->stack()->index() : -1;
}

template <typename Page>
Page* shown_page(QWidget* window)
{
    auto* host = window->findChild<PaletteContentSwitcher*>(QStringLiteral("palette_content_switcher"));
    if (!host || !host->isVisible())
        return nullptr;
    for (Page* page : host->findChildren<Page*>())
        if (page->isVisible())
            return page;
    return nullptr;
}

// Where a scene rectangle of the canvas's slide lands in a courtroom
// picture of `picture` size (the slide letterboxed into it).
QRect in_picture(GlobalStageCanvas* view, const QRectF& scene_rect, QSize picture)
{
    const QRectF source = view->canvas_rect();
    const QRect box = frame_geometry::letterbox_rect(source.size().toSize(), picture);
    const QRectF target = box.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(picture)) : QRectF(box);
    const double ratio = std::min(target.width() / source.width(), target.height() / source.height());
    return QRectF(target.topLeft() + (scene_rect.topLeft() - source.topLeft()) * ratio, scene_rect.size() * ratio)
        .toAlignedRect();
}

// A text box placed with the Text tool and typed into; its id.
QString typed_box(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, const QString& words)
{
    QAbstractButton* text_button = button_under_caption(w, QStringLiteral("Text"));
    if (!text_button)
        return {};
    click(text_button);
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(160, 40));
    auto rows = [&] { return file.objects(QStringLiteral("object_type = 'Text Box'")); };
    if (!wait_for([&] { return rows().size() == 1; }))
        return {};
    const QString id = rows().front().value("object_id").toString();
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    if (!box || !wait_for([&] { return box->is_editing(); }))
        return {};
    QTest::keyClicks(view->viewport(), words);
    key(w, Qt::Key_Return);
    if (!wait_for([&] { return !box->is_editing(); }) ||
        !wait_for([] { return context().mode_manager->current_mode() == ApplicationMode::Select; }))
        return {};
    return id;
}

// How many pixels of `image` are inked (darker than mid grey): words in
// black on the white slide.
int ink(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 140)
                ++inked;
    return inked;
}

using row_write_log::count_row_writes;
using row_write_log::execute_on;

bool show_in_court(AppMainWindow* w, GlobalStageCanvas* view)
{
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_F5);
    return wait_for([] { return projector() && projector()->is_showing(); });
}

} // namespace

// Under Light Mode and Dark Mode, each of Bold, Italic, Underline and
// Strikethrough on the ribbon's text page shows pressed in while the box has
// that style, and as before once it is off again.
TEST(EditAgreementJourney, EachTextStyleOnTheRibbonShowsPressedWhileTheBoxHasIt)
{
    StartedCase started(QStringLiteral("Sorrel v. Teague"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = typed_box(w, view, file, QStringLiteral("Dock ledger"));
    ASSERT_FALSE(id.isEmpty()) << "a typed text box";
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    ASSERT_TRUE(wait_for([&] { return shown_page<RibbonTextPage>(w) != nullptr; })) << "the text page shows";
    TextPropertiesRow* row = shown_page<RibbonTextPage>(w)->panel();
    const struct
    {
        const char* name;
        QAbstractButton* button;
        std::function<bool()> on_item;
    } styles[] = {
        {"bold", row->bold(), [&] { return box->is_bold(); }},
        {"italic", row->italic(), [&] { return box->is_italic(); }},
        {"underline", row->underline(), [&] { return box->is_underline(); }},
        {"strikeout", row->strikeout(), [&] { return box->is_strikeout(); }},
    };
    for (const char* theme : {"Light Mode", "Dark Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        for (const auto& style : styles) {
            ASSERT_TRUE(style.button && style.button->isVisible()) << style.name;
            ASSERT_FALSE(style.on_item()) << style.name;
            const int off = face_on_screen(style.button);
            click(style.button);
            ASSERT_TRUE(wait_for([&] { return style.on_item(); })) << theme << " " << style.name;
            EXPECT_TRUE(wait_for([&] { return std::abs(face_on_screen(style.button) - off) > 25; }, 3000))
                << theme << ": " << style.name << " on shows grey " << face_on_screen(style.button) << ", off " << off;
            click(style.button);
            ASSERT_TRUE(wait_for([&] { return !style.on_item(); })) << theme << " " << style.name;
            EXPECT_TRUE(wait_for([&] { return face_on_screen(style.button) == off; }, 3000))
                << theme << ": " << style.name << " off again shows grey " << face_on_screen(style.button);
        }
    }
}

// Bold, Italic, Underline and Strikethrough on a text box, each clicked on
// the ribbon's text page, undone and redone: after every step the stored
// style, the box's own style and its words on the canvas and in court say
// the same, the words never blank, and an edit after undoing brings none of
// the undone styles back.
TEST(EditAgreementJourney, EachTextStyleAgreesInTheCaseFileOnTheCanvasAndInCourtThroughUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Quince v. Rowan"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QString id = typed_box(w, view, file, QStringLiteral("Gate log HMW"));
    ASSERT_FALSE(id.isEmpty()) << "a typed text box";
    auto* box = qobject_cast<TextBoxItem*>(find_object(view, id));
    ASSERT_NE(box, nullptr);
    click_at(view->viewport(), view_rect_of(view, box).center());
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    ASSERT_TRUE(wait_for([&] { return shown_page<RibbonTextPage>(w) != nullptr; })) << "the text page shows";
    TextPropertiesRow* row = shown_page<RibbonTextPage>(w)->panel();
    ASSERT_TRUE(show_in_court(w, view)) << "F5 shows the projector";
    // The top bar's buttons: the keys belong to whichever window has focus.
    auto press = [&](const char* label) {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(wait_for([&] { return (b = button(w, QLatin1String(label))) != nullptr; })) << label;
        click(b);
    };

    struct Style
    {
        const char* name;
        QAbstractButton* button;
        std::function<bool()> on_item;
    };
    const std::vector<Style> styles = {
        {"bold", row->bold(), [&] { return box->is_bold(); }},
        {"italic", row->italic(), [&] { return box->is_italic(); }},
        {"underline", row->underline(), [&] { return box->is_underline(); }},
        {"strikeout", row->strikeout(), [&] { return box->is_strikeout(); }},
    };
    auto stored = [&](const char* key) {
        const auto r = file.object(id);
        return r && section_of(*r, "content").value(QLatin1String(key)).toBool();
    };
    // The words as the canvas shows them and as the courtroom shows them.
    auto canvas_words = [&] { return ink(view->viewport()->grab(view_rect_of(view, box)).toImage()); };
    auto court_words = [&] {
        const QImage court = courtroom_view::settled_picture(projector());
        return ink(court.copy(in_picture(view, box->sceneBoundingRect(), court.size())));
    };
    ASSERT_TRUE(count_row_writes(project));
    auto writes = [&] {
        return file.count(QStringLiteral("journey_writes"), QStringLiteral("object_id = '%1'").arg(id));
    };
    const int plain_canvas = canvas_words();
    ASSERT_GT(plain_canvas, 20) << "the typed words show on the canvas";
    ASSERT_TRUE(wait_for([&] { return court_words() > 20; })) << "and in court";

    // The three readings agree with `on` for the style, the words show, and
    // the step wrote the box's row once.
    auto agree = [&](const Style& style, bool on, const char* step, int row_writes = 1) {
        SCOPED_TRACE(std::string(style.name) + ", " + step);
        EXPECT_TRUE(wait_for([&] { return stored(style.name) == on; })) << "the case file";
        EXPECT_EQ(style.on_item(), on) << "the box";
        EXPECT_EQ(box->content_section().value(QLatin1String(style.name)).toBool(), on) << "the box's own record";
        EXPECT_GT(canvas_words(), 20) << "the words show on the canvas";
        EXPECT_TRUE(wait_for([&] {
            return court_words() > 20 &&
                courtroom_view::mean_difference(courtroom_view::settled_picture(projector()),
                                                courtroom_view::expected_picture(view)) < 2.0;
        })) << "the courtroom shows the slide with its words";
        EXPECT_EQ(style.button->isChecked(), on) << "the ribbon's button";
        EXPECT_EQ(writes(), row_writes) << "one write of the box's row per step";
        execute_on(project, "DELETE FROM journey_writes");
    };

    for (const Style& style : styles) {
        const int steps = undo_steps();
        click(style.button);
        EXPECT_EQ(undo_steps(), steps + 1) << style.name << ": one undo step";
        agree(style, true, "clicked");
        press("Undo");
        agree(style, false, "undone");
        press("Redo");
        agree(style, true, "redone");
        press("Undo");
        agree(style, false, "undone again");
    }

    // Every style undone; the next edit brings none of them back.
    int steps = undo_steps();
    click(row->bold());
    EXPECT_EQ(undo_steps(), steps + 1);
    agree(styles.front(), true, "bold again");
    for (std::size_t i = 1; i < styles.size(); ++i)
        agree(styles.at(i), false, "after bold again", 0);

    // The words' colour from a swatch of the Color Picker, on its line channel.
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); }));
    if (picker->mode() != QLatin1String("line")) {
        auto* line_swatch = picker->findChild<QAbstractButton*>(QStringLiteral("LineSwatch"));
        ASSERT_NE(line_swatch, nullptr);
        click(line_swatch);
    }
    ASSERT_TRUE(wait_for([&] { return picker->mode() == QLatin1String("line"); })) << "the line swatch edits the words";
    QAbstractButton* blue = button(picker, QStringLiteral("#0099FF"));
    ASSERT_NE(blue, nullptr);
    auto stored_colour = [&] {
        const auto r = file.object(id);
        return r ? section_of(*r, "content").value("color").toString() : QString();
    };
    auto blue_in_court = [&] {
        const QImage court =
            courtroom_view::settled_picture(projector()).copy(in_picture(view, box->sceneBoundingRect(), {1920, 1080}));
        int blue_pixels = 0;
        for (int y = 0; y < court.height(); ++y)
            for (int x = 0; x < court.width(); ++x)
                blue_pixels += bluish(court.pixel(x, y)) ? 1 : 0;
        return blue_pixels;
    };
    auto coloured = [&](const QString& name, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(wait_for([&] { return stored_colour() == name; })) << "the case file";
        EXPECT_EQ(box->color().name(), name) << "the box";
        EXPECT_EQ(box->content_section().value("color").toString(), name) << "the box's own record";
        const bool is_blue = name == QLatin1String("#0099ff");
        EXPECT_TRUE(wait_for([&] { return (blue_in_court() > 20) == is_blue; })) << "the courtroom";
        EXPECT_EQ(writes(), 1) << "one write of the box's row";
        execute_on(project, "DELETE FROM journey_writes");
    };
    const QString black = stored_colour();
    steps = undo_steps();
    click(blue);
    EXPECT_EQ(undo_steps(), steps + 1) << "one step";
    coloured(QStringLiteral("#0099ff"), "blue");
    press("Undo");
    coloured(black, "undone");
    press("Redo");
    coloured(QStringLiteral("#0099ff"), "redone");
}

// A width typed into the shape page's Stroke field is one undo step once it
// is entered; a colour from the Color Picker's wheel after a swatch is a
// step of its own, and one drag across the wheel is one step.
TEST(EditAgreementJourney, ATypedStrokeWidthAndAWheelColourAfterASwatchAreOneStepEach)
{
    StartedCase started(QStringLiteral("Sorrel v. Teasel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    // The shape tool drags a rectangle out.
    QAbstractButton* shape = button_under_caption(w, QStringLiteral("Shape"));
    ASSERT_NE(shape, nullptr);
    click(shape);
    const QPoint centre = view->viewport()->rect().center();
    drag_on_view(view, centre - QPoint(120, 80), centre + QPoint(120, 80));
    auto shapes = [&] { return file.objects(); };
    ASSERT_TRUE(wait_for([&] { return shapes().size() == 1; })) << "the rectangle is stored";
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString id = shapes().front().value("object_id").toString();
    CanvasObjectItem* rect = find_object(view, id);
    ASSERT_NE(rect, nullptr);
    if (!context().matrix->is_selected(id)) {
        const QRect on_screen = view_rect_of(view, rect);
        click_at(view->viewport(), QPoint(on_screen.left() + 1, on_screen.center().y()));
    }
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    ASSERT_TRUE(wait_for([&] { return shown_page<ShapeLinePage>(w) != nullptr; })) << "the shape page shows";
    auto visuals = [&] {
        const auto r = file.object(id);
        return r ? section_of(*r, "visuals") : QVariantMap{};
    };

    QSpinBox* stroke = shown_page<ShapeLinePage>(w)->stroke()->spin_box();
    const int width_before = stroke->value();
    int steps = undo_steps();
    click(stroke);
    stroke->selectAll();
    QTest::keyClicks(stroke, QStringLiteral("12"));
    QTest::keyClick(stroke, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return visuals().value("pen_width").toDouble() == 12; })) << "the width is stored";
    EXPECT_EQ(undo_steps(), steps + 1) << "typing 12 is one step";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return visuals().value("pen_width").toDouble() == width_before; }))
        << "one undo restores the width";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return visuals().value("pen_width").toDouble() == 12; }));

    // A swatch of the Color Picker, then a drag across its wheel.
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "the selected rectangle can be coloured";
    const QString channel = picker->mode();
    const QString key_name = channel == QLatin1String("fill") ? QStringLiteral("brush_color")
                                                              : QStringLiteral("pen_color");
    auto stored_colour = [&] { return QColor::fromString(visuals().value(key_name).toString()).rgb(); };
    const QRgb original = stored_colour();
    QAbstractButton* blue = button(picker, QStringLiteral("#0099FF"));
    ASSERT_NE(blue, nullptr);
    steps = undo_steps();
    click(blue);
    ASSERT_TRUE(wait_for([&] { return stored_colour() == QColor(0x00, 0x99, 0xff).rgb(); })) << "the swatch";
    EXPECT_EQ(undo_steps(), steps + 1);
    ColorPalletWheel* wheel = picker->wheel();
    ASSERT_TRUE(wheel && wheel->isVisible());
    // Along the ring: press, three moves, release.
    const QPoint middle = wheel->rect().center();
    const int r = std::min(wheel->width(), wheel->height()) / 2 - 4;
    QTest::mousePress(wheel, Qt::LeftButton, {}, middle + QPoint(r, 0));
    QTest::mouseMove(wheel, middle + QPoint(0, r));
    QTest::mouseMove(wheel, middle + QPoint(-r, 0));
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, middle + QPoint(-r, 0));
    ASSERT_TRUE(wait_for([&] { return stored_colour() != QColor(0x00, 0x99, 0xff).rgb(); })) << "the wheel's colour";
    const QRgb dragged = stored_colour();
    EXPECT_EQ(undo_steps(), steps + 2) << "the swatch and the drag: two steps";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_colour() == QColor(0x00, 0x99, 0xff).rgb(); }))
        << "one undo goes back to the swatch's colour";
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] { return stored_colour() == original; })) << "the next to the colour before";
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(wait_for([&] { return stored_colour() == dragged; })) << "two redos give the drag's colour";
}

namespace {

// Pixels of `image` tinted blue (blue well above red): a stroke, a fill or
// a see-through highlight in the swatch's blue, over white or a page.
int blue_tinted(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qBlue(c) > qRed(c) + 60 ? 1 : 0;
        }
    return n;
}

// The shape or line tool's drag on the canvas; the new row's id once the
// tool has given way to select.
QString drawn(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, const QString& caption,
              const QString& type, QPoint from, QPoint to)
{
    QAbstractButton* tool = button_under_caption(w, caption);
    if (!tool)
        return {};
    click(tool);
    drag_on_view(view, from, to);
    const QString where = QStringLiteral("object_type = '%1'").arg(type);
    if (!wait_for([&] { return file.objects(where).size() == 1; }) ||
        !wait_for([] { return mode() == QLatin1String("select"); }))
        return {};
    return file.objects(where).front().value("object_id").toString();
}

} // namespace

// The edits that were written through the item, each made as a user makes
// it, undone and redone: the words typed into a text box, its fill, and the
// stroke colour of a shape and a line and the colour of a highlight, each
// from a swatch of the Color Picker. After every step the case file, the
// item on the canvas and the courtroom picture say the same, also for an
// undo made while the canvas shows another slide, and each undo and redo
// (and each colour) writes the object's row once; the slide's tile shows
// the fills as they stand.
TEST(EditAgreementJourney, TypedWordsAndColoursAgreeInTheCaseFileOnTheCanvasAndInCourtThroughUndoAndRedo)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "runs over the two-screen offscreen configuration";
    StartedCase started(QStringLiteral("Yarrow v. Sedge"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    QTemporaryDir scratch;
    const QString first = current_slide();
    const QPoint centre = view->viewport()->rect().center();
    const QString box_id = typed_box(w, view, file, QStringLiteral("Gate log HMW"));
    ASSERT_FALSE(box_id.isEmpty()) << "a typed text box";
    const QString rect_id = drawn(w, view, file, QStringLiteral("Shape"), QStringLiteral("Rectangle"),
                                  centre + QPoint(150, 60), centre + QPoint(330, 180));
    ASSERT_FALSE(rect_id.isEmpty()) << "a rectangle";
    const QString line_id = drawn(w, view, file, QStringLiteral("Line"), QStringLiteral("Line"),
                                  centre + QPoint(-140, 70), centre + QPoint(100, 150));
    ASSERT_FALSE(line_id.isEmpty()) << "a line";
    // The highlight on a page of its own slide, clear of the rest.
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());
    const QString pdf = test_files::write_text_pdf(scratch.filePath(QStringLiteral("Gate log.pdf")), 1);
    CanvasObjectItem* page = drop_page(w, view, pdf);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(drag_highlight_on(w, view, page));
    const QString page_id = page->object_id();
    auto highlights = [&] { return file.objects(QStringLiteral("parent_id = '%1'").arg(page_id)); };
    ASSERT_TRUE(wait_for([&] { return highlights().size() == 1; })) << "a highlight on the page";
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString highlight_id = highlights().front().value("object_id").toString();

    ASSERT_TRUE(show_in_court(w, view)) << "F5 shows the projector";
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(count_row_writes(project));
    auto press = [&](const char* label) {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(wait_for([&] { return (b = button(w, QLatin1String(label))) != nullptr; })) << label;
        click(b);
    };
    auto stored_colour = [&](const QString& id, const char* key) {
        const auto r = file.object(id);
        return r ? QColor::fromString(section_of(*r, "visuals").value(QLatin1String(key)).toString()).name()
                 : QString();
    };
    auto stored_words = [&](const QString& id) {
        const auto r = file.object(id);
        return r ? section_of(*r, "content").value("text").toString() : QString();
    };
    const QString blue = QStringLiteral("#0099ff");

    struct Edit
    {
        const char* name;
        QString slide;
        QString id;
        // Makes the edit through the window.
        std::function<void(CanvasObjectItem*)> make;
        // What the case file, and what the item, holds of it now.
        std::function<QString()> stored;
        std::function<QString(CanvasObjectItem*)> on_item;
        QString after;
        // Whether the courtroom shows the swatch's blue over the object once made.
        bool blue_in_court;
        // Whether making it is one write of the row (typed words are also
        // stored while they are typed).
        bool one_write;
        // Whether the slide's tile shows the blue (a fill does; a stroke is
        // too thin at the tile's size).
        bool in_tile;
    };
    auto select = [&](CanvasObjectItem* item) {
        if (context().matrix->is_selected(item->object_id()))
            return true;
        const QRect on_screen = view_rect_of(view, item);
        // A shape is picked on its outline, anything else inside.
        const QPoint at = qobject_cast<SelectableRectItem*>(item) ? QPoint(on_screen.left() + 1, on_screen.center().y())
                                                                  : on_screen.center();
        click_at(view->viewport(), at);
        return wait_for([&] { return context().matrix->is_selected(item->object_id()); });
    };
    auto swatch = [&](const char* channel) {
        return [&, channel](CanvasObjectItem* item) {
            ASSERT_TRUE(select(item));
            ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << "the picker colours the selection";
            if (picker->mode() != QLatin1String(channel)) {
                const bool line = QLatin1String(channel) == QLatin1String("line");
                auto* side = picker->findChild<QAbstractButton*>(line ? QStringLiteral("LineSwatch")
                                                                      : QStringLiteral("FillSwatch"));
                ASSERT_NE(side, nullptr);
                click(side);
            }
            ASSERT_TRUE(wait_for([&] { return picker->mode() == QLatin1String(channel); })) << channel;
            QAbstractButton* colour = button(picker, QStringLiteral("#0099FF"));
            ASSERT_NE(colour, nullptr);
            click(colour);
        };
    };
    auto pen_of = [](CanvasObjectItem* item) { return item->pen().color().name(); };
    auto brush_of = [](CanvasObjectItem* item) { return item->brush().color().name(); };
    const std::vector<Edit> edits = {
        {"typed words", first, box_id,
         [&](CanvasObjectItem* item) {
             auto* box = qobject_cast<TextBoxItem*>(item);
             ASSERT_NE(box, nullptr);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view_rect_of(view, box).center());
             ASSERT_TRUE(wait_for([&] { return box->is_editing(); })) << "the box is edited";
             // Editing starts with the words selected: typing replaces them.
             QTest::keyClicks(view->viewport(), QStringLiteral("Dock 7 at noon"));
             QTest::keyClick(view->viewport(), Qt::Key_Return);
             ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
         },
         [&] { return stored_words(box_id); },
         [](CanvasObjectItem* item) {
             auto* box = qobject_cast<TextBoxItem*>(item);
             return box ? box->to_plain_text() : QString();
         },
         QStringLiteral("Dock 7 at noon"), false, false, false},
        {"a text box's fill", first, box_id, swatch("fill"), [&] { return stored_colour(box_id, "brush_color"); },
         brush_of, blue, true, true, true},
        {"a shape's stroke", first, rect_id, swatch("line"), [&] { return stored_colour(rect_id, "pen_color"); },
         pen_of, blue, true, true, false},
        {"a line's stroke", first, line_id, swatch("line"), [&] { return stored_colour(line_id, "pen_color"); }, pen_of,
         blue, true, true, false},
        {"a highlight's colour", second, highlight_id, swatch("fill"),
         [&] { return stored_colour(highlight_id, "brush_color"); }, brush_of, blue, true, true, true},
    };

    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        if (current_slide() != edit.slide) {
            ASSERT_TRUE(click_tile(w, edit.slide));
            ASSERT_TRUE(shown_slide(edit.slide));
        }
        CanvasObjectItem* item = nullptr;
        ASSERT_TRUE(wait_for([&] { return (item = find_object(view, edit.id)) != nullptr; }));
        const QString before = edit.stored();
        ASSERT_NE(before, edit.after);
        ASSERT_EQ(edit.on_item(item), before) << "the item shows what is stored";
        auto writes = [&] {
            return file.count(QStringLiteral("journey_writes"), QStringLiteral("object_id = '%1'").arg(edit.id));
        };
        auto court_blue = [&] {
            const QImage court = courtroom_view::settled_picture(projector());
            return blue_tinted(court.copy(in_picture(view, item->sceneBoundingRect(), court.size())));
        };
        // The three readings say `value`; the step wrote the row once.
        auto agree = [&](const QString& value, const char* step, bool count_writes) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(wait_for([&] { return edit.stored() == value; }))
                << "the case file: " << edit.stored().toStdString();
            EXPECT_EQ(edit.on_item(item), value) << "the item";
            EXPECT_TRUE(wait_for([&] {
                return courtroom_view::mean_difference(courtroom_view::settled_picture(projector()),
                                                       courtroom_view::expected_picture(view)) < 2.0;
            })) << "the courtroom shows the slide as the canvas does";
            if (edit.blue_in_court) {
                const bool is_blue = value == blue;
                EXPECT_TRUE(wait_for([&] { return (court_blue() > 20) == is_blue; }))
                    << "the courtroom's blue: " << court_blue();
            }
            if (edit.in_tile) {
                const bool is_blue = value == blue;
                EXPECT_TRUE(wait_for([&] { return (blue_tinted(file.thumbnail(edit.slide)) > 0) == is_blue; }))
                    << "the slide's tile";
            }
            if (count_writes) {
                EXPECT_EQ(writes(), 1) << "one write of the row";
            }
            execute_on(project, "DELETE FROM journey_writes");
        };
        // Picked first: a pick stores the object's interaction of its own.
        if (edit.one_write) {
            ASSERT_TRUE(select(item));
        }
        execute_on(project, "DELETE FROM journey_writes");
        const int steps = undo_steps();
        edit.make(item);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(wait_for([&] { return undo_steps() == steps + 1; })) << "one undo step";
        agree(edit.after, "made", edit.one_write);
        press("Undo");
        agree(before, "undone", true);
        press("Redo");
        agree(edit.after, "redone", true);
        // Undone while the canvas shows the other slide, then seen again.
        const QString other = edit.slide == first ? second : first;
        ASSERT_TRUE(click_tile(w, other));
        ASSERT_TRUE(shown_slide(other));
        press("Undo");
        ASSERT_TRUE(click_tile(w, edit.slide));
        ASSERT_TRUE(shown_slide(edit.slide));
        ASSERT_TRUE(wait_for([&] { return (item = find_object(view, edit.id)) != nullptr; }));
        agree(before, "undone from another slide", false);
        press("Redo");
        agree(edit.after, "redone again", true);
    }
}

// A rectangle's colour from a swatch and its stroke typed on the shape page,
// both undone: the page and Selection Properties show the colour and width
// the case file holds again, and the next Stroke step starts from that
// width, not from the undone one.
TEST(EditAgreementJourney, AfterAnUndoTheShapePageAndSelectionPropertiesShowTheRectangleAsStored)
{
    StartedCase started(QStringLiteral("Vetch v. Alder"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    const QPoint centre = view->viewport()->rect().center();
    const QString id = drawn(w, view, file, QStringLiteral("Shape"), QStringLiteral("Rectangle"),
                             centre - QPoint(120, 80), centre + QPoint(120, 80));
    ASSERT_FALSE(id.isEmpty());
    if (!context().matrix->is_selected(id)) {
        const QRect on_screen = view_rect_of(view, find_object(view, id));
        click_at(view->viewport(), QPoint(on_screen.left() + 1, on_screen.center().y()));
    }
    ASSERT_TRUE(wait_for([&] { return context().matrix->is_selected(id); }));
    ASSERT_TRUE(wait_for([&] { return shown_page<ShapeLinePage>(w) != nullptr; })) << "the shape page shows";
    ShapeLinePage* page = shown_page<ShapeLinePage>(w);
    auto visuals = [&] {
        const auto r = file.object(id);
        return r ? section_of(*r, "visuals") : QVariantMap{};
    };
    QSpinBox* stroke = page->stroke()->spin_box();
    const int width_before = stroke->value();
    // No stored width: the width a new rectangle has.
    auto stored_width = [&] {
        const QVariant width = visuals().value("pen_width");
        return width.isValid() ? width.toDouble() : double(width_before);
    };

    // Orange from the Color Picker's swatch, on whichever channel it edits.
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); }));
    const bool fill = picker->mode() == QLatin1String("fill");
    const QString key_name = fill ? QStringLiteral("brush_color") : QStringLiteral("pen_color");
    auto stored_colour = [&] { return QColor::fromString(visuals().value(key_name).toString()).rgb(); };
    auto page_colour = [&] { return (fill ? page->swatches()->fill_color() : page->swatches()->line_color()).rgb(); };
    const QRgb original = page_colour();
    const QColor orange(0xff, 0x8c, 0x00);
    QAbstractButton* swatch = button(picker, QStringLiteral("#FF8C00"));
    ASSERT_NE(swatch, nullptr);
    const int steps_before = undo_steps();
    click(swatch);
    ASSERT_TRUE(wait_for([&] { return stored_colour() == orange.rgb(); })) << "the swatch's colour is stored";

    // Stroke 8, typed on the page.
    ASSERT_NE(width_before, 8);
    click(stroke);
    stroke->selectAll();
    QTest::keyClicks(stroke, QStringLiteral("8"));
    QTest::keyClick(stroke, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return stored_width() == 8; })) << "the width is stored";

    auto* inspector = qobject_cast<SelectionProperties*>(show_panel(w, QStringLiteral("Selection Properties")));
    ASSERT_NE(inspector, nullptr);
    QPushButton* shown_swatch = fill ? inspector->fill_swatch() : inspector->line_swatch();
    auto inspector_shows = [&](const QColor& colour) {
        return shown_swatch->styleSheet().contains(colour.name(QColor::HexRgb), Qt::CaseInsensitive);
    };
    ASSERT_TRUE(wait_for([&] { return inspector_shows(orange); })) << "Selection Properties shows the orange";

    EXPECT_EQ(undo_steps(), steps_before + 2) << "the colour and the width: two steps";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored_width() == width_before; }))
        << "stored " << stored_width() << ", shown before " << width_before;
    ASSERT_TRUE(wait_for([&] { return stored_colour() == original; })) << "both steps undone in the case file";
    EXPECT_TRUE(wait_for([&] { return stroke->value() == width_before; }))
        << "the page shows width " << stroke->value() << ", the case file " << width_before;
    EXPECT_TRUE(wait_for([&] { return page_colour() == original; })) << "the page's swatch shows the undone colour";
    EXPECT_TRUE(wait_for([&] { return inspector_shows(QColor(original)); }))
        << "Selection Properties shows " << shown_swatch->styleSheet().toStdString();

    // The Stroke arrow steps from the width the rectangle has.
    click(stroke);
    QTest::keyClick(stroke, Qt::Key_Up);
    EXPECT_TRUE(wait_for([&] { return stored_width() == width_before + 1; })) << "stored " << stored_width();

    // Its undo and redo show on the page too.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(wait_for([&] { return stored_width() == width_before; }));
    EXPECT_TRUE(wait_for([&] { return stroke->value() == width_before; }));
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(wait_for([&] { return stored_width() == width_before + 1; }));
    EXPECT_TRUE(wait_for([&] { return stroke->value() == width_before + 1; }));
}
