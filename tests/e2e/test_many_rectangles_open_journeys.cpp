// A case of many rectangles the user drew: reopened, each one is back as
// drawn (outline, fill, size), answers clicks and the Delete key, and the
// open wrote nothing to the file. A case of rectangles of many styles opens
// with each painted as stored (outline, fill, place, stacking), and a move
// made after the open is stored and comes back. Rebuilt rectangles are
// caught by a rubber band, moved together and the move undone as drawn ones.

#include "case_rows.h"
#include "user_driver.h"
#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/selection/selection_manager.h"
#include "core/stage/global_stage_canvas.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <array>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace user;

namespace {

// `count` copies of a stored row, each under its own id and place, written
// in one transaction while the case is closed.
bool copy_row(const QString& project, const QVariantMap& row, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO canvas_objects (object_id, object_type, slide_id, parent_id, rel_x, rel_y,"
                       " rel_w, rel_h, z_index, metadata_json) VALUES (?, 'Rectangle', ?, '', ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    const QByteArray slide = row.value("slide_id").toString().toUtf8();
    const QByteArray meta = row.value("metadata_json").toString().toUtf8();
    bool ok = st != nullptr;
    for (int i = 0; ok && i < count; ++i) {
        const QByteArray id = QStringLiteral("copy_%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, slide.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, 10.0 + (i % 30) * 55);
        sqlite3_bind_double(st, 4, 10.0 + (i / 30 % 18) * 45);
        sqlite3_bind_double(st, 5, row.value("rel_w").toDouble());
        sqlite3_bind_double(st, 6, row.value("rel_h").toDouble());
        sqlite3_bind_int(st, 7, 1 + i);
        sqlite3_bind_text(st, 8, meta.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ok;
}

// What the stored objects say, to show the open wrote none of them.
QString fingerprint(const CaseFile& file)
{
    const auto rows = file.rows(QStringLiteral(
        "SELECT count(*) AS n, total(rel_x) AS x, total(rel_y) AS y, total(rel_w) AS w, total(rel_h) AS h,"
        " total(z_index) AS z, group_concat(DISTINCT metadata_json) AS m FROM canvas_objects"));
    if (rows.empty())
        return {};
    QStringList parts;
    for (auto it = rows.front().begin(); it != rows.front().end(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value().toString();
    return parts.join(QLatin1Char(' '));
}

// The styles a case's rectangles are stored with, in turn: drawn ones of
// several colours and widths, a see-through fill, dashed outlines, and one
// stored without colours (a black outline round a white fill).
struct Style
{
    const char* pen; // stored text, or none stored
    const char* brush;
    double width;
    int pen_style; // -1: none stored
};
constexpr std::array<Style, 6> STYLES{{
    {"#ff000000", "#ffffffff", 2, -1},
    {"#ffcc0000", "#ff00aa00", 4, -1},
    {"#ff0000ff", "#ffffee00", 1, 2},
    {nullptr, nullptr, 0, -1},
    {"#ff123456", "#00000000", 3, -1},
    {"#ff7f007f", "#ff20a0e0", 3, 3},
}};
constexpr int STYLED = 3000;
constexpr int PER_ROW = 60;

// Rows of 60 that overlap: each box covers half of the next one and the
// top of the one below, so the stacking order shows on screen.
QPointF overlapping(int i) { return {20.0 + (i % PER_ROW) * 30, 20.0 + (i / PER_ROW) * 20}; }

QByteArray styled_rectangle(int i)
{
    const Style& style = STYLES[size_t(i % int(STYLES.size()))];
    const QPointF at = overlapping(i);
    QJsonArray points;
    for (const QPointF& p : {QPointF(0, 0), QPointF(60, 0), QPointF(60, 40), QPointF(0, 40)}) {
        const QJsonArray xy{p.x(), p.y()};
        points.append(QJsonObject{
            {"anchor", xy}, {"handle_in", xy}, {"handle_out", xy}, {"is_move_to", false}, {"is_smooth", false}});
    }
    QJsonObject meta{
        {"geometry",
         QJsonObject{{"element_name", "Rectangle"}, {"is_closed", true}, {"points", points}, {"subtype", "rect"}}},
        {"identity", QJsonObject{{"display_no", i + 1}, {"element_name", "Rectangle"}, {"page_num", -1}}},
        {"interaction", QJsonObject{{"is_locked", false}, {"is_visible", true}}},
        {"transform",
         QJsonObject{{"height", 40},
                     {"rect_x", 0},
                     {"rect_y", 0},
                     {"rotation", 0},
                     {"scene_x", at.x()},
                     {"scene_y", at.y()},
                     {"width", 60},
                     {"x", at.x()},
                     {"y", at.y()}}},
    };
    if (style.pen) {
        QJsonObject visuals{
            {"brush_color", style.brush}, {"opacity", 1}, {"pen_color", style.pen}, {"pen_width", style.width}};
        if (style.pen_style >= 0)
            visuals.insert("pen_style", style.pen_style);
        meta.insert("visuals", visuals);
    }
    return QJsonDocument(meta).toJson(QJsonDocument::Compact);
}

QString styled_id(int i) { return QStringLiteral("styled_") + QString::number(i); }

// What the i-th box shows: its stored colours and width, or the defaults
// of a row that stores none.
QColor pen_of(int i)
{
    const Style& s = STYLES[size_t(i % int(STYLES.size()))];
    return s.pen ? QColor(QLatin1String(s.pen)) : QColor(Qt::black);
}
QColor fill_of(int i)
{
    const Style& s = STYLES[size_t(i % int(STYLES.size()))];
    return s.brush ? QColor(QLatin1String(s.brush)) : QColor(Qt::white);
}

// Every styled box as stored: place, size, stacking, outline and fill; the
// first one that differs, or empty.
QString first_unlike_stored(GlobalStageCanvas* view, int moved = -1, QPointF moved_to = {})
{
    for (int i = 0; i < STYLED; ++i) {
        auto* box = qobject_cast<SelectablePathItem*>(find_object(view, styled_id(i)));
        if (!box)
            return styled_id(i) + QStringLiteral(" missing");
        const Style& style = STYLES[size_t(i % int(STYLES.size()))];
        const QPointF at = i == moved ? moved_to : overlapping(i);
        QStringList unlike;
        if ((box->pos() - at).manhattanLength() > 0.01)
            unlike << QStringLiteral("place");
        if (box->bounding_rect().size() != QSizeF(60, 40))
            unlike << QStringLiteral("size");
        if (box->zValue() != i)
            unlike << QStringLiteral("z");
        if (box->pen().color() != pen_of(i))
            unlike << QStringLiteral("pen ") + box->pen().color().name(QColor::HexArgb);
        if (style.pen && box->pen().widthF() != style.width)
            unlike << QStringLiteral("width %1").arg(box->pen().widthF());
        if (style.pen_style >= 0 && box->pen().style() != Qt::PenStyle(style.pen_style))
            unlike << QStringLiteral("dashes");
        if (box->brush().color() != fill_of(i))
            unlike << QStringLiteral("fill ") + box->brush().color().name(QColor::HexArgb);
        if (!box->isVisible())
            unlike << QStringLiteral("hidden");
        if (!unlike.isEmpty())
            return styled_id(i) + QLatin1Char(' ') + unlike.join(QStringLiteral(", "));
    }
    return {};
}

// The colour at a point of the page, as the window paints it.
QColor painted_at(GlobalStageCanvas* view, const QImage& shot, QPointF scene_point)
{
    const QPoint p = view->mapFromScene(scene_point);
    return QRect(QPoint(0, 0), shot.size()).contains(p) ? QColor(shot.pixel(p)) : QColor();
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
        std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST(Open2Journey, ManyDrawnRectanglesReopenAsDrawnAnswerClicksAndDeleteAndTheOpenWritesNothing)
{
    constexpr int COUNT = 1500;
    const QString name = QStringLiteral("Okafor v. Brightwater Mills");
    StartedCase started(name);
    ASSERT_TRUE(started.opened());
    auto& [s, w, project, file, view] = started;

    // One rectangle drawn as a user draws it.
    ASSERT_TRUE(pick_from_menu(w, QStringLiteral("Shape"), QStringLiteral("Rectangle")));
    const QPoint at = view->viewport()->rect().center() - QPoint(60, 40);
    drag_on_view(view, at, at + QPoint(120, 80));
    ASSERT_TRUE(wait_for([&] { return file.objects(QStringLiteral("object_type = 'Rectangle'")).size() == 1; }));
    ASSERT_TRUE(wait_for([] { return mode() == QLatin1String("select"); }));
    const QString drawn_id =
        file.objects(QStringLiteral("object_type = 'Rectangle'")).front().value("object_id").toString();
    auto* drawn = qobject_cast<SelectablePathItem*>(find_object(view, drawn_id));
    ASSERT_NE(drawn, nullptr);
    const QColor outline = drawn->pen().color();
    const QColor fill = drawn->brush().color();
    const QSizeF size = drawn->bounding_rect().size();
    ASSERT_TRUE(size.width() > 10 && size.height() > 10);
    // Its row once the drawing has settled.
    ASSERT_TRUE(wait_for([&] { return !section_of(*file.object(drawn_id), "geometry").isEmpty(); }));
    const QVariantMap row = *file.object(drawn_id);

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(create_case(w, QStringLiteral("Fenwick Tidal Holdings")));
    ASSERT_TRUE(wait_for([&] { return s.project() != project; }));
    ASSERT_TRUE(copy_row(project, row, COUNT));
    const QString stored = fingerprint(file);
    ASSERT_FALSE(stored.isEmpty());

    ASSERT_TRUE(go_to_start_screen(w));
    ASSERT_TRUE(double_click_list_row(w, QFileInfo(project).completeBaseName())) << "the case is in Recent Cases";
    ASSERT_TRUE(wait_for(
        [&] {
            return s.project() == project && !s.window->hydrator().is_pending() &&
                canvas_objects(s.view()).size() >= size_t(COUNT + 1);
        },
        60000));
    view = s.view();
    int as_drawn = 0;
    for (CanvasObjectItem* item : canvas_objects(view)) {
        auto* rect = qobject_cast<SelectablePathItem*>(item);
        if (rect && rect->pen().color() == outline && rect->brush().color() == fill &&
            rect->bounding_rect().size() == size && rect->isVisible())
            ++as_drawn;
    }
    EXPECT_EQ(as_drawn, COUNT + 1) << "every copy has the drawn outline, fill and size";
    QTest::qWait(200);
    EXPECT_EQ(fingerprint(file), stored) << "opening wrote nothing";

    // The topmost copy answers a click and the Delete key; the others stay.
    const QString picked = QStringLiteral("copy_%1").arg(COUNT - 1, 5, 10, QLatin1Char('0'));
    CanvasObjectItem* item = find_object(view, picked);
    ASSERT_NE(item, nullptr);
    view->ensureVisible(item);
    click_at(view->viewport(), view_rect_of(view, item).center());
    SelectionManager* selection = context().selection_manager;
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(wait_for([&] {
        const QList<CanvasObjectItem*> chosen = selection->get_selected_items();
        return chosen.size() == 1 && chosen.front()->object_id() == picked;
    })) << "a click selects the copy under it";
    EXPECT_TRUE(item->isSelected() || item->handles_visible()) << "the copy shows it is selected";
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Delete);
    EXPECT_TRUE(wait_for([&] { return !file.object(picked).has_value(); })) << "Delete removes the stored copy";
    EXPECT_TRUE(wait_for([&] { return find_object(view, picked) == nullptr; })) << "and its item";
    EXPECT_NE(find_object(view, QStringLiteral("copy_%1").arg(COUNT - 2, 5, 10, QLatin1Char('0'))), nullptr);
    EXPECT_NE(find_object(view, drawn_id), nullptr);
    EXPECT_EQ(file.count("canvas_objects"), COUNT);
}

TEST(Open2Journey, RectanglesOfManyStylesOpenAsStoredAndAMoveAfterTheOpenComesBack)
{
    Session s;
    ASSERT_TRUE(s.window);
    const QString name = QStringLiteral("Achterberg v. Lowland Freight");
    const auto made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    CaseFile file(project);
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Marsh Holdings"), project, [&] {
        return case_rows::write_rectangles(project, made->first_slide, QStringLiteral("styled_"), STYLED, overlapping,
                                           styled_rectangle);
    }));
    ASSERT_TRUE(wait_for(
        [&] { return !s.window->hydrator().is_pending() && canvas_objects(s.view()).size() >= size_t(STYLED); },
        60000));
    GlobalStageCanvas* view = s.view();
    EXPECT_EQ(first_unlike_stored(view), QString()) << "every box as stored";

    // On screen: the visible corner of a box shows its own fill, and where
    // two boxes overlap the later one is on top.
    const QImage shot = view->viewport()->grab().toImage();
    int checked = 0;
    // Boxes in the middle of the page, clear of anything over the canvas.
    for (const int i : {1500 + 20, 1500 + 21, 1500 + 23, 1560 + 24, 1620 + 30, 1680 + 31}) {
        if (fill_of(i).alpha() < 255 || fill_of(i + 1).alpha() < 255)
            continue;
        const QPointF at = overlapping(i);
        const QColor own = painted_at(view, shot, at + QPointF(15, 10));
        EXPECT_TRUE(near(own, fill_of(i)))
            << styled_id(i).toStdString() << " shows " << own.name().toStdString() << " for its own fill";
        const QColor over = painted_at(view, shot, at + QPointF(45, 10));
        EXPECT_TRUE(near(over, fill_of(i + 1))) << styled_id(i + 1).toStdString() << " lies over "
                                                << styled_id(i).toStdString() << ": " << over.name().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 3);

    // The user drags the topmost box; the move is stored.
    const int moved = STYLED - 1;
    CanvasObjectItem* box = find_object(view, styled_id(moved));
    ASSERT_NE(box, nullptr);
    // Its middle: clear of the handles at its corners and edges.
    const QPointF corner = box->mapToScene(QPointF(30, 20));
    const QPoint from = view->mapFromScene(corner);
    ASSERT_EQ(mode(), QStringLiteral("select"));
    click_at(view->viewport(), from);
    ASSERT_TRUE(wait_for([&] { return context().matrix->get_selection() == QStringList{styled_id(moved)}; }))
        << "a click picks the box under it, not "
        << context().matrix->get_selection().join(QLatin1Char(' ')).toStdString() << " at " << from.x() << ","
        << from.y() << " " << view->items(from).size();
    drag_on_view(view, from, from - QPoint(40, 30));
    EXPECT_GT((box->pos() - overlapping(moved)).manhattanLength(), 10) << "the box follows the pointer";
    EXPECT_EQ(box->bounding_rect().size(), QSizeF(60, 40)) << "moved, not resized";
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(styled_id(moved));
        return row && std::abs(row->value("rel_x").toDouble() - overlapping(moved).x()) > 1;
    })) << "the move is stored";
    const QPointF moved_to = box->pos();
    ASSERT_GT((moved_to - overlapping(moved)).manhattanLength(), 10);
    ASSERT_TRUE(wait_for([&] {
        const auto row = file.object(styled_id(moved));
        return row && std::abs(row->value("rel_x").toDouble() - moved_to.x()) < 0.01 &&
            std::abs(row->value("rel_y").toDouble() - moved_to.y()) < 0.01;
    })) << "where it was let go";

    // Opened again: the moved box where it was let go, every other as stored.
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Marsh Holdings II"), project));
    ASSERT_TRUE(wait_for(
        [&] { return !s.window->hydrator().is_pending() && canvas_objects(s.view()).size() >= size_t(STYLED); },
        60000));
    EXPECT_EQ(first_unlike_stored(s.view(), moved, moved_to), QString()) << "the move and every style come back";
    EXPECT_EQ(file.count("canvas_objects"), STYLED);
}

TEST(Open2Journey, RebuiltRectanglesAreRubberBandedMovedTogetherAndTheMoveUndone)
{
    constexpr int COUNT = 1000;
    Session s;
    ASSERT_TRUE(s.window);
    QWidget* w = s.window.get();
    const QString name = QStringLiteral("Vasquez v. Northgate Storage");
    const auto made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project;
    CaseFile file(project);
    // Each stored as a drawn one is: two side by side with room round them,
    // the others below, 40 a row with gaps between them.
    const auto place = [](int i) {
        if (i < 2)
            return QPointF(200.0 + i * 70, 200.0);
        return QPointF(10.0 + (i - 2) % 40 * 70, 400.0 + (i - 2) / 40 * 50);
    };
    ASSERT_TRUE(reopen(s, name, QStringLiteral("Northgate Holdings"), project, [&] {
        return case_rows::write_rectangles(project, made->first_slide, QStringLiteral("box_"), COUNT, place,
                                           [&](int i) {
                                               const QPointF at = place(i);
                                               return case_rows::drawn_rectangle(at.x(), at.y(), i + 1);
                                           });
    }));
    ASSERT_TRUE(wait_for(
        [&] { return !s.window->hydrator().is_pending() && canvas_objects(s.view()).size() >= size_t(COUNT); }, 60000));
    GlobalStageCanvas* view = s.view();
    const auto stored_at = [&](const QString& id) {
        const auto row = file.object(id);
        return row ? QPointF(row->value("rel_x").toDouble(), row->value("rel_y").toDouble()) : QPointF(-1, -1);
    };
    const auto near_point = [](QPointF a, QPointF b) { return (a - b).manhattanLength() < 0.01; };

    // A band from the empty page above and left of the two to below and
    // right of them catches those two and no other.
    view->ensureVisible(QRectF(140, 140, 260, 140), 0, 0);
    ASSERT_EQ(mode(), QStringLiteral("select"));
    drag_on_view(view, view->mapFromScene(QPointF(150, 150)), view->mapFromScene(QPointF(350, 260)));
    const QStringList pair{QStringLiteral("box_0"), QStringLiteral("box_1")};
    ASSERT_TRUE(wait_for([&] {
        QStringList chosen = context().matrix->get_selection();
        chosen.sort();
        return chosen == pair;
    })) << "the band selects the two boxes: "
        << context().matrix->get_selection().join(' ').toStdString();

    // The second one, dragged by its middle, takes the first along.
    CanvasObjectItem* first = find_object(view, pair[0]);
    CanvasObjectItem* second = find_object(view, pair[1]);
    ASSERT_TRUE(first && second);
    const QPoint grip = view->mapFromScene(second->mapToScene(QPointF(30, 20)));
    drag_on_view(view, grip, grip + QPoint(0, 120));
    ASSERT_TRUE(wait_for([&] {
        return std::abs(stored_at(pair[0]).y() - 200) > 5 && std::abs(stored_at(pair[1]).y() - 200) > 5;
    })) << "both moves are stored";
    const QPointF moved_by = stored_at(pair[1]) - place(1);
    EXPECT_TRUE(wait_for([&] { return near_point(stored_at(pair[0]) - place(0), moved_by); })) << "by the same step";
    EXPECT_TRUE(near_point(first->pos(), place(0) + moved_by));
    EXPECT_EQ(second->bounding_rect().size(), QSizeF(60, 40)) << "moved, not resized";
    EXPECT_TRUE(near_point(stored_at(QStringLiteral("box_2")), place(2))) << "the third box stays";

    // Ctrl+Z puts both back, on screen and in the file.
    view->viewport()->setFocus(Qt::MouseFocusReason);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(wait_for([&] {
        return near_point(stored_at(pair[0]), place(0)) && near_point(stored_at(pair[1]), place(1));
    })) << "undo stores both places again";
    EXPECT_TRUE(near_point(first->pos(), place(0)) && near_point(second->pos(), place(1))) << "and shows them";
    EXPECT_EQ(file.count("canvas_objects"), COUNT);
}
