// Paging between slides already built, through the real main window: what
// the switch leaves alone must still be drawn right. The tile picked is drawn
// selected and the one left is not, Slide Elements lists the new slide's
// objects only, the slide's tab follows, and the zoom readout shows the zoom.
#include "case_rows.h"
#include "user_driver.h"

#include "app/app_main_window.h"
#include "core/canvas/canvas_object_item.h"
#include "core/stage/global_stage_canvas.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/slide_elements/canvas_selection_tree_model.h"
#include "ui/stages/canvas_tab_bar.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QTreeView>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

using namespace user;

namespace {

using case_rows::exec;

struct SlideShapes
{
    QString slide;
    QString prefix;
    int count = 0;
};

// Both slides in the first one's deck, in that order, and rectangles on
// both, written into the closed case file.
bool write_case(const QString& project, const QString& deck, const SlideShapes& first, const SlideShapes& second)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    bool ok = exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    ok = ok &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO slides (slide_id, deck_id, slide_order) VALUES (?, ?, ?)", -1,
                           &st, nullptr) == SQLITE_OK;
    const QByteArray deck_id = deck.toUtf8();
    int order = 0;
    for (const SlideShapes* shapes : {&first, &second}) {
        const QByteArray slide = shapes->slide.toUtf8();
        sqlite3_bind_text(st, 1, slide.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, deck_id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, order++);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    for (const SlideShapes* shapes : {&first, &second})
        ok = ok && case_rows::insert_rectangles(db, shapes->slide, shapes->prefix, shapes->count, [](int i) {
                 return QPointF(20.0 + (i % 20) * 80, 20.0 + (i / 20) * 60);
             });
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// The tile as the window shows it (what was last painted into it, not a
// fresh rendering) has the gold selection border.
bool drawn_selected(PresentationSlideWidget* tile)
{
    QWidget* window = tile->window();
    const QPoint at = tile->mapTo(window, QPoint(1, tile->height() / 2));
    const QImage shown = window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage();
    return !shown.isNull() && shown.pixelColor(0, 0) == QColor(0xb8, 0x86, 0x0b);
}

// The object ids Slide Elements lists, at any depth.
QSet<QString> listed_ids(QWidget* window)
{
    QSet<QString> ids;
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("treeView_CanvasStageSelection"));
    if (!tree || !tree->model())
        return ids;
    const QAbstractItemModel* model = tree->model();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex cell = model->index(r, 0, parent);
            const QString id = cell.data(CanvasSelectionTreeModel::ID_ROLE).toString();
            if (!id.isEmpty())
                ids.insert(id);
            walk(cell);
        }
    };
    walk({});
    return ids;
}

QSet<QString> ids_of(const SlideShapes& shapes)
{
    QSet<QString> ids;
    for (int i = 0; i < shapes.count; ++i)
        ids.insert(shapes.prefix + QString::number(i));
    return ids;
}

// Every visible tab bar shows `slide` as its current tab.
bool tab_follows(QWidget* window, const QString& slide)
{
    bool any = false;
    for (CanvasTabBar* bar : window->findChildren<CanvasTabBar*>()) {
        if (!bar->isVisible())
            continue;
        any = true;
        if (bar->current() != slide)
            return false;
    }
    return any;
}

// The zoom readout reads the canvas's zoom and has room for it.
bool readout_matches(QWidget* window, GlobalStageCanvas* view)
{
    // The map editor's level label shares the name (the theme styles both):
    // the canvas's readout is the one on screen.
    QLabel* label = nullptr;
    for (QLabel* each : window->findChildren<QLabel*>(QStringLiteral("ZoomPercentLabel")))
        if (each->isVisible())
            label = each;
    if (!label)
        return false;
    const QString expected = QStringLiteral("%1%").arg(std::lround(view->transform().m11() * 100.0));
    return label->text() == expected && label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
}

} // namespace

TEST(RepaintJourney, PagingByTileDrawsThePickedTileSelectedAndListsThatSlidesObjects)
{
    Session s;
    ASSERT_TRUE(s.window);
    AppMainWindow* w = s.window.get();
    const QString name = QStringLiteral("Whitcombe v. Larch");
    const std::optional<NewCase> made = new_case(s, name);
    ASSERT_TRUE(made);
    const QString project = made->project, first_id = made->first_slide, deck = made->deck;
    const SlideShapes first{first_id, QStringLiteral("alpha_"), 12};
    const SlideShapes second{QStringLiteral("slide_repaintpick02"), QStringLiteral("beta_"), 30};

    ASSERT_TRUE(reopen(s, name, QStringLiteral("Ormsby Trust"), project,
                       [&] { return write_case(project, deck, first, second); }));
    GlobalStageCanvas* view = s.view();
    // The case opens on one of its two slides, listed whole.
    const SlideShapes* shown = nullptr;
    ASSERT_TRUE(wait_for(
        [&] {
            shown = current_slide() == first.slide ? &first : current_slide() == second.slide ? &second : nullptr;
            return shown && listed_ids(w) == ids_of(*shown);
        },
        30000))
        << QStringList(listed_ids(w).values()).join(u',').toStdString();
    const SlideShapes* other = shown == &first ? &second : &first;

    // Each slide visited twice by its tile: the second visits are the cached
    // switches that leave the rest of the window alone.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [to, from] : {std::pair{other, shown}, std::pair{shown, other}}) {
            ASSERT_TRUE(click_tile(w, to->slide)) << to->slide.toStdString();
            ASSERT_TRUE(shown_slide(to->slide));
            PresentationSlideWidget* picked = tile_of(w, to->slide);
            PresentationSlideWidget* left = tile_of(w, from->slide);
            ASSERT_NE(picked, nullptr);
            ASSERT_NE(left, nullptr);
            EXPECT_TRUE(wait_for([&] { return drawn_selected(picked) && !drawn_selected(left); }))
                << "round " << round << " to " << to->slide.toStdString();
            EXPECT_TRUE(picked->is_selected());
            EXPECT_FALSE(left->is_selected());
            EXPECT_TRUE(wait_for([&] { return listed_ids(w) == ids_of(*to); }))
                << "round " << round << " to " << to->slide.toStdString();
            EXPECT_TRUE(wait_for([&] { return tab_follows(w, to->slide); }));
            EXPECT_TRUE(wait_for([&] { return readout_matches(w, view); }));
            EXPECT_EQ(int(canvas_objects(view).size()), to->count);
        }
    }
}
