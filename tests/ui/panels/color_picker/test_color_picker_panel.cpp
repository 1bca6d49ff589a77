/*
 * Exercises the colour picker as a user would, by typing, clicking and moving the slider, and
 * reads the result from its colour signal and its fields. User actions emit the new colour with
 * the channel it belongs to, while the setters called from code stay silent. The tests rely on
 * that split: they prepare colours with setters and then count signals. The Panel helper wires a
 * registry, an enabled picker and a signal spy together for the tests that need a working panel.
 */
#include "core/registries/ui_registry.h"
#include "ui/panels/color_picker/ui_color_picker.h"
#include "ui/widgets/buttons/default_slider.h"
#include "ui/widgets/color_picker/swatch_grid.h"
#include "ui/widgets/inputs/labeled_input.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The user types into a field and leaves it.
void type(QLineEdit* edit, const QString& text)
{
    // Selecting first makes the typed keys replace the old text instead of adding to it. No focus
    // moves in the test, so editingFinished is emitted by hand to stand for leaving the field.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    emit edit->editingFinished();
}

// Order matters: the picker holds a pointer to ui, and the spy attaches to the picker, so each
// member is built after the one it needs and destroyed before it. The spy is attached before the
// constructor body runs, so a colour emitted by the setup calls would count as well.
struct Panel
{
    UiRegistry ui;
    UI_ColorPicker picker;
    QSignalSpy changed{&picker, &UI_ColorPicker::colorChanged};
    Panel()
    {
        picker.set_ui_registry(&ui);
        picker.set_enabled_state(true);
        picker.resize(300, 500);
    }
    // Needs at least one recorded signal; last() on an empty list is invalid, so the tests assert
    // the count or act first.
    QColor last() const { return changed.last().at(0).value<QColor>(); }
    QString last_channel() const { return changed.last().at(1).toString(); }
    QLineEdit* edit(const char* name) const { return picker.field(QString::fromLatin1(name))->line_edit; }
    int slider() const { return picker.alpha_slider()->slider->value(); }
};

} // namespace

TEST(ColorPickerPanel, StartsFrozenWithYellowFill)
{
    UI_ColorPicker picker;
    EXPECT_TRUE(picker.is_frozen());
    EXPECT_EQ(picker.fill_color(), QColor(255, 255, 0));
    EXPECT_EQ(picker.line_color(), QColor(0, 0, 0));
    EXPECT_EQ(picker.mode(), QStringLiteral("fill"));
    // The fill colour exists while the panel is frozen, but the fields stay blank until it is
    // enabled.
    EXPECT_TRUE(picker.hex_field()->text().isEmpty());
    EXPECT_EQ(picker.alpha_slider()->slider->value(), 100);
    picker.set_enabled_state(true);
    EXPECT_EQ(picker.hex_field()->text(), QStringLiteral("#FFFF00"));
    EXPECT_EQ(picker.field(QStringLiteral("Bv"))->line_edit->text(), QStringLiteral("0"));
}

// Typed input: junk, huge numbers and colour names change nothing; a signed
// whole number is clamped like any other.
TEST(ColorPickerPanel, TypedFields)
{
    struct Case
    {
        const char* field;
        const char* text;
        std::optional<QColor> expected; // none: refused
    };
    // All rows start from yellow (255, 255, 0). G = -5 clamps to 0 and gives red; C = 100 takes
    // out all red and leaves green. 99999999999 does not fit a 32-bit int and is refused rather
    // than clamped.
    const Case table[] = {
        {"hex", "ff0000", QColor(255, 0, 0)}, {"hex", "xyz", std::nullopt},
        {"hex", "red", std::nullopt},         {"R", "300", QColor(255, 255, 0)},
        {"G", "-5", QColor(255, 0, 0)},       {"G", "+5", QColor(255, 5, 0)},
        {"G", "5.5", std::nullopt},           {"H", "-30", QColor::fromHsv(0, 255, 255)},
        {"B", "99999999999", std::nullopt},   {"C", "a", std::nullopt},
        {"C", "100", QColor(0, 255, 0)},      {"H", "400", QColor::fromHsv(359, 255, 255)},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        // A new panel for each row keeps signals and leftover text of one case out of the next.
        Panel p;
        p.picker.set_fill_color(QColor(255, 255, 0));
        QLineEdit* edit = std::string(c.field) == "hex" ? p.picker.hex_field() : p.edit(c.field);
        type(edit, QString::fromLatin1(c.text));
        if (!c.expected) {
            EXPECT_EQ(p.changed.count(), 0);
            EXPECT_EQ(p.picker.fill_color(), QColor(255, 255, 0));
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << "the field keeps the text";
            continue;
        }
        // R = 300 clamps to 255 and leaves yellow as it was, yet one signal is still expected:
        // accepted input emits even when the colour stays the same.
        ASSERT_EQ(p.changed.count(), 1);
        // Compares the packed RGB values because QColor's own equality also looks at the colour
        // model, and an HSV colour would differ from an equal RGB one.
        EXPECT_EQ(p.last().rgb(), c.expected->rgb());
        EXPECT_EQ(p.last_channel(), QStringLiteral("fill"));
    }
    Panel p;
    type(p.edit("R"), QStringLiteral("300"));
    // Accepted input is written back in its clamped form, whereas refused text stays as typed.
    EXPECT_EQ(p.edit("R")->text(), QStringLiteral("255"));
}

TEST(ColorPickerPanel, AlphaSliderSettlesAndZeroNeverPicksInvisible)
{
    Panel p;
    p.picker.alpha_slider()->slider->setValue(50);
    ASSERT_EQ(p.changed.count(), 1);
    // Both conversions drop the fraction: 50 % of 255 is 127.5, stored as 127, and 127 of 255 is
    // 49.8 %, shown as 49. Moving the slider to its settled place must not emit a second colour.
    EXPECT_EQ(p.last().alpha(), 127);
    EXPECT_EQ(p.slider(), 49);

    p.picker.alpha_slider()->slider->setValue(0);
    p.picker.swatch_grid()->buttons().at(9)->click();
    EXPECT_EQ(p.last(), QColor(0x00, 0x99, 0xff));
    // With the slider at 0 the swatch would be picked fully transparent; the pick becomes opaque
    // instead and the slider moves to 100.
    EXPECT_EQ(p.last().alpha(), 255);
    EXPECT_EQ(p.slider(), 100);

    // Typed colours take the slider's alpha (60 % settles at 60).
    p.picker.alpha_slider()->slider->setValue(60);
    EXPECT_EQ(p.slider(), 60);
    type(p.picker.hex_field(), QStringLiteral("00ff00"));
    // 60 % of 255 is exactly 153, so this value survives the way there and back.
    EXPECT_EQ(p.last(), QColor(0, 255, 0, 153));
}

TEST(ColorPickerPanel, RemoveSwapAndModes)
{
    Panel p;
    p.picker.line_swatch()->click();
    EXPECT_EQ(p.picker.mode(), QStringLiteral("line"));
    p.picker.remove_button()->click();
    ASSERT_EQ(p.changed.count(), 1);
    EXPECT_EQ(p.last(), QColor(0, 0, 0, 0));
    EXPECT_EQ(p.last_channel(), QStringLiteral("line"));
    EXPECT_TRUE(p.picker.line_crossed());

    p.picker.set_line_color(QColor(1, 2, 3));
    p.picker.set_fill_color(QColor(4, 5, 6));
    // Drops the signal of the removal, so the indexes below refer to the swap alone.
    p.changed.clear();
    p.picker.swap_button()->click();
    ASSERT_EQ(p.changed.count(), 2);
    // The swap reports fill first, with the former line colour, and then line with the former
    // fill.
    EXPECT_EQ(p.changed.at(0).at(0).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(p.changed.at(0).at(1).toString(), QStringLiteral("fill"));
    EXPECT_EQ(p.changed.at(1).at(0).value<QColor>(), QColor(4, 5, 6));
    EXPECT_EQ(p.changed.at(1).at(1).toString(), QStringLiteral("line"));

    // No fill: the fill channel cannot be chosen, and the best channel is line.
    p.picker.set_no_fill_mode(true);
    p.picker.fill_swatch()->click();
    EXPECT_EQ(p.picker.mode(), QStringLiteral("line"));
    p.picker.set_no_fill_mode(false);
    p.picker.set_edit_mode(QStringLiteral("fill"));
    // The fill is now fully transparent while the line still has the opaque colour from the swap,
    // so line is the channel worth editing.
    p.picker.set_fill_color(QColor(9, 9, 9, 0));
    // Attached after set_edit_mode, so it counts only the automatic switch.
    QSignalSpy modes(&p.picker, &UI_ColorPicker::modeChanged);
    p.picker.auto_select_best_mode();
    EXPECT_EQ(p.picker.mode(), QStringLiteral("line"));
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(p.changed.count(), 2) << "calls from other code emit no colour";
}

TEST(ColorPickerPanel, FreezingBlanksAndEnablingRestores)
{
    Panel p;
    p.picker.set_fill_color(QColor(10, 20, 30));
    p.picker.set_enabled_state(false);
    EXPECT_TRUE(p.picker.hex_field()->text().isEmpty());
    EXPECT_TRUE(p.edit("R")->text().isEmpty());
    // Freezing resets what is shown, not the stored colour: enabling brings back 10, 20, 30 as
    // #0A141E, and neither step emits a colour.
    EXPECT_EQ(p.slider(), 100);
    EXPECT_FALSE(p.picker.isEnabled());
    p.picker.set_enabled_state(true);
    EXPECT_EQ(p.picker.hex_field()->text(), QStringLiteral("#0A141E"));
    EXPECT_EQ(p.changed.count(), 0);
}

// The eyedropper: a second start while one runs is ignored; a pick goes to
// the front of the recent row without a duplicate.
TEST(ColorPickerPanel, EyedropperPicksIntoRecentColours)
{
    Panel p;
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(QColor(12, 34, 56));
    int captures = 0;
    // Replaces the real screen capture with a 50 by 50 image of one colour, so any point inside it
    // gives the same pick. The counter shows how often a capture was started.
    p.picker.set_capture_provider([&](const QList<QScreen*>&) {
        ++captures;
        return std::optional<ScreenCapture>(ScreenCapture{image, QRect(0, 0, 50, 50), 1.0, {QRect(0, 0, 50, 50)}});
    });
    // The second round picks the same colour again, which is what puts the duplicate rule to the
    // test.
    for (int round = 0; round < 2; ++round) {
        p.picker.eyedropper_button()->click();
        ASSERT_TRUE(p.picker.eyedropper_running());
        p.picker.start_pick();
        EXPECT_EQ(captures, round + 1) << "one eyedropper at a time";
        // The overlay is a window of its own, so it is looked up among the top-level widgets. The
        // visibility test passes over one that is hidden but not yet deleted.
        auto* overlay = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* o = qobject_cast<ScreenPipetteOverlay*>(w); o && o->isVisible())
                    return o;
            return static_cast<ScreenPipetteOverlay*>(nullptr);
        }();
        ASSERT_NE(overlay, nullptr);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, {10, 10});
        EXPECT_FALSE(p.picker.eyedropper_running());
        EXPECT_EQ(p.last(), QColor(12, 34, 56));
    }
    ASSERT_FALSE(p.ui.recent_colors().isEmpty());
    EXPECT_EQ(p.ui.recent_colors().first(), QColor(12, 34, 56));
    EXPECT_EQ(p.ui.recent_colors().count(QColor(12, 34, 56)), 1);
    // The panel is never shown, so isVisible() would be false either way; isHidden() tells whether
    // the row itself was hidden.
    EXPECT_FALSE(p.picker.recent_row()->isHidden());
}

// The window reaches the panel by name, with its signals blocked.
TEST(ColorPickerPanel, InvokableByTheWindowsRouting)
{
    Panel p;
    p.picker.set_edit_mode(QStringLiteral("line"));
    // invokeMethod finds the method by name and argument types at run time and returns false
    // without a match. Renaming these methods or changing their parameters would still compile and
    // fail only here.
    EXPECT_TRUE(QMetaObject::invokeMethod(&p.picker, "set_fill_color", Q_ARG(QVariant, QVariant(QColor(1, 2, 3)))));
    EXPECT_TRUE(QMetaObject::invokeMethod(&p.picker, "set_edit_mode", Q_ARG(QString, QStringLiteral("fill"))));
    EXPECT_EQ(p.picker.fill_color(), QColor(1, 2, 3));
    EXPECT_EQ(p.picker.mode(), QStringLiteral("fill"));
}
