/*
 * Checks the building blocks of the ribbon: the labelled group of controls, the header row of a
 * menu, and the page's row layout and list of targets. The layout builders are called on plain
 * host widgets, and the resulting margins, spacing and item order are read back. Two cases go
 * further and look at real output: the pixels of the header's rule, and widget positions on a wide
 * page that has been shown.
 */
#include "ui/widgets/ribbon/menu_group.h"
#include "ui/widgets/ribbon/menu_header.h"
#include "ui/widgets/ribbon/ribbon_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

TEST(GroupLayout, LabelAboveARowHoldingTheControlsInOrder)
{
    QWidget host;
    // The buttons have no parent here. Putting them in a layout installed on host makes them its
    // children, so host deletes them.
    auto* a = new QPushButton(QStringLiteral("a"));
    auto* b = new QPushButton(QStringLiteral("b"));
    const GroupLayout group = build_group_layout(&host, QStringLiteral("Stroke"), {a, b});
    ASSERT_EQ(host.layout(), group.column);
    // Item 0 of the column is the label and item 1 the row. The cast gives null for any other kind
    // of widget, hence the assertion before the label is used.
    auto* label = qobject_cast<QLabel*>(group.column->itemAt(0)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), QStringLiteral("CanvasGroupLabel"));
    EXPECT_EQ(label->text(), QStringLiteral("Stroke"));
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(group.column->contentsMargins(), QMargins(8, 0, 8, 0));
    EXPECT_EQ(group.column->spacing(), 2);
    ASSERT_EQ(group.column->itemAt(1)->layout(), group.row);
    ASSERT_EQ(group.row->count(), 2);
    EXPECT_EQ(group.row->itemAt(0)->widget(), a);
    EXPECT_EQ(group.row->itemAt(1)->widget(), b);
    EXPECT_EQ(a->parentWidget(), &host);
}

TEST(GroupLayout, NoControlsStillShowsTheLabelAboveAnEmptyRow)
{
    QWidget host;
    const GroupLayout group = build_group_layout(&host, QStringLiteral("Empty"), {});
    // The empty row still takes its place in the column, so the count is the label plus the row.
    EXPECT_EQ(group.column->count(), 2);
    EXPECT_EQ(group.row->count(), 0);
}

TEST(MenuHeader, ButtonWithoutIconStillEmitsAndTakesNoFocus)
{
    QMenu menu;
    const HeaderAction made = header_action(&menu, QStringLiteral("Screenshot"));
    ASSERT_NE(made.action, nullptr);
    ASSERT_EQ(made.action->defaultWidget(), made.header);
    EXPECT_EQ(made.action->parent(), &menu) << "the action (and through it the header) belongs to the menu";
    EXPECT_EQ(made.header->height(), MenuHeader::ROW_HEIGHT);
    EXPECT_EQ(made.header->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(made.header->action_button()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(made.header->action_button()->icon().isNull());
    // No icon was passed, and the button must still work: the header passes its click on as
    // actionTriggered.
    QSignalSpy fired(made.header, &MenuHeader::actionTriggered);
    made.header->action_button()->click();
    EXPECT_EQ(fired.count(), 1);
}

TEST(MenuHeader, PaintsAFadingRuleStrongestInTheMiddle)
{
    MenuHeader header(QStringLiteral("T"));
    // At a width of 200, x = 100 is the middle and x = 0 an end. The rule is sampled in the lowest
    // pixel row.
    header.resize(200, MenuHeader::ROW_HEIGHT);
    const QImage image = header.grab().toImage();
    const int y = image.height() - 1;
    const QColor edge = image.pixelColor(0, y);
    const QColor middle = image.pixelColor(100, y);
    const QColor accent{QLatin1String(MenuHeader::ACCENT)};
    // Adds up the differences in red, green and blue, so 0 is the accent itself. Between (10, 20,
    // 30) and (13, 18, 30) it gives 3 + 2 + 0 = 5. The middle has to come out nearer to the accent
    // than the end does.
    auto distance = [&](const QColor& c) {
        return std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green()) +
            std::abs(c.blue() - accent.blue());
    };
    EXPECT_LT(distance(middle), distance(edge)) << "the rule fades out towards both ends";
}

TEST(RibbonPage, WithoutProviderAppliesToNothingAndAsksTheProviderEachTime)
{
    RibbonPage bare;
    EXPECT_TRUE(bare.apply_targets().isEmpty());
    int asked = 0;
    // The page must not keep an earlier answer, because the selection can change between edits.
    // The counter goes up with each call, so two calls have to give 2.
    RibbonPage page([&asked]() {
        ++asked;
        return QList<CanvasObjectItem*>{};
    });
    page.apply_targets();
    page.apply_targets();
    EXPECT_EQ(asked, 2);
}

TEST(RibbonPage, RowIsTopAlignedAndLabeledControlUsesTheTightLabelSpacing)
{
    QWidget page;
    QHBoxLayout* row = RibbonPage::build_row_layout(&page);
    EXPECT_EQ(row->contentsMargins(), RibbonPage::PAGE_MARGINS);
    EXPECT_EQ(row->spacing(), RibbonPage::GROUP_SPACING);
    EXPECT_EQ(row->alignment(), Qt::AlignTop);
    QWidget control;
    QVBoxLayout* column = RibbonPage::build_labeled_control(&control, QStringLiteral("Style"), {new QPushButton});
    EXPECT_EQ(column->spacing(), RibbonPage::GROUP_V_SPACING);
    EXPECT_EQ(column->contentsMargins(), QMargins(8, 0, 8, 0));
}

TEST(RibbonPage, PinnedBarWithALineEditStaysLeftPackedOnAWidePage)
{
    QWidget page;
    QHBoxLayout* row = RibbonPage::build_row_layout(&page);
    auto* bar = new QWidget;
    auto* inner = new QHBoxLayout(bar);
    inner->addWidget(new QLineEdit);
    // A line edit wants to expand sideways, and a layout passes that on to the widget holding it.
    // The Maximum policy stops this by making the size hint the upper limit.
    RibbonPage::pin_natural_width(bar);
    auto* after = new QPushButton(QStringLiteral("after"));
    row->addWidget(bar);
    row->addWidget(after);
    row->addStretch(1);
    page.resize(2000, 60);
    page.show();
    // Positions are settled once the page is shown and its events are processed, so the geometry
    // is read only after this.
    QApplication::processEvents();
    EXPECT_EQ(bar->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(bar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The page is 2000 wide, so a right edge below 700 shows that neither widget took a share of
    // the spare room.
    EXPECT_LT(after->geometry().right(), 700) << "the trailing stretch takes the spare width";
}
