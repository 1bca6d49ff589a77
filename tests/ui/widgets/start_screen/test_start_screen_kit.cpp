/*
 * These tests check the small parts the start screen is built from: painted icons, ready-made
 * widgets, path helpers and the guard that counts running work. Icons are drawn onto transparent
 * images, so coverage can be read from alpha. The path helpers are checked on plain strings, and
 * the guard through its count together with the signal it sends when the busy state flips.
 */
#include "ui/widgets/start_screen/case_busy_guard.h"
#include "ui/widgets/start_screen/icon_label.h"
#include "ui/widgets/start_screen/panel_header.h"
#include "ui/widgets/start_screen/path_tools.h"
#include "ui/widgets/start_screen/start_screen_builders.h"
#include "ui/widgets/start_screen/start_screen_icons.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace start_screen;

namespace {

QImage icon_image(const QString& key, int side = 40)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw_icon(p, key, QRectF(0, 0, side, side), Qt::white);
    return image;
}

// Counts pixels with any alpha at all, so faint antialiased edges count as painted. It relies on
// the image having started out transparent.
int painted_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

TEST(StartScreenIcons, EveryKnownKeyDrawsAndUnknownKeysLeaveThePainterAlone)
{
    for (const char* key : {ICON_NEW, ICON_IMPORT, ICON_SYNC, ICON_OPEN, ICON_EXPORT, ICON_PURGE, ICON_CANVAS})
        EXPECT_GT(painted_pixels(icon_image(key)), 20) << key;

    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // An unusual pen and brush, so that any change draw_icon() leaves behind shows up in the
    // comparisons below.
    const QPen pen(Qt::red, 3);
    p.setPen(pen);
    p.setBrush(Qt::green);
    draw_icon(p, "nonsense", QRectF(0, 0, 40, 40), Qt::white);
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    // The first painter must end before another one opens on the same image, as a paint device
    // takes one painter at a time.
    p.end();
    EXPECT_EQ(painted_pixels(image), 0);

    // Known keys restore the painter too.
    QPainter q(&image);
    q.setPen(pen);
    draw_icon(q, ICON_SYNC, QRectF(0, 0, 40, 40), Qt::white);
    EXPECT_EQ(q.pen(), pen);
}

TEST(StartScreenIcons, PenWidthScalesWithAFloor)
{
    // Both values fit a width of 0.07 of the side: 38 gives 2.66, while 20 would give 1.4 and is
    // raised to the floor of 1.8.
    EXPECT_NEAR(icon_pen_width(38), 2.66, 1e-9);
    EXPECT_DOUBLE_EQ(icon_pen_width(20), 1.8);
}

TEST(StartScreenWidgets, HeaderAndBuildersCarryTheirLook)
{
    PanelHeader header("new", "NEW CASE");
    EXPECT_EQ(header.height(), PanelHeader::HEIGHT);
    EXPECT_EQ(header.icon()->size(), QSize(38, 38));
    EXPECT_EQ(header.icon()->key(), "new");
    EXPECT_EQ(header.title_label()->text(), "NEW CASE");
    EXPECT_DOUBLE_EQ(header.title_label()->font().letterSpacing(), 1.5);

    // The widgets are built without a parent, so nothing in Qt deletes them; the unique_ptr does.
    std::unique_ptr<QPushButton> path(path_button("~/Cases"));
    EXPECT_EQ(path->toolTip(), "Click to change the case location");
    EXPECT_EQ(path->cursor().shape(), Qt::PointingHandCursor);
    std::unique_ptr<QPushButton> disclosure(disclosure_btn("More"));
    EXPECT_TRUE(disclosure->isCheckable());
    std::unique_ptr<QSpinBox> spin(styled_spin(1, 20, 6));
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 20);
    EXPECT_EQ(spin->value(), 6);
    std::unique_ptr<QCheckBox> check(setup_check_box("OCR", true));
    EXPECT_TRUE(check->isChecked());
}

TEST(PathTools, DedupeKeepsTheFirstOfEachFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf");
    // None of these files is created, so duplicates have to be found from the path text. The "/./"
    // and "/sub/../" spellings both reduce to a.pdf, and the spelling seen first is the one kept.
    const QStringList paths{a, dir.path() + "/./a.pdf", dir.filePath("b.pdf"), dir.path() + "/sub/../a.pdf",
                            dir.path() + "/A.pdf"};
    const QStringList out = dedupe_paths(paths);
#ifdef Q_OS_WIN
    EXPECT_EQ(out, QStringList({a, dir.filePath("b.pdf")}));
#else
    // Letter case matters here: A.pdf is another file.
    EXPECT_EQ(out, QStringList({a, dir.filePath("b.pdf"), dir.path() + "/A.pdf"}));
#endif
}

TEST(PathTools, ShortenPathUsesTildeThenTheLastTwoParts)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(shorten_path(home + "/A/A.qhproj"), "~/A/A.qhproj");
    // 42 characters once the home folder is "~": too long.
    EXPECT_EQ(shorten_path(home + "/Documents/QuillHarbor/Smith/Smith.qhproj"), ".../Smith/Smith.qhproj");
    // A sibling that merely starts with the home folder's text is not inside it.
    const QString sibling = home + "ice/Cases/A Rather Long Folder Name/C.qhproj";
    EXPECT_FALSE(home_relative(sibling).startsWith('~'));
    // The second argument is the length limit; a path within it comes back whole.
    EXPECT_EQ(shorten_path(sibling, 1000), sibling);
    EXPECT_EQ(shorten_path(sibling), ".../A Rather Long Folder Name/C.qhproj"); // even when still long
}

// Named sources hold at most once each, while a Hold counts for as long as it lives. The count
// here runs 1, 1, 2, 3, back to 2 when the scope closes, then 1 after the export and 0 after the
// import.
TEST(CaseBusyGuard, CountsHoldersSoOneEndNeverReleasesAnother)
{
    CaseBusyGuard guard;
    QSignalSpy changed(&guard, &CaseBusyGuard::busy_changed);
    guard.set_source_busy("import", true);
    guard.set_source_busy("import", true); // repeated flag: one hold
    guard.set_source_busy("export", true);
    {
        CaseBusyGuard::Hold hold(&guard);
        EXPECT_EQ(guard.count(), 3);
    }
    guard.set_source_busy("export", false);
    EXPECT_TRUE(guard.is_busy()); // the import still runs
    guard.set_source_busy("export", false); // already released: ignored
    EXPECT_EQ(guard.count(), 1);
    guard.set_source_busy("import", false);
    EXPECT_FALSE(guard.is_busy());
    // A release with nothing held leaves the count at 0. If it went negative, the next holder
    // would not make the guard busy.
    guard.release();
    EXPECT_EQ(guard.count(), 0);
    // The signal marks only the change between idle and busy, so the steps between 1 and 3 send
    // nothing: one true at the start, one false at the end.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(changed.at(1).at(0).toBool());
}
