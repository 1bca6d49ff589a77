// A case of many slides through the real main window: its timeline makes
// tiles only for the strip in sight, the rest as the strip scrolls; a tile
// picked far along switches to its slide and is drawn as the slide shown; a
// slide dragged to the front is stored there and every number follows.
#include "user_driver.h"

#include "app/app_main_window.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"

#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardItemModel>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

using namespace user;

namespace {

constexpr int WRITTEN = 150;

// The first slide and `WRITTEN` more behind it, in its deck, written
// straight into the closed case file; the one at `named` has a title of its own.
bool write_slides(const QString& project, const QString& deck, const QString& first, int named, const QString& title)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok &&
        sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order, title) VALUES (?, ?, ?, ?)",
                           -1, &st, nullptr) == SQLITE_OK;
    const QByteArray d = deck.toUtf8();
    for (int i = 0; ok && i <= WRITTEN; ++i) {
        const QByteArray id =
            (i == 0 ? first : QStringLiteral("slide_many%1").arg(i, 5, 10, QLatin1Char('0'))).toUtf8();
        const QByteArray t = (i == named ? title : QString()).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, d.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i);
        sqlite3_bind_text(st, 4, t.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

TimelineRow* shown_row(QWidget* window)
{
    for (TimelineRow* row : window->findChildren<TimelineRow*>())
        if (row->isVisible() && row->view->isVisible())
            return row;
    return nullptr;
}

// Every item in sight has its tile, shown, with its item's title.
bool tiles_in_sight(TimelineRow* row)
{
    for (int i = 0; i < row->count(); ++i) {
        if (!row->view->visualRect(row->model->index(i, 0)).intersects(row->view->viewport()->rect()))
            continue;
        PresentationSlideWidget* tile = row->tile_at(i);
        if (!tile || !tile->isVisible() || tile->title_label->text() != row->shown_title(i))
            return false;
    }
    return true;
}

// The colour the title's words are drawn in: its brightest pixel on the
// dark bar.
QColor title_colour(PresentationSlideWidget* tile)
{
    const QImage image = tile->title_label->label->grab().toImage();
    QRgb brightest = qRgb(0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > qGray(brightest))
                brightest = image.pixel(x, y);
    return QColor(brightest);
}

QStringList stored_order(const CaseFile& file)
{
    QStringList ids;
    for (const QVariantMap& r : file.rows(QStringLiteral("SELECT slide_id FROM slides ORDER BY slide_order")))
        ids.append(r.value(QStringLiteral("slide_id")).toString());
    return ids;
}

} // namespace

TEST(TilesJourney, AManySlideCaseMakesTilesAsTheStripScrollsAndKeepsItsNumbersThroughADrag)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Larkspur v. Oyelaran");
    ASSERT_TRUE(create_case(w, name));
    const QString project = s.project();
    const QString first = current_slide();
    ASSERT_FALSE(first.isEmpty());
    CaseFile file(project);
    const std::vector<QVariantMap> decks = file.rows(QStringLiteral("SELECT deck_id FROM decks"));
    ASSERT_EQ(decks.size(), 1u);
    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Marrowfield Depot")));
    ASSERT_TRUE(write_slides(project, decks.front().value(QStringLiteral("deck_id")).toString(), first, 120,
                             QStringLiteral("Closing chart")));
    ASSERT_TRUE(go_to_start_screen(w));
    // Recent Cases lists it by its file's name, which drops the dot.
    ASSERT_TRUE(wait_for([&] { return double_click_list_row(w, QString(name).remove(QLatin1Char('.'))); }, 30000));
    ASSERT_TRUE(wait_for([&] { return s.project() == project && w->is_canvas_surface_visible(); }, 30000));
    ASSERT_TRUE(wait_for([&] { return current_slide() == first; }, 30000)) << current_slide().toStdString();

    // Opened: every slide numbered, tiles only around the strip in sight.
    TimelineRow* row = nullptr;
    ASSERT_TRUE(wait_for([&] { return (row = shown_row(w)) && row->count() == WRITTEN + 1 && tiles_in_sight(row); }));
    EXPECT_EQ(row->shown_title(0), QStringLiteral("Slide 1"));
    EXPECT_EQ(row->shown_title(120), QStringLiteral("Closing chart"));
    EXPECT_EQ(row->shown_title(WRITTEN), QStringLiteral("Slide %1").arg(WRITTEN + 1));
    const int across = row->view->viewport()->width() / row->view->gridSize().width() + 2;
    EXPECT_LE(row->tile_count(), across + 2 * TimelineRow::TILE_MARGIN);
    EXPECT_EQ(row->tile_at(WRITTEN), nullptr);

    // Scrolled to the end, the last tiles are there; one picked far along
    // switches to its slide and its title takes the colour of the slide shown.
    QScrollBar* bar = row->view->horizontalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(wait_for([&] { return row->tile_at(WRITTEN) && tiles_in_sight(row); }));
    const QString last_id = row->view->slide_id_at(WRITTEN);
    ASSERT_TRUE(click_row(w, QStringLiteral("Slide %1").arg(WRITTEN + 1)));
    ASSERT_TRUE(wait_for([&] { return current_slide() == last_id; }));
    PresentationSlideWidget* picked = row->tile_at(WRITTEN);
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->is_selected());
    EXPECT_EQ(title_colour(picked), QColor(Qt::white));
    ASSERT_NE(row->tile_at(WRITTEN - 1), nullptr);
    EXPECT_FALSE(row->tile_at(WRITTEN - 1)->is_selected());
    EXPECT_NE(title_colour(row->tile_at(WRITTEN - 1)), QColor(Qt::white));

    // The named slide, by its name: the strip goes back to it.
    const QString named_id = row->view->slide_id_at(120);
    ASSERT_TRUE(click_row(w, QStringLiteral("Closing chart")));
    ASSERT_TRUE(wait_for([&] { return current_slide() == named_id && row->tile_at(120) && tiles_in_sight(row); }));
    EXPECT_EQ(row->tile_at(120)->title, QStringLiteral("Closing chart"));

    // The last slide dragged onto the left half of the first tile: stored
    // first, numbered 1, and the old first is now 2.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(wait_for([&] { return tiles_in_sight(row); }));
    ASSERT_TRUE(click_row(w, QStringLiteral("Slide %1").arg(WRITTEN + 1)));
    ASSERT_TRUE(wait_for([&] { return current_slide() == last_id; }));
    const std::unique_ptr<QMimeData> mime(row->model->mimeData(row->view->selectionModel()->selectedIndexes()));
    bar->setValue(0);
    ASSERT_TRUE(wait_for([&] { return tiles_in_sight(row); }));
    const QRect onto = row->view->visualRect(row->model->index(0, 0));
    ASSERT_TRUE(row->view->process_drop(mime.get(), QPoint(onto.left() + 5, onto.center().y()), row->view));
    ASSERT_TRUE(wait_for([&] {
        const QStringList order = stored_order(file);
        return !order.isEmpty() && order.first() == last_id && row->shown_title(1) == QStringLiteral("Slide 2");
    }));
    EXPECT_EQ(row->view->slide_id_at(0), last_id);
    EXPECT_EQ(row->view->slide_id_at(1), first);
    EXPECT_EQ(row->shown_title(0), QStringLiteral("Slide 1"));
    EXPECT_EQ(row->shown_title(121), QStringLiteral("Closing chart"));
    EXPECT_EQ(row->shown_title(WRITTEN), QStringLiteral("Slide %1").arg(WRITTEN + 1));
    ASSERT_TRUE(wait_for([&] { return tiles_in_sight(row); }));
    EXPECT_EQ(row->tile_at(0)->title, QStringLiteral("Slide 1"));
    EXPECT_TRUE(row->tile_at(0)->is_selected()) << "the moved slide stays the one picked";
    EXPECT_EQ(current_slide(), last_id);
    EXPECT_EQ(row->tile_at(1)->title, QStringLiteral("Slide 2"));
    EXPECT_EQ(stored_order(file).size(), WRITTEN + 1);
}
