// A slide of thousands of objects has its picture drawn over turns once the
// user stops editing. A box moved again while that picture is being drawn
// is, in every picture the case file keeps after that move, where the move
// left it: none holds the half drawn before it.

#include "case_rows.h"
#include "user_driver.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/presentation_service/presentation_service.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/stage/global_stage_canvas.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <utility>

using namespace user;

namespace {

constexpr int CROWD = 4200;

// Drawn boxes stacked deep over the left of the page, clear of where the red
// box goes.
QPointF crowded(int i) { return {10.0 + (i % 60) * 14, 100.0 + (i / 60) * 6}; }

// A drawn box, filled and outlined in red, so a tile shows where it is.
QByteArray red_rectangle(double x, double y)
{
    QJsonObject meta = QJsonDocument::fromJson(case_rows::drawn_rectangle(x, y, CROWD + 1)).object();
    QJsonObject visuals = meta.value("visuals").toObject();
    visuals.insert("brush_color", "#ffdc1e1e");
    visuals.insert("pen_color", "#ffdc1e1e");
    meta.insert("visuals", visuals);
    return QJsonDocument(meta).toJson(QJsonDocument::Compact);
}

bool is_red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 110 && qBlue(c) < 110; }

// Whether anything was written to the case file since it was last asked:
// the watch reads the picture only then (a whole picture read on every
// turn slowed the drawing it watched several times over).
class CaseFileWrites
{
public:
    explicit CaseFileWrites(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~CaseFileWrites() { sqlite3_close(m_db); }
    CaseFileWrites(const CaseFileWrites&) = delete;
    CaseFileWrites& operator=(const CaseFileWrites&) = delete;

    bool since_last_asked()
    {
        sqlite3_stmt* pragma = nullptr;
        qint64 version = -2;
        if (m_db && sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &pragma, nullptr) == SQLITE_OK &&
            sqlite3_step(pragma) == SQLITE_ROW)
            version = sqlite3_column_int64(pragma, 0);
        sqlite3_finalize(pragma);
        // Unreadable: every turn reads the picture.
        return version == -2 || std::exchange(m_version, version) != version;
    }

private:
    sqlite3* m_db = nullptr;
    qint64 m_version = -1;
};

} // namespace

TEST(LargeTileJourney, EveryPictureKeptAfterAMoveMadeWhileItWasDrawnShowsThatMove)
{
    Session s;
    ASSERT_TRUE(s.window);
    const QString name = QStringLiteral("Okafor v. Lindqvist Freight");
    const auto made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    const QString slide = made->first_slide;
    CaseFile file(project);
    const QPointF start(1500, 800);
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Lindqvist Holdings"), project, [&] {
        return case_rows::write_rectangles(project, slide, QStringLiteral("crowd_"), CROWD, crowded,
                                           [](int i) {
                                               const QPointF at = crowded(i);
                                               return case_rows::drawn_rectangle(at.x(), at.y(), i + 1);
                                           }) &&
            case_rows::write_rectangles(
                   project, slide, QStringLiteral("red_"), 1, [&](int) { return start; },
                   [&](int) { return red_rectangle(start.x(), start.y()); });
    }));
    PresentationService* presentation = context().presentation_service;
    ASSERT_TRUE(presentation);
    ASSERT_TRUE(wait_for(
        [&] {
            return !s.window->hydrator().is_pending() && canvas_objects(s.view()).size() > size_t(CROWD) &&
                !presentation->thumbnails().is_drawing_tile();
        },
        60000));
    GlobalStageCanvas* view = s.view();
    CanvasObjectItem* red = find_object(view, QStringLiteral("red_0"));
    ASSERT_TRUE(red);
    const auto middle_on_screen = [&] { return view->mapFromScene(red->sceneBoundingRect().center()); };
    const auto on_screen = [&](QPointF scene_step) {
        return view->mapFromScene(scene_step) - view->mapFromScene(QPointF(0, 0));
    };
    const auto stored_at = [&] {
        const auto row = file.object(QStringLiteral("red_0"));
        return row ? QPointF(row->value("rel_x").toDouble(), row->value("rel_y").toDouble()) : QPointF(-1, -1);
    };

    // To the top of the page, where the picture's first band is drawn.
    drag_on_view(view, middle_on_screen(), middle_on_screen() + on_screen(QPointF(0, -780)));
    ASSERT_TRUE(wait_for([&] { return stored_at().y() < 100; })) << "the first move is stored";
    const QPointF first_place = stored_at();

    // Once a band or more of that move's picture is drawn, down and left.
    int sightings = 0;
    bool moved_while_drawing = false;
    QStringList kept_since; // each picture the case file held after that move
    CaseFileWrites writes(project);
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (moved_while_drawing) {
            if (!writes.since_last_asked())
                return;
            const auto rows = file.rows(
                QStringLiteral("SELECT hex(image_data) AS png FROM slide_thumbnails WHERE slide_id = '%1'").arg(slide));
            const QString png = rows.empty() ? QString() : rows.front().value(QStringLiteral("png")).toString();
            if (!png.isEmpty() && (kept_since.isEmpty() || kept_since.last() != png))
                kept_since << png;
            return;
        }
        if (!presentation->thumbnails().is_drawing_tile() || ++sightings < 2)
            return;
        drag_on_view(view, middle_on_screen(), middle_on_screen() + on_screen(QPointF(-400, 780)));
        moved_while_drawing = true;
        kept_since << QString();
    });
    watch.start();
    ASSERT_TRUE(wait_for([&] { return moved_while_drawing; }, 20000))
        << "a slide this large has its picture drawn over turns";
    ASSERT_TRUE(wait_for([&] { return stored_at().x() < 1300 && stored_at().y() > 500; }))
        << "the second move is stored";
    const QPointF last_place = stored_at();

    const auto on_tile = [](QPointF at) {
        const QPointF c = at + QPointF(30, 20);
        return QPointF(c.x() / 1920, c.y() / 1080);
    };
    const auto picture = [](const QString& hex) { return QImage::fromData(QByteArray::fromHex(hex.toLatin1())); };
    EXPECT_TRUE(wait_for(
        [&] { return kept_since.size() > 1 && is_red(colour_at(picture(kept_since.last()), on_tile(last_place))); },
        30000))
        << "the case file's picture shows the box where the last move left it";
    watch.stop();
    for (qsizetype i = 1; i < kept_since.size(); ++i) {
        const QImage kept = picture(kept_since[i]);
        EXPECT_FALSE(is_red(colour_at(kept, on_tile(first_place)))) << "picture " << i << " shows the box left behind";
        EXPECT_FALSE(is_red(colour_at(kept, on_tile(start)))) << "picture " << i << " shows where it began";
    }
    EXPECT_EQ(file.count("canvas_objects"), CROWD + 1);
}
