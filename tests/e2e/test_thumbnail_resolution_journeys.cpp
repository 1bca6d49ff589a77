// Slide thumbnails are stored at the page's resolution, and the views scale
// them for display: a stored page-sized picture stays as it was stored
// through opens and closes, and the compare pane shows a slide's picture
// scaled down from the page, not enlarged from a small one.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/stages/compare_panes.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace user;

namespace {

// Left half blue, right half orange: a picture scaled whole keeps the edge
// in the middle.
QByteArray canvas_png()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(Qt::blue));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 960; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(240, 140, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool run(sqlite3* db, const char* sql, const QList<QByteArray>& texts, const QByteArray& blob = {})
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    int column = 1;
    for (const QByteArray& text : texts)
        sqlite3_bind_text(st, column++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (!blob.isNull())
        sqlite3_bind_blob(st, column, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

// A second slide in the closed case whose stored thumbnail is a full-canvas picture.
bool write_old_thumbnail(const QString& project, const QString& deck, const QString& slide)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const bool ok = run(db, "INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, 1)",
                        {slide.toUtf8(), deck.toUtf8()}) &&
        run(db, "INSERT OR REPLACE INTO slide_thumbnails (slide_id, image_data) VALUES (?, ?)", {slide.toUtf8()},
            canvas_png());
    sqlite3_close(db);
    return ok;
}

} // namespace

TEST(Thumb9Journey, AStoredPageSizedThumbnailStaysAsStoredThroughOpens)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Marlow v. Quayle");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    const QString second = QStringLiteral("slide_oldcanvas01");
    const CaseFile file(project);

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Tenby Holdings"), project,
                       [&] { return write_old_thumbnail(project, made->deck, second); }));
    const QByteArray written = canvas_png();
    ASSERT_EQ(file.thumbnail(second).size(), QSize(1920, 1080));
    ASSERT_TRUE(wait_for([&] {
        PresentationSlideWidget* tile = tile_of(w, second);
        return tile && !tile->thumbnail_label->pixmap().isNull();
    }));
    const QImage shown = tile_of(w, second)->thumbnail_label->pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 4, shown.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2), QColor(240, 140, 20));

    // Closed at once by making another case: the case file holds the picture as it was stored.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Ulverston Trust")));
    EXPECT_EQ(file.thumbnail(second), QImage::fromData(written, "PNG"))
        << "nothing stores a smaller picture in its place";
}

// Run with QH_CANVAS_COMPARE=1: a slide with a picture on it is captured at
// the page's 1920 by 1080, and its compare pane shows that picture scaled
// down to the pane, its edges sharp.
TEST(Thumb9Journey, TheComparePaneShowsTheSlideFromItsPageSizedPicture)
{
    QTemporaryDir files;
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    ASSERT_TRUE(create_case(w, QStringLiteral("Hawthorn Supply")));
    const CaseFile file(s.project());
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    // Black and white stripes four pixels wide: a picture enlarged from a
    // small one blurs them to grey.
    QImage stripes(800, 400, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString png = files.filePath(QStringLiteral("stripes.png"));
    ASSERT_TRUE(stripes.save(png, "PNG"));
    GlobalStageCanvas* view = s.view();
    ASSERT_TRUE(drop_on_canvas(w, view, {png}));
    ASSERT_TRUE(wait_for(
        [&] {
            const QImage stored = file.thumbnail(first);
            return stored.size() == QSize(1920, 1080) && dark_pixels(stored) > 1000;
        },
        20000))
        << "the slide's picture is stored at the page's size, not " << file.thumbnail(first).width() << "x"
        << file.thumbnail(first).height() << " with " << dark_pixels(file.thumbnail(first)) << " dark pixels";
    const QString second = add_slide(w, file);
    ASSERT_FALSE(second.isEmpty());

    QAbstractButton* add = button(w, QStringLiteral("Add a compare canvas view"));
    ASSERT_NE(add, nullptr) << "the compare button shows with QH_CANVAS_COMPARE=1";
    click(add);
    ASSERT_TRUE(wait_for([&] { return w->parts().canvas_compare_controller->windows().size() == 1; }));
    ComparePane* pane = w->parts().canvas_compare_controller->windows().first();
    ASSERT_EQ(pane->slide_id(), first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    ASSERT_TRUE(wait_for([&] { return !pane->snapshot_label->pixmap().isNull(); }));
    const QImage shown = pane->snapshot_label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = file.thumbnail(first)
                                .scaled(pane->snapshot_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3)
            worst = std::max(worst, std::abs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y))));
    EXPECT_LE(worst, 2) << "the pane shows the page-sized picture scaled down";
    EXPECT_LT(shown.width(), 1920) << "scaled down, not up";
}
