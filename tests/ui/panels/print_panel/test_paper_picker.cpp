/*
 * Checks PaperPicker from three sides: the watermark text it gives for a size, what a refill does
 * to the current entry, and what its item delegate paints. Each test fills a fresh picker through
 * set_papers first, since both the texts and the painted rows depend on the sizes offered. The
 * drawing test needs no visible window, because it calls the delegate directly on an image and
 * counts pixels.
 */
#include "ui/panels/print_panel/paper_picker.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Foolscap is absent, which the last check of the first test relies on.
const QStringList ALL_PAPERS = {"Letter", "Legal", "Tabloid", "Executive", "Statement", "A0", "A1",
                                "A2",     "A3",    "A4",      "A5",        "A6",        "B4", "B5"};

// Both strings are decoded with fromUtf8, as the middle dot is not ASCII. An empty ghost means the
// size is offered but carries no watermark.
struct Ghost
{
    const char* paper;
    const char* ghost;
};

} // namespace

TEST(PaperPicker, EntriesNameTheCourtsThatFileOnThem)
{
    PaperPicker picker;
    picker.set_papers(ALL_PAPERS);
    const Ghost cases[] = {
        {"Letter", "United States \u00B7 Canada \u00B7 Mexico +3"},
        {"A4", "United Kingdom \u00B7 Ireland \u00B7 Australia +14"},
        // Only the booklet entry of one court files on Statement, and court
        // entries are left out.
        {"Statement", ""},
        {"Legal", ""},
        {"B5", ""},
    };
    for (const Ghost& c : cases)
        EXPECT_EQ(picker.ghost_for(QString::fromUtf8(c.paper)), QString::fromUtf8(c.ghost)) << c.paper;
    // QString compares null and empty as equal, so this accepts either.
    EXPECT_EQ(picker.ghost_for(QStringLiteral("Foolscap")), QString()) << "a size not offered has no watermark";
}

TEST(PaperPicker, RefillingKeepsTheCurrentSizeWithoutAnnouncingIt)
{
    PaperPicker picker;
    picker.set_papers(ALL_PAPERS);
    picker.setCurrentText(QStringLiteral("A4"));
    // The spy starts after A4 is chosen, so it counts only what the two refills emit.
    QSignalSpy changed(&picker, &QComboBox::currentTextChanged);
    picker.set_papers({"Letter", "A4"});
    EXPECT_EQ(picker.currentText(), QStringLiteral("A4"));
    EXPECT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.ghost_for(QStringLiteral("A4")),
              QStringLiteral("United Kingdom \u00B7 Ireland \u00B7 Australia +14"));

    // A list without the current size shows its first entry, still silently.
    picker.set_papers({"Legal", "Letter"});
    EXPECT_EQ(picker.currentText(), QStringLiteral("Legal"));
    EXPECT_EQ(changed.count(), 0);
}

TEST(PaperPicker, TheWatermarkIsDrawnFaintlyAtTheRightEndOfItsEntry)
{
    PaperPicker picker;
    picker.set_papers(ALL_PAPERS);
    // Paints one entry as the popup would and returns how many grey pixels lie in columns 180 to
    // 351 of the 360.
    auto ghost_pixels = [&](const QString& paper) {
        QImage image(360, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        option.font = picker.font();
        option.fontMetrics = picker.fontMetrics();
        option.palette.setColor(QPalette::Text, Qt::black);
        picker.view()->itemDelegate()->paint(&painter, option, picker.model()->index(picker.findText(paper), 0));
        // The painter must let go of the image before its pixels are read.
        painter.end();
        // Grey ink in the right half, where only the watermark may be.
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width() - 8; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Neighbouring channels may differ by at most 7, so strongly coloured fringes of
                // smoothed text are not counted.
                if (c != Qt::white && std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8)
                    ++grey;
            }
        // Nothing in the inset of 8 pixels at the right edge.
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() - 8; x < image.width(); ++x)
                EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << paper.toStdString() << " at " << x;
        return grey;
    };
    EXPECT_GT(ghost_pixels(QStringLiteral("Letter")), 20);
    // Zero here also shows that the entry's own name stays out of the right half.
    EXPECT_EQ(ghost_pixels(QStringLiteral("Legal")), 0);
}
