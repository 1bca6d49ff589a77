/*
 * Compares a scroll bar that keeps its size hint with a plain QScrollBar in the same surroundings.
 * Each Change is a named action that alters the hint; the parametrised test asks for the hint,
 * applies the action and requires both bars to agree again. The last test covers the other side:
 * while nothing changes for the kept bar, it repeats its first answer.
 */
#include "core/stage/kept_hint_scroll_bar.h"

#include <QFont>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// A kept hint and Qt's own, side by side under one parent, so both see the
// same style sheet, font and state.
struct Bars
{
    // Declared first because the two initialisers below take its address. As their parent it also
    // deletes both bars.
    QWidget parent;
    QScrollBar* plain = new QScrollBar(Qt::Vertical, &parent);
    KeptHintScrollBar* kept = new KeptHintScrollBar(Qt::Vertical, &parent);
    Bars()
    {
        // The two sizes differ, 17 and 19, so that a change of orientation shows in the hint.
        parent.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 17px; }"
                                            "QScrollBar:horizontal { height: 19px; }"));
    }
};

struct Change
{
    const char* name;
    std::function<void(Bars&)> apply;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name; the
// std::function member has no readable form.
void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class KeptHintScrollBarTest : public ::testing::TestWithParam<Change>
{
};

TEST_P(KeptHintScrollBarTest, HintFollowsWhatTheStyleReads)
{
    Bars bars;
    // This first ask gives the bar a hint to keep; without it a stale answer could not show up
    // later.
    const QSize before = bars.kept->sizeHint();
    ASSERT_EQ(before, bars.plain->sizeHint());
    GetParam().apply(bars);
    const QSize after = bars.plain->sizeHint();
    // Each change moves Qt's own hint, so a stale kept one shows.
    ASSERT_NE(after, before);
    EXPECT_EQ(bars.kept->sizeHint(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptHintScrollBarTest,
    ::testing::Values(Change{"new_style_sheet",
                             [](Bars& b) {
                                 b.parent.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 29px; }"));
                             }},
                      Change{"font_under_em_sheet",
                             [](Bars& b) {
                                 // Setting this sheet already changes the hint, so the hint is
                                 // asked for once more before the font changes. That way the font
                                 // change alone has to drop the kept value.
                                 b.parent.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 2em; }"));
                                 (void)b.kept->sizeHint();
                                 QFont font = b.parent.font();
                                 // pixelSize() is -1 for a font set in points, which takes the
                                 // fixed 40; a font of 13 pixels would become 39.
                                 font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 3 : 40);
                                 b.parent.setFont(font);
                             }},
                      Change{"disabled_under_pseudo_state",
                             [](Bars& b) {
                                 b.parent.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 17px; }"
                                                                       "QScrollBar:vertical:disabled { width: 7px; }"));
                                 (void)b.kept->sizeHint();
                                 // Disabling the parent disables both children, which brings the
                                 // 7px rule into force for the two bars alike.
                                 b.parent.setEnabled(false);
                             }},
                      Change{"property_selector",
                             [](Bars& b) {
                                 b.parent.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 17px; }"
                                                                       "QScrollBar[wide=\"true\"] { width: 31px; }"));
                                 (void)b.kept->sizeHint();
                                 for (QScrollBar* bar : {b.plain, static_cast<QScrollBar*>(b.kept)}) {
                                     bar->setProperty("wide", true);
                                     // A style sheet does not match its property selectors again
                                     // when a dynamic property changes, so the bar is unpolished
                                     // and polished to make the "wide" rule take effect.
                                     bar->style()->unpolish(bar);
                                     bar->style()->polish(bar);
                                 }
                             }},
                      Change{"orientation",
                             [](Bars& b) {
                                 b.plain->setOrientation(Qt::Horizontal);
                                 b.kept->setOrientation(Qt::Horizontal);
                             }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(KeptHintScrollBar, AsksTheStyleOncePerLook)
{
    // The point of the bar: a second ask with nothing changed is the kept
    // answer, even when the style's answer would now differ.
    Bars bars;
    const QSize first = bars.kept->sizeHint();
    // The sheet is set on the plain bar alone, so its rule moves from 17px to 41px while the kept
    // bar gets no style change and has no reason to ask again.
    bars.plain->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 41px; }"));
    EXPECT_EQ(bars.kept->sizeHint(), first);
    EXPECT_NE(bars.plain->sizeHint(), first);
}

} // namespace
