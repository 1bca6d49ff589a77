// The Slide Elements rows' separator: one faint pixel row along the bottom of
// each cell, the whole width of the cell, and none on the row a drag would
// land on.
#include "ui/panels/slide_elements/selection_tree_delegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Opaque, so the premultiplied and the plain form are the same number, and pixel() gives back what
// fill() stored.
constexpr QRgb PAPER = 0xffffffff;

struct Painted
{
    QImage image;
    QRect cell;
};

Painted paint_cell(SelectionTreeDelegate& delegate, const QModelIndex& index)
{
    // The cell covers x 20 to 259 and y 10 to 41, which leaves paper on all sides where paint
    // outside the cell would show.
    Painted out{QImage(300, 60, QImage::Format_ARGB32_Premultiplied), QRect(20, 10, 240, 32)};
    out.image.fill(PAPER);
    QStyleOptionViewItem option;
    option.rect = out.cell;
    // The same fixed palette as in separator_over_paper, so the two colours can be compared
    // whatever the desktop theme.
    option.palette = QPalette(Qt::black, Qt::white);
    option.state = QStyle::State_Enabled;
    QPainter painter(&out.image);
    delegate.paint(&painter, option, index);
    return out;
}

// The separator blended over white paper.
QRgb separator_over_paper()
{
    // Blending one pixel in the same image format gives the exact value to look for, even if the
    // separator colour is translucent.
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(PAPER);
    QPainter p(&one);
    p.fillRect(0, 0, 1, 1, SelectionTreeDelegate::separator_color(QPalette(Qt::black, Qt::white)));
    p.end();
    return one.pixel(0, 0);
}

} // namespace

TEST(SelectionTreeDelegate, ARowEndsInOneSeparatorPixelRowTheWidthOfItsCell)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem());
    SelectionTreeDelegate delegate;
    const Painted p = paint_cell(delegate, model.index(0, 0));
    const QRgb line = separator_over_paper();
    // A separator that left the paper unchanged would make the comparisons below prove nothing.
    ASSERT_NE(line, PAPER);
    const int bottom = p.cell.bottom();
    for (int x = p.cell.left(); x <= p.cell.right(); ++x) {
        EXPECT_EQ(p.image.pixel(x, bottom), line) << "x " << x;
        EXPECT_EQ(p.image.pixel(x, bottom + 1), PAPER) << "below the cell at x " << x;
        EXPECT_NE(p.image.pixel(x, bottom - 1), line) << "a second row at x " << x;
    }
    EXPECT_EQ(p.image.pixel(p.cell.left() - 1, bottom), PAPER);
    EXPECT_EQ(p.image.pixel(p.cell.right() + 1, bottom), PAPER);
}

TEST(SelectionTreeDelegate, TheRowADragLandsOnHasNoSeparator)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem());
    SelectionTreeDelegate delegate;
    delegate.set_drop_info(model.index(0, 0), SelectionTreeDelegate::DropPosition::On);
    const Painted p = paint_cell(delegate, model.index(0, 0));
    const QRgb line = separator_over_paper();
    // Only the separator's exact colour is ruled out, so the row may still carry a drop mark of
    // another colour.
    for (int x = p.cell.left(); x <= p.cell.right(); ++x)
        EXPECT_NE(p.image.pixel(x, p.cell.bottom()), line) << "x " << x;
}
