// A new user's walk through the real main window: the Color Picker read in
// the light theme, the projector preview while a text box is typed into,
// and the New Case page's More Options.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/presentation_projector/projector_manager.h"
#include "core/runtime/app_context.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/widgets/buttons/default_slider.h"
#include "ui/widgets/color_picker/color_pallet_wheel.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace user;

namespace {

// A rectangle drawn with the Shape tool from `at` in the viewport, left
// selected; false when a step fails.
bool draw_rectangle(AppMainWindow* w, GlobalStageCanvas* view, const CaseFile& file, QPoint at)
{
    click(button_under_caption(w, QStringLiteral("Shape")));
    if (!wait_for([] { return mode() == QLatin1String("shape"); }))
        return false;
    const auto rectangles = [&] {
        return file.count(QStringLiteral("canvas_objects"), QStringLiteral("object_type = 'Rectangle'"));
    };
    const int before = rectangles();
    drag_on_view(view, at, at + QPoint(120, 80));
    return wait_for([&] { return rectangles() == before + 1; }) &&
        wait_for([] { return mode() == QLatin1String("select"); });
}

// The grey of one pixel of the window as it paints, at a point of `widget`.
int grey_at(QWidget* widget, QPoint local)
{
    QWidget* top = widget->window();
    const QImage image = top->grab(QRect(widget->mapTo(top, local), QSize(1, 1))).toImage();
    return image.isNull() ? -1 : qGray(image.pixel(0, 0));
}

// The spread of greys in the step buttons' column at the right of a number
// box, as the window paints it.
int step_glyph_contrast(QSpinBox* number)
{
    QWidget* top = number->window();
    const QRect column(number->mapTo(top, QPoint(number->width() - 18, 2)), QSize(16, number->height() - 4));
    const QImage image = top->grab(column).toImage();
    int lo = 255;
    int hi = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            lo = std::min(lo, qGray(image.pixel(x, y)));
            hi = std::max(hi, qGray(image.pixel(x, y)));
        }
    return hi - lo;
}

// Pixels of `frame` inside `area` (frame pixels) that are not near white.
int marked_pixels(const QImage& frame, const QRect& area)
{
    int marked = 0;
    const QRect inside = area.intersected(frame.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(frame.pixel(x, y)) < 200)
                ++marked;
    return marked;
}

// Where `box` lands in a projector frame of the slide `view` shows.
QRect frame_area_of(GlobalStageCanvas* view, const QGraphicsItem* box, QSize frame)
{
    const QRectF slide = view->canvas_rect();
    const QRectF on_slide = box->sceneBoundingRect();
    const double sx = frame.width() / slide.width();
    const double sy = frame.height() / slide.height();
    return QRectF((on_slide.left() - slide.left()) * sx, (on_slide.top() - slide.top()) * sy, on_slide.width() * sx,
                  on_slide.height() * sy)
        .toAlignedRect();
}

} // namespace

// Under either theme the Color Picker reads: frozen with nothing selected,
// its wheel still shows its grey form; with a shape selected, the
// eyedropper and swap glyphs and the Alpha words stand out from their face.
TEST(Walk6Journey, TheColorPickerReadsInBothThemesWithAndWithoutASelection)
{
    StartedCase started(QStringLiteral("Larch v. Penrose"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    auto* picker = qobject_cast<UI_ColorPicker*>(show_panel(w, QStringLiteral("Color Picker")));
    ASSERT_NE(picker, nullptr);
    auto* wheel = picker->findChild<ColorPalletWheel*>();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(picker->alpha_slider(), nullptr);
    QLabel* alpha_words = picker->alpha_slider()->label;
    ASSERT_NE(alpha_words, nullptr);

    // An empty spot of the slide, where a click selects nothing.
    const QPoint empty = view->mapFromScene(view->canvas_rect().topLeft() + QPointF(60, 60));
    int drawn = 0;
    for (const char* theme : {"Light Mode", "Dark Mode", "Light Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        click_at(view->viewport(), empty);
        ASSERT_TRUE(wait_for([&] { return picker->is_frozen(); })) << theme << ": nothing selected freezes the panel";
        EXPECT_TRUE(wait_for([&] { return contrast_on_screen(wheel) > 50; }, 3000))
            << theme << ": the frozen wheel reads at " << contrast_on_screen(wheel);

        const QPoint at = view->viewport()->rect().center() + QPoint(-120 + 90 * drawn++, -40);
        ASSERT_TRUE(draw_rectangle(w, view, file, at)) << theme;
        ASSERT_TRUE(wait_for([&] { return !picker->is_frozen(); })) << theme << ": a selected shape enables the panel";
        for (const auto& [name, widget] :
             {std::pair{"the eyedropper", static_cast<QWidget*>(picker->eyedropper_button())},
              std::pair{"the swap button", static_cast<QWidget*>(picker->swap_button())},
              std::pair{"the Alpha words", static_cast<QWidget*>(alpha_words)}})
            EXPECT_TRUE(wait_for([&] { return contrast_on_screen(widget) > 100; }, 3000))
                << theme << ": " << name << " reads at " << contrast_on_screen(widget);
        EXPECT_GE(alpha_words->width(), alpha_words->sizeHint().width()) << theme << ": the Alpha word is cut";
    }
}

// The courtroom preview never shows a new text box's "Type here..." while
// the operator types into it; the words show once they are committed, and
// the case file keeps them.
TEST(Walk6Journey, TheProjectorPreviewShowsATypedBoxNotItsPlaceholder)
{
    StartedCase started(QStringLiteral("Rowan v. Kestrel"));
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;
    ASSERT_NE(view, nullptr);
    ProjectorManager* projector = context().projector_manager;
    ASSERT_NE(projector, nullptr);
    ASSERT_NE(show_panel(w, QStringLiteral("Projector")), nullptr);
    int frames = 0;
    QImage last;
    QObject::connect(projector, &ProjectorManager::frame_changed, w, [&](const QImage& frame) {
        ++frames;
        last = frame.convertToFormat(QImage::Format_RGB32);
    });

    click(button_under_caption(w, QStringLiteral("Text")));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("text"); }));
    const int before = frames;
    click_at(view->viewport(), view->viewport()->rect().center() - QPoint(100, 40));
    TextBoxItem* box = nullptr;
    ASSERT_TRUE(wait_for([&] { return (box = first_object_of<TextBoxItem>(view)) && box->is_editing(); }));
    ASSERT_TRUE(box->to_plain_text().isEmpty()) << "the hint is not the box's text";
    const QString box_id = box->object_id();
    // The placed box is an undo step, which the preview follows.
    ASSERT_TRUE(wait_for([&] { return frames > before; }, 5000)) << "no frame followed the new box";
    const QRect area = frame_area_of(view, box, last.size());
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(marked_pixels(last, area), 0) << "the preview shows the placeholder of a box being typed into";

    QWidget* typing = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClicks(typing, QStringLiteral("Exhibit A"));
    ASSERT_TRUE(wait_for([&] { return box->to_plain_text() == QLatin1String("Exhibit A"); }));
    const int typed = frames;
    QTest::keyClick(typing, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return !box->is_editing(); }));
    EXPECT_TRUE(wait_for([&] { return frames > typed && marked_pixels(last, area) > 20; }, 5000))
        << "the committed words never reached the preview";
    EXPECT_TRUE(wait_for([&] {
        const auto row = file.object(box_id);
        return row &&
            section_of(*row, "content").value(QStringLiteral("text")).toString() == QLatin1String("Exhibit A");
    })) << "the case file keeps the typed words";
}

// More Options opens on the New Case page's own face in every theme: no
// band of the theme's face ending flush at the last field, and its number
// boxes show their step arrows.
TEST(Walk6Journey, TheNewCasePagesMoreOptionsOpenOnThePagesOwnFace)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    for (const char* theme : {"Light Mode", "Dark Mode"}) {
        ASSERT_TRUE(choose_menu_path(w, {QStringLiteral("Window Tools"), QLatin1String(theme)})) << theme;
        QAbstractButton* start_new = button(w, QStringLiteral("NEW"));
        ASSERT_NE(start_new, nullptr) << theme;
        click(start_new);
        QAbstractButton* more = nullptr;
        ASSERT_TRUE(wait_for([&] { return (more = button(w, QStringLiteral("More Options"))) != nullptr; })) << theme;
        if (!more->isChecked())
            click(more);
        // The box More Options opens: the one holding the Bates prefix field.
        QWidget* box = nullptr;
        ASSERT_TRUE(wait_for([&] {
            for (QLineEdit* field : w->findChildren<QLineEdit*>())
                if (field->isVisible() && field->placeholderText() == QLatin1String("Bates"))
                    box = field->parentWidget();
            return box != nullptr;
        })) << theme
            << ": More Options opens";
        QWidget* form = box->parentWidget();
        ASSERT_NE(form, nullptr);
        // Beside the labels, inside the box, and just below it on the form.
        const QPoint in_box(2, box->height() - 2);
        const QPoint below = box->mapTo(form, QPoint(2, box->height() + 4));
        EXPECT_TRUE(wait_for([&] { return std::abs(grey_at(box, in_box) - grey_at(form, below)) <= 3; }, 3000))
            << theme << ": More Options sits on grey " << grey_at(box, in_box) << " on a form of grey "
            << grey_at(form, below);
        // Its number boxes show their step arrows, not blank squares.
        const QList<QSpinBox*> numbers = box->findChildren<QSpinBox*>();
        EXPECT_FALSE(numbers.isEmpty()) << theme;
        for (QSpinBox* number : numbers)
            EXPECT_TRUE(wait_for([&] { return step_glyph_contrast(number) > 120; }, 3000))
                << theme << ": the step arrows read at " << step_glyph_contrast(number);
        click(more);
    }
}
