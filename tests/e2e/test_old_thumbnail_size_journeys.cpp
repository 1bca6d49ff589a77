// A case written before thumbnails were tile-sized stores each slide's
// picture of the whole canvas: opened once through Recent Cases, its tile
// shows the picture and the case keeps it at the tile size from then on.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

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

TEST(Thumb9Journey, AnOldCasesFullCanvasThumbnailIsKeptTileSizedAfterOneOpen)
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
    ASSERT_EQ(file.thumbnail(second).size(), QSize(1920, 1080));
    ASSERT_TRUE(wait_for([&] {
        PresentationSlideWidget* tile = tile_of(w, second);
        return tile && !tile->thumbnail_label->pixmap().isNull();
    }));
    const QImage shown = tile_of(w, second)->thumbnail_label->pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 4, shown.height() / 2), QColor(Qt::blue));

    // Closed at once by making another case: the case file holds the tile-sized picture.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Ulverston Trust")));
    const QImage stored = file.thumbnail(second);
    ASSERT_EQ(stored.size(), QSize(304, 171));
    EXPECT_EQ(stored.pixelColor(stored.width() / 4, stored.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(stored.pixelColor(stored.width() * 3 / 4, stored.height() / 2), QColor(240, 140, 20));

    // Opened again, the tile shows the same picture from the small one.
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, name); }, 30000));
    ASSERT_TRUE(wait_for([&] {
        PresentationSlideWidget* tile = s.project() == project ? tile_of(w, second) : nullptr;
        return tile && !tile->thumbnail_label->pixmap().isNull();
    }));
    const QImage again = tile_of(w, second)->thumbnail_label->pixmap().toImage();
    ASSERT_EQ(again.size(), shown.size());
    EXPECT_EQ(again.pixelColor(again.width() / 4, again.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(again.pixelColor(again.width() * 3 / 4, again.height() / 2), QColor(240, 140, 20));
}
