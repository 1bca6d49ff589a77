/*
 * Makes a checkbox wrap its caption when it is narrower than its one-line size hint.
 * heightForWidth and paintEvent compare against that same width and both lay the words out in the
 * rectangle from words_rect, so the height asked for suits the lines drawn. minimumSizeHint lets a
 * layout shrink the box far enough for this to happen.
 */
#include "ui/widgets/buttons/wrapping_check_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int TALL = 10000;

} // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    // Shrinks below its one-line width (to its longest word), and grows
    // taller as its words wrap.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrappingCheckBox::words_rect(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The proposed width stands in for the current one, since a layout asks before it resizes.
    option.rect = QRect(0, 0, width, height());
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

QSize WrappingCheckBox::minimumSizeHint() const
{
    // The box and its longest word.
    const QFontMetrics metrics(font());
    int word = 0;
    for (const QString& part : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(part));
    const QSize one_row = QCheckBox::sizeHint();
    // What the indicator, spacing and padding take: a 200 px hint with 170 px of text leaves 30,
    // so a longest word of 60 gives a minimum of 90.
    const int beside = one_row.width() - metrics.horizontalAdvance(text());
    return {std::min(one_row.width(), beside + word), one_row.height()};
}

int WrappingCheckBox::heightForWidth(int width) const
{
    const QSize one_row = QCheckBox::sizeHint();
    if (width >= one_row.width())
        return one_row.height();
    const QRect words = words_rect(width);
    const int lines_height = QFontMetrics(font())
                                 .boundingRect(QRect(0, 0, std::max(1, words.width()), TALL), Qt::TextWordWrap, text())
                                 .height();
    // Keeps the one-line margin around the words: with a 22 px hint and a 15 px font, words 45 px
    // high ask for 45 + 7 = 52.
    return std::max(one_row.height(), lines_height + (one_row.height() - QFontMetrics(font()).height()));
}

void WrappingCheckBox::paintEvent(QPaintEvent* event)
{
    if (width() >= QCheckBox::sizeHint().width()) {
        QCheckBox::paintEvent(event);
        return;
    }
    // The box as the style draws it, then the words wrapped beside it.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString words = option.text;
    // Left in, the caption would be drawn a second time, on one line.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(words_rect(width()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, words);
}

// The whole widget takes clicks, blank space beside the wrapped lines included.
bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }
