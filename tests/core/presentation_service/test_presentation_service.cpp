#include "slide_switch_fixture.h"

#include "commit_watch.h"

#include "core/managers/matrix_slide_objects.h"
#include "core/models/metadata_sections.h"
#include "core/presentation/presentation_manager.h"
#include "core/presentation_service/slide_capture.h"
#include "core/presentation_service/thumbnail_generator.h"
#include "core/presentation_service/thumbnail_pipeline.h"
#include "core/stage/piecewise_paint.h"
#include "core/canvas/identity/id_registry.h"
#include "core/storage/object_store.h"
#include "core/storage/project_object_row_store.h"
#include "core/storage/slide_store.h"
#include "core/undo/undo_manager.h"
#include "ui/panels/presentation_timeline/presentation_slide_widget.h"
#include "ui/panels/presentation_timeline/timeline_list_view.h"
#include "ui/panels/presentation_timeline/timeline_row.h"
#include "ui/widgets/inputs/labeled_input_title_rename.h"
#include "wait.h"
#include "test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

class PresentationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { rig = std::make_unique<SlideSwitchRig>(dir.path()); }
    void TearDown() override { rig.reset(); }

    QStringList manager_ids() const
    {
        QStringList ids;
        for (const SlidePtr& s : rig->manager->slides())
            ids.append(s->id);
        return ids;
    }
    QVariantMap stored_row(const QString& slide_id) const
    {
        for (const QVariant& row : rig->db->slides().get_ordered_slides())
            if (row.toMap().value("slide_id").toString() == slide_id)
                return row.toMap();
        return {};
    }
    static bool is_png(const QByteArray& bytes) { return bytes.startsWith("\x89PNG"); }

    // The shown slide with one stored box, left for a new slide: {that slide, the new one}.
    std::pair<QString, QString> leave_slide_with_box()
    {
        const QString left = rig->service->current_slide_id;
        rig->place("box-1", {100, 80});
        rig->service->capture().request_new_slide();
        return {left, rig->service->current_slide_id};
    }

    QTemporaryDir dir;
    std::unique_ptr<SlideSwitchRig> rig;
};

TEST_F(PresentationServiceTest, NewCaseStartsWithOneDeckAndOneBlankSlide)
{
    ASSERT_EQ(rig->manager->slides().size(), 1);
    ASSERT_EQ(rig->timeline->rows.size(), 1);
    const SlidePtr slide = rig->manager->slides().first();
    EXPECT_EQ(rig->service->current_slide_id, slide->id);
    EXPECT_EQ(rig->manager->current_slide_id(), slide->id);
    EXPECT_EQ(rig->timeline->rows.at(0)->slide_ids(), QStringList{slide->id});
    EXPECT_TRUE(rig->service->top_level_objects().isEmpty());
    EXPECT_FALSE(rig->service->is_switching_slide());
    // The deck and the blank slide's row are stored at once, its picture
    // after the quiet period.
    const QVariantList decks = rig->db->slides().get_ordered_decks();
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(decks.first().toMap().value("deck_id").toString(), rig->timeline->rows.at(0)->deck_id);
    EXPECT_EQ(decks.first().toMap().value("title").toString(), "Deck 1");
    const QVariantMap row = stored_row(slide->id);
    EXPECT_EQ(row.value("deck_id").toString(), rig->timeline->rows.at(0)->deck_id);
    EXPECT_EQ(row.value("slide_order").toInt(), 0);
    EXPECT_TRUE(rig->snackbar->history().value(0).endsWith("Success: Opened 'Case' (new)"))
        << rig->snackbar->history().value(0).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return is_png(rig->db->slides().get_slide_thumbnail(slide->id)); }, 5000));
}

TEST_F(PresentationServiceTest, SwitchingBackShowsTheCachedSceneWithItsObjectsAndViewport)
{
    const QString a = rig->service->current_slide_id;
    QGraphicsScene* scene_a = rig->canvas->scene();
    BoxItem* one = rig->place("box-1", {100, 80});
    BoxItem* two = rig->place("box-2", {400, 300});
    rig->canvas->set_zoom(2.0);
    rig->canvas->centerOn(500, 400);
    const CanvasStateNode viewport_a = rig->canvas->get_viewport_state();
    ASSERT_NEAR(viewport_a.center.x(), 500, 1.0);

    rig->service->capture().request_new_slide();
    const QString b = rig->service->current_slide_id;
    ASSERT_NE(b, a);
    EXPECT_NE(rig->canvas->scene(), scene_a);
    EXPECT_TRUE(rig->service->top_level_objects().isEmpty()) << "the new slide starts empty";
    rig->canvas->set_zoom(0.5);

    // The viewport of the slide left is in its record and its stored row.
    const SlidePtr slide_a = rig->manager->get_slide(a);
    EXPECT_DOUBLE_EQ(slide_a->state.zoom, viewport_a.zoom);
    // Its objects as recorded, with the hash a later capture compares with.
    EXPECT_EQ(slide_a->object_ids, QStringList({"box-1", "box-2"}));
    EXPECT_EQ(slide_a->items_geometry.value<quint64>(), PresentationService::items_geometry_hash(slide_a->items));
    EXPECT_NE(slide_a->items_geometry.value<quint64>(), 0u);
    const CanvasStateNode stored_a = CanvasStateNode::from_json_text(stored_row(a).value("state_json").toString());
    EXPECT_DOUBLE_EQ(stored_a.zoom, viewport_a.zoom);

    // Settled when told: scene, objects and viewport in place, while the
    // switch still holds.
    struct Seen
    {
        QString id;
        QGraphicsScene* scene = nullptr;
        bool switching = true;
        int objects = -1;
    };
    QList<Seen> seen;
    QObject listener;
    QObject::connect(&rig->document, &CaseDocument::active_slide_changed, &listener, [&](const SlideId& s) {
        seen.append({s.value(), rig->canvas->scene(), rig->service->is_switching_slide(),
                     int(rig->service->top_level_objects().size())});
    });

    const int hydrations = rig->hydrations;
    rig->service->request_slide_switch(SlideId(a));
    EXPECT_EQ(rig->service->current_slide_id, a);
    EXPECT_EQ(rig->canvas->scene(), scene_a);
    EXPECT_EQ(rig->hydrations, hydrations) << "a visited slide is not rebuilt";
    EXPECT_EQ(one->scene(), scene_a);
    EXPECT_EQ(two->scene(), scene_a);
    EXPECT_EQ((*context().matrix).get_all_controllers().size(), 2);
    const CanvasStateNode shown = rig->canvas->get_viewport_state();
    EXPECT_NEAR(shown.zoom, viewport_a.zoom, 1e-6);
    EXPECT_NEAR(shown.center.x(), viewport_a.center.x(), 1.0);
    EXPECT_NEAR(shown.center.y(), viewport_a.center.y(), 1.0);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).id, a);
    EXPECT_EQ(seen.at(0).scene, scene_a);
    EXPECT_TRUE(seen.at(0).switching);
    EXPECT_EQ(seen.at(0).objects, 2);
    EXPECT_FALSE(rig->service->is_switching_slide());
    EXPECT_TRUE(rig->service->thumbnail_update_timer->isActive());

    // Refused or empty requests: nothing changes, nothing is told.
    seen.clear();
    rig->service->thumbnail_update_timer->stop();
    rig->service->request_slide_switch(SlideId(a)); // already shown
    EXPECT_FALSE(rig->service->thumbnail_update_timer->isActive());
    // A request names a slide by its typed id only: an unknown or empty id
    // is the one refusal left to try.
    for (const QString& bad : {QStringLiteral("no-such-slide"), QString()}) {
        EXPECT_FALSE(rig->service->request_slide_switch(SlideId(bad)));
        EXPECT_EQ(rig->service->current_slide_id, a) << bad.toStdString();
        EXPECT_EQ(rig->canvas->scene(), scene_a);
    }
    EXPECT_TRUE(seen.isEmpty());

    // The other slide, visited before but empty, is rebuilt from the case.
    rig->service->request_slide_switch(SlideId(b));
    EXPECT_EQ(rig->service->current_slide_id, b);
    EXPECT_EQ(rig->hydrations, hydrations + 1);
    EXPECT_NEAR(rig->canvas->get_viewport_state().zoom, 0.5, 1e-6);
}

// Back on a visited slide its items are read from their rows again only when
// a row was written meanwhile (an unchanged slide costs no row reads); a row
// written while the slide was away reaches its item.
TEST_F(PresentationServiceTest, SwitchingBackRereadsItemsOnlyWhenARowWasWritten)
{
    struct Case
    {
        const char* name;
        bool write_row;
        bool expected_visible;
    };
    const Case cases[] = {{"nothing written", false, true}, {"row written while away", true, false}};
    // Rows reach items through the registry's store, as in the window.
    ProjectObjectRowStore rows(rig->db->core());
    context().matrix->ids().set_store(&rows);
    const auto unset = qScopeGuard([] { context().matrix->ids().set_store(nullptr); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = rig->service->current_slide_id;
        const QString id = QStringLiteral("box-%1").arg(c.write_row);
        rig->db->objects().update_object(id, {{"object_type", "Box"}, {"slide_id", a}, {"rel_x", 100.0}});
        auto* box = make_canvas_item<BoxItem>(id);
        rig->canvas->scene()->addItem(box);
        (*context().matrix).register_clone(id, box);
        rig->service->capture().request_new_slide();
        const QString b = rig->service->current_slide_id;
        ASSERT_NE(a, b);
        if (c.write_row) {
            QVariantMap meta;
            metadata_sections::put(meta, MetadataSection::Interaction, QVariantMap{{"is_visible", false}});
            rig->db->objects().update_object(
                box->object_id(),
                {{"metadata_json",
                  QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(meta)).toJson(QJsonDocument::Compact))}});
        }
        rig->service->request_slide_switch(SlideId(a));
        ASSERT_EQ(rig->service->current_slide_id, a);
        EXPECT_EQ(box->scene(), rig->canvas->scene());
        EXPECT_EQ((*context().matrix).restored_rows_unchanged(), !c.write_row);
        EXPECT_EQ(box->isVisible(), c.expected_visible);
    }
}

// Leaving a slide whose row already holds its state writes nothing: another
// connection sees no commit.
TEST_F(PresentationServiceTest, LeavingAnUnchangedSlideWritesNoRow)
{
    const auto [a, b] = leave_slide_with_box();
    rig->service->request_slide_switch(SlideId(a));
    rig->service->request_slide_switch(SlideId(b));
    rig->service->thumbnail_update_timer->stop();

    const CommitWatch watch(rig->case_path);
    ASSERT_TRUE(watch.is_open());
    const qint64 before = watch.version();
    for (int round = 0; round < 3; ++round) {
        rig->service->request_slide_switch(SlideId(a));
        rig->service->request_slide_switch(SlideId(b));
        rig->service->thumbnail_update_timer->stop();
    }
    EXPECT_EQ(watch.version(), before) << "a switch with nothing changed committed a write";
    // A real change is still stored.
    rig->canvas->set_zoom(3.0);
    rig->service->request_slide_switch(SlideId(a));
    EXPECT_NE(watch.version(), before);
    EXPECT_DOUBLE_EQ(CanvasStateNode::from_json_text(stored_row(b).value("state_json").toString()).zoom, 3.0);
}

// The open document follows the slides: a slide saved with a document names
// it, the loader opens the first slide's document again, a switch opens a
// slide's document only when another is open, and a capture followed by
// leaving the unchanged slide writes nothing.
TEST_F(PresentationServiceTest, TheSlidesDocumentIsOpenedAgainOnReopenAndOnSwitch)
{
    // The document side, kept alive by the hooks themselves.
    struct Document
    {
        QString open;
        QStringList loads;
        QList<std::pair<int, bool>> pages;
    };
    const auto doc = std::make_shared<Document>();
    QString& open = doc->open;
    QStringList& loads = doc->loads;
    QList<std::pair<int, bool>>& pages = doc->pages;
    rig->pdf.current_path = [doc] { return doc->open; };
    rig->pdf.load_pdf = [doc](const QString& path) {
        doc->open = path;
        doc->loads.append(path);
    };
    rig->pdf.set_page = [doc](int page, bool force) { doc->pages.append({page, force}); };
    rig->reopen_case();
    const QString exhibit = QDir(dir.path()).filePath("exhibit.pdf");
    open = exhibit; // as after a drop of its page
    const auto [a, b] = leave_slide_with_box();
    EXPECT_EQ(stored_row(a).value("pdf_path").toString(), exhibit);
    EXPECT_EQ(CanvasStateNode::from_json_text(stored_row(a).value("state_json").toString())
                  .metadata.value("pdf_path")
                  .toString(),
              exhibit);

    // Reopened with no document open: the first slide's comes back.
    open.clear();
    loads.clear();
    rig->reopen_case();
    ASSERT_EQ(rig->service->current_slide_id, a);
    EXPECT_EQ(loads, QStringList{exhibit});
    EXPECT_EQ(open, exhibit);

    // The same document on the next slide is not opened again.
    pages.clear();
    rig->service->request_slide_switch(SlideId(b));
    ASSERT_EQ(rig->service->current_slide_id, b);
    EXPECT_EQ(loads, QStringList{exhibit});
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_FALSE(pages.last().second) << "an unchanged document is not forced";

    // A capture of the shown slide, then leaving it unchanged: no write.
    rig->service->request_slide_switch(SlideId(a));
    rig->service->thumbnails().generator()->mark_dirty();
    rig->service->capture().capture_current_slide();
    const CommitWatch watch(rig->case_path);
    ASSERT_TRUE(watch.is_open());
    const qint64 before = watch.version();
    rig->service->request_slide_switch(SlideId(b));
    rig->service->request_slide_switch(SlideId(a));
    rig->service->thumbnail_update_timer->stop();
    EXPECT_EQ(watch.version(), before) << "leaving a captured, unchanged slide wrote its row";
}

// A case saved by an older build: the first slide's row names no document
// but the slide holds a page of one, and reopening the case opens that one.
TEST_F(PresentationServiceTest, ReopeningOpensThePageItemsDocumentWhenTheFirstSlidesRowNamesNone)
{
    const auto loads = std::make_shared<QStringList>();
    rig->pdf.load_pdf = [loads](const QString& path) { loads->append(path); };
    const QString a = rig->service->current_slide_id;
    const QString exhibit = QDir(dir.path()).filePath("exhibit.pdf");
    const QJsonObject identity{{"file_path", exhibit}, {"page_num", 0}};
    rig->db->objects().update_object(
        "page-1",
        {{"object_type", "PDF"},
         {"slide_id", a},
         {"metadata_json",
          QString::fromUtf8(QJsonDocument(QJsonObject{{"identity", identity}}).toJson(QJsonDocument::Compact))}});
    rig->reopen_case(); // no document open: the row is stored without one
    ASSERT_EQ(rig->service->current_slide_id, a);
    ASSERT_FALSE(stored_row(a).isEmpty());
    ASSERT_TRUE(stored_row(a).value("pdf_path").toString().isEmpty());
    EXPECT_EQ(*loads, QStringList{exhibit});
}

// A slide not built yet has its stored pages asked for before the switch
// builds it (the render worker starts while the slide left is captured and
// saved); a parked slide's items asked for theirs when they were built.
TEST_F(PresentationServiceTest, ASwitchAsksForTheStoredPagesOfASlideNotBuiltBeforeBuildingIt)
{
    const QString a = rig->service->current_slide_id;
    rig->service->capture().request_new_slide();
    const QString b = rig->service->current_slide_id;
    rig->reopen_case(); // shows the first slide; the other is built when shown
    ASSERT_EQ(rig->service->current_slide_id, a);
    QList<std::pair<QString, int>> asked; // slide, slides built by then
    rig->request_slide_pages = [&](const QString& slide_id) {
        asked.append({slide_id, rig->hydrations});
        return 0;
    };
    const int before = rig->hydrations;
    rig->service->request_slide_switch(SlideId(b));
    ASSERT_EQ(rig->service->current_slide_id, b);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first, b);
    EXPECT_EQ(asked.first().second, before) << "asked before the slide was built";
    EXPECT_GT(rig->hydrations, before);

    rig->service->request_slide_switch(SlideId(a));
    rig->service->request_slide_switch(SlideId(b));
    ASSERT_EQ(rig->service->current_slide_id, b);
    EXPECT_EQ(asked.size(), 1) << "parked slides are not asked for again";
    rig->service->request_slide_switch(SlideId(b)); // already shown: refused, asks nothing
    EXPECT_EQ(asked.size(), 1);
}

// The switch runs no nested event loop: work posted before it (a preload
// step, for one) runs only after the switch has returned.
TEST_F(PresentationServiceTest, ASwitchRunsNoPostedWork)
{
    const QString a = rig->service->current_slide_id;
    rig->service->capture().request_new_slide();
    QCoreApplication::processEvents();
    bool ran = false;
    bool during_switch = false;
    QTimer::singleShot(0, rig->service.get(), [&] {
        ran = true;
        during_switch = rig->service->is_switching_slide();
    });
    rig->service->request_slide_switch(SlideId(a));
    EXPECT_EQ(rig->service->current_slide_id, a);
    EXPECT_FALSE(ran) << "posted work ran inside the switch";
    WAIT_TRUE(ran);
    EXPECT_FALSE(during_switch);
}

TEST_F(PresentationServiceTest, ASwitchRequestedDuringASwitchIsRefused)
{
    const QString a = rig->service->current_slide_id;
    rig->service->capture().request_new_slide();
    const QString b = rig->service->current_slide_id;
    QString nested_result;
    QObject listener;
    // A listener of the manager's change runs inside the switch.
    QObject::connect(rig->manager.get(), &PresentationManager::slide_changed, &listener, [&](const QString& id) {
        if (id == a) {
            rig->service->request_slide_switch(SlideId(b));
            nested_result = rig->service->current_slide_id;
        }
    });
    rig->service->request_slide_switch(SlideId(a));
    EXPECT_EQ(rig->service->current_slide_id, a);
    EXPECT_EQ(nested_result, a);
    EXPECT_FALSE(rig->service->is_switching_slide());
}

// The active slide is told while the switch still runs: a listener of it
// that asks for another slide is refused, and the slide switched to stays.
TEST_F(PresentationServiceTest, AnActiveSlideListenerCannotStartAnotherSwitch)
{
    const QString a = rig->service->current_slide_id;
    rig->service->capture().request_new_slide();
    const QString b = rig->service->current_slide_id;
    QList<bool> switching_when_told;
    bool asked_for_b = false;
    QObject listener;
    QObject::connect(&rig->document, &CaseDocument::active_slide_changed, &listener, [&](const SlideId& slide) {
        if (slide.value() != a)
            return;
        switching_when_told.append(rig->service->is_switching_slide());
        asked_for_b = rig->service->request_slide_switch(SlideId(b));
    });
    ASSERT_TRUE(rig->service->request_slide_switch(SlideId(a)));
    ASSERT_EQ(switching_when_told, QList<bool>{true}) << "told once, inside the switch";
    EXPECT_FALSE(asked_for_b) << "the listener's switch was carried out";
    EXPECT_EQ(rig->service->current_slide_id, a);
    EXPECT_EQ(rig->manager->current_slide_id(), a);
    EXPECT_FALSE(rig->service->is_switching_slide());
}

// A slide built over several turns is told of as the active slide only once
// the registry holds every one of its objects; one left before it is whole
// is never told of.
TEST_F(PresentationServiceTest, ALargeSlideIsAnnouncedOnlyOnceItsObjectsAreAllBuilt)
{
    const QString a = rig->service->current_slide_id;
    rig->service->capture().request_new_slide();
    const QString b = rig->service->current_slide_id;
    constexpr int objects = 40;
    for (int i = 0; i < objects; ++i)
        rig->place(QStringLiteral("big-%1").arg(i), QPointF(10 + i * 5, 20));
    rig->service->request_slide_switch(SlideId(a));
    rig->reopen_case(); // b is built when it is next shown
    ASSERT_EQ(rig->service->current_slide_id, a);

    // As the window's hydrator builds a large slide: half in the switch, the
    // rest in a later turn, then the slide is reported whole.
    MatrixSlideObjects& matrix = *rig->registry;
    QList<QVariantMap> rest;
    QPointer<QGraphicsScene> building;
    QString building_id;
    const auto build = [&](const QVariantMap& row, QGraphicsScene* scene) {
        auto* item = new BoxItem(row.value("object_id").toString());
        scene->addItem(item);
        item->setPos(row.value("rel_x").toDouble(), row.value("rel_y").toDouble());
        matrix.register_clone(item->object_id(), item);
    };
    const auto finish = [&] {
        if (rest.isEmpty())
            return;
        for (const QVariantMap& row : std::exchange(rest, {}))
            if (building)
                build(row, building);
        rig->service->slide_built(building_id);
    };
    // Half a large slide's objects built at once, the rest when `finish` runs.
    auto build_in_two_halves = [&] {
        matrix.set_hydrator([&](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects*) {
            finish();
            QVariantList rows = rig->db->objects().get_slide_objects(slide_id);
            building = scene;
            building_id = slide_id;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (matrix.hydration_pace() == HydrationPace::Incremental && i >= rows.size() / 2)
                    rest.append(rows[i].toMap());
                else
                    build(rows[i].toMap(), scene);
            }
        });
        matrix.set_hydration_control({finish, [&] { return !rest.isEmpty(); }, [&] { rest.clear(); }});
    };
    build_in_two_halves();
    const auto restore = qScopeGuard([&] { matrix.set_hydration_control({}); });

    QList<qsizetype> held_when_told;
    QObject listener;
    QObject::connect(&rig->document, &CaseDocument::active_slide_changed, &listener, [&](const SlideId& slide) {
        if (slide.value() == b)
            held_when_told.append(matrix.get_all_controllers().size());
    });
    ASSERT_TRUE(rig->service->request_slide_switch(SlideId(b)));
    EXPECT_FALSE(rest.isEmpty()) << "the slide is still being built";
    EXPECT_TRUE(held_when_told.isEmpty()) << "told of with " << held_when_told.value(0) << " objects of " << objects;
    QTimer::singleShot(0, rig->service.get(), finish);
    WAIT_TRUE(rest.isEmpty());
    ASSERT_EQ(held_when_told, QList<qsizetype>{objects}) << "told once, when whole";

    // Left before it is whole: the slide shown instead is told of, b never.
    rig->service->request_slide_switch(SlideId(a));
    rig->reopen_case();
    build_in_two_halves();
    held_when_told.clear();
    ASSERT_TRUE(rig->service->request_slide_switch(SlideId(b)));
    ASSERT_FALSE(rest.isEmpty());
    ASSERT_TRUE(rig->service->request_slide_switch(SlideId(a)));
    finish();
    EXPECT_TRUE(held_when_told.isEmpty()) << "a slide left half built was told of";
}

TEST_F(PresentationServiceTest, ThumbnailIsRenderedAfterTheQuietPeriodAndStoredAsPng)
{
    const QString a = rig->service->current_slide_id;
    const QByteArray blank = rig->db->slides().get_slide_thumbnail(a);
    QSignalSpy timeout(rig->service->thumbnail_update_timer, &QTimer::timeout);

    rig->service->thumbnails().generator()->clear_dirty();
    rig->place("box-1", {200, 100}); // registered: dirty; scene change: debounce
    EXPECT_TRUE(rig->service->thumbnails().generator()->is_dirty());
    QCoreApplication::processEvents();
    ASSERT_TRUE(rig->service->thumbnail_update_timer->isActive());
    EXPECT_EQ(rig->service->thumbnail_update_timer->interval(), 1000);
    ASSERT_TRUE(timeout.wait(5000));
    // Encoded off the window thread: the bytes land a moment later.
    WAIT_TRUE(rig->db->slides().get_slide_thumbnail(a) != blank);

    const QByteArray stored = rig->db->slides().get_slide_thumbnail(a);
    ASSERT_TRUE(is_png(stored));
    EXPECT_NE(stored, blank);
    EXPECT_EQ(rig->manager->get_slide(a)->image_data, stored);
    EXPECT_FALSE(rig->service->thumbnails().generator()->is_dirty());
    const QImage image = QImage::fromData(stored, "PNG");
    // The page at one pixel per scene unit: the views scale it for display.
    EXPECT_EQ(image.size(), QSize(1920, 1080));
    const double f = image.width() / 1920.0;
    EXPECT_EQ(QColor(image.pixel(int(250 * f), int(125 * f))), QColor(Qt::darkBlue)) << "the object is in the picture";
    EXPECT_EQ(QColor(image.pixel(int(1500 * f), int(900 * f))), QColor(Qt::white)) << "the page is white";

    // A zoom alone lets the timer run out without a new picture.
    rig->canvas->set_zoom(1.7);
    if (!rig->service->thumbnail_update_timer->isActive())
        rig->service->thumbnails().trigger_update();
    ASSERT_TRUE(timeout.wait(5000));
    rig->service->thumbnails().flush();
    EXPECT_EQ(rig->db->slides().get_slide_thumbnail(a), stored);

    // Closing stops requests.
    rig->service->set_closing(true);
    rig->service->thumbnails().trigger_update();
    EXPECT_FALSE(rig->service->thumbnail_update_timer->isActive());
}

namespace {

// A slide's stored thumbnail as another connection to the case file reads it.
QImage thumbnail_in_file(const QString& case_path, const QString& slide_id)
{
    sqlite3* db = nullptr;
    QImage out;
    if (sqlite3_open_v2(case_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray id = slide_id.toUtf8();
        if (sqlite3_prepare_v2(db, "SELECT image_data FROM slide_thumbnails WHERE slide_id = ?", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QImage::fromData(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0)), "PNG");
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

bool shows_box_at(const QImage& tile, QPointF canvas_point)
{
    if (tile.isNull())
        return false;
    const double f = tile.width() / 1920.0;
    return QColor(tile.pixel(int(canvas_point.x() * f), int(canvas_point.y() * f))) == QColor(Qt::darkBlue);
}

} // namespace

// A capture's picture is encoded off the window thread; however the slide
// is left straight after, the picture reaches the case file.
TEST_F(PresentationServiceTest, ACapturedPictureStillBeingEncodedReachesTheCaseFile)
{
    enum class Then { SwitchAway, CloseAtOnce, ReopenAtOnce };
    struct Case
    {
        const char* name;
        Then then;
    };
    for (const Case& c : {Case{"switched away", Then::SwitchAway}, Case{"case closed at once", Then::CloseAtOnce},
                          Case{"case reopened at once", Then::ReopenAtOnce}}) {
        SCOPED_TRACE(c.name);
        rig->service->thumbnails().flush();
        rig->service->thumbnail_update_timer->stop();
        const QString shown = rig->service->current_slide_id;
        const QString box = QStringLiteral("box-%1").arg(int(c.then));
        const QPointF at(600 + 100 * int(c.then), 400);
        rig->place(box, at);
        rig->service->thumbnails().mark_canvas_dirty();
        rig->service->capture().capture_current_slide();
        ASSERT_FALSE(shows_box_at(thumbnail_in_file(rig->case_path, shown), at + QPointF(20, 10)));
        switch (c.then) {
        case Then::SwitchAway:
            rig->service->capture().request_new_slide();
            ASSERT_NE(rig->service->current_slide_id, shown);
            WAIT_TRUE(shows_box_at(thumbnail_in_file(rig->case_path, shown), at + QPointF(20, 10)));
            break;
        case Then::CloseAtOnce:
            ASSERT_TRUE(rig->service->flush_before_close());
            EXPECT_TRUE(shows_box_at(thumbnail_in_file(rig->case_path, shown), at + QPointF(20, 10)));
            break;
        case Then::ReopenAtOnce:
            rig->reopen_case();
            EXPECT_TRUE(shows_box_at(thumbnail_in_file(rig->case_path, shown), at + QPointF(20, 10)));
            EXPECT_TRUE(shows_box_at(QImage::fromData(rig->manager->get_slide(shown)->image_data, "PNG"),
                                     at + QPointF(20, 10)));
            break;
        }
    }
}

// A slide too large to draw in one turn: its picture after the quiet period
// is drawn over the turns that follow and is the picture drawn at once; an
// object moved meanwhile is where the picture that follows shows it.
TEST_F(PresentationServiceTest, ALargeSlidesPictureIsDrawnOverTurnsAsItIsDrawnAtOnce)
{
    const QString shown = rig->service->current_slide_id;
    MatrixSlideObjects& matrix = (*context().matrix);
    std::vector<BoxItem*> boxes;
    for (int i = 0; i < PiecewisePaint::WHOLE_PAINT_ITEMS + 50; ++i) {
        const QString id = QStringLiteral("small-%1").arg(i);
        auto* item = new BoxItem(id, QRectF(0, 0, 17.5, 9.25));
        rig->canvas->scene()->addItem(item);
        item->setPos(40.3 + (i % 90) * 20.1, 30.7 + (i / 90) * 21.9);
        matrix.register_clone(id, item);
        boxes.push_back(item);
    }
    const auto drawn_at_once = [&] {
        QList<QGraphicsItem*> live;
        for (CanvasObjectItem* item : matrix.get_all_controllers())
            live.append(item);
        return ThumbnailGenerator::render_tile(rig->canvas->scene(), rig->canvas->canvas_rect(),
                                               rig->canvas->canvas_item(), live);
    };
    const auto stored = [&] {
        return thumbnail_in_file(rig->case_path, shown).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // The scene told of them: the quiet period runs, then the picture is drawn.
    WAIT_TRUE(rig->service->thumbnail_update_timer->isActive());
    QSignalSpy timeout(rig->service->thumbnail_update_timer, &QTimer::timeout);
    ASSERT_TRUE(timeout.wait(5000));
    EXPECT_TRUE(rig->service->thumbnails().is_drawing_tile());
    EXPECT_TRUE(rig->service->thumbnails().generator()->is_dirty()) << "nothing is captured in the timeout's turn";
    WAIT_TRUE(!rig->service->thumbnails().is_drawing_tile());
    EXPECT_FALSE(rig->service->thumbnails().generator()->is_dirty());
    rig->service->thumbnails().flush();
    const QImage first = drawn_at_once();
    WAIT_TRUE(stored() == first);
    EXPECT_FALSE(rig->service->thumbnail_update_timer->isActive()) << "drawing it changed nothing";

    rig->service->thumbnail_update_timer->stop();
    rig->service->thumbnails().mark_canvas_dirty();
    rig->service->thumbnails().on_timeout();
    ASSERT_TRUE(rig->service->thumbnails().is_drawing_tile());
    boxes.front()->setPos(1700, 1000);
    WAIT_TRUE_WITHIN(!rig->service->thumbnails().is_drawing_tile() &&
                         !rig->service->thumbnail_update_timer->isActive() &&
                         !rig->service->thumbnails().generator()->is_dirty(),
                     10000);
    const QImage moved = drawn_at_once();
    ASSERT_NE(moved, first);
    WAIT_TRUE(stored() == moved);
}

TEST_F(PresentationServiceTest, DecksOrderNamesAndThumbnailsSurviveReopening)
{
    // The blank slide's picture comes after the quiet period, as a user's pause gives it.
    const QString first = rig->service->current_slide_id;
    ASSERT_TRUE(QTest::qWaitFor([&] { return is_png(rig->db->slides().get_slide_thumbnail(first)); }, 5000));
    for (int i = 0; i < 5; ++i)
        rig->service->capture().request_new_slide();
    ASSERT_EQ(rig->manager->slides().size(), 6);
    TimelineRow* row = rig->timeline->rows.at(0);
    ASSERT_EQ(row->slide_ids(), manager_ids());
    rig->place("box-on-last", {300, 200});
    const QString last = rig->service->current_slide_id;

    // Drag the first tile right of the third.
    QSignalSpy moved(rig->timeline.get(), &UIPresentationTimeline::slide_moved);
    row->land_on(0);
    QCoreApplication::processEvents();
    std::unique_ptr<QMimeData> mime(row->model->mimeData(row->view->selectionModel()->selectedIndexes()));
    row->view->doItemsLayout();
    const QRect third = row->view->visualRect(row->model->index(2, 0));
    ASSERT_TRUE(row->view->process_drop(mime.get(), QPoint(third.right() - 5, third.center().y()), row->view));
    ASSERT_TRUE(moved.wait(3000));
    QStringList order = row->slide_ids();
    ASSERT_EQ(order.indexOf(rig->manager->slides().at(2)->id), 2);

    // Rename the second tile, delete the fourth.
    // Tiles are made for the strip in sight: the panel shows, as in the window.
    rig->timeline->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig->timeline.get()));
    PresentationSlideWidget* tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tile = row->tile_at(1)) != nullptr; }));
    emit tile->title_label->editingFinished("Opening");
    const QString renamed = order.at(1);
    EXPECT_EQ(rig->manager->get_slide(renamed)->title, "Opening");
    const QString doomed = order.at(3);
    row->land_on(3);
    QCoreApplication::processEvents();
    ASSERT_EQ(rig->timeline->get_active_slide_id(), doomed);
    rig->service->request_delete_slide();
    order.removeAt(3);
    ASSERT_EQ(row->slide_ids(), order);
    ASSERT_EQ(manager_ids(), order);
    EXPECT_FALSE(rig->service->current_slide_id.isEmpty());
    QStringList notices; // newest first, without their time stamps
    for (const QString& entry : rig->snackbar->history())
        notices.append(entry.section(" - ", 1));
    ASSERT_GE(notices.size(), 3);
    EXPECT_EQ(notices.mid(0, 3),
              (QStringList{"\"Slide 4\" Deleted", "\"Slide 1\" moved to 3", "Slide Added: Slide 6"}));

    // The slide now shown has a viewport the exit flush must keep.
    rig->service->request_slide_switch(SlideId(last));
    rig->canvas->set_zoom(1.5);
    const double last_zoom = rig->canvas->get_viewport_state().zoom;
    // The box placed on the last slide is in the picture the case keeps.
    rig->service->capture().settle_thumbnails();
    QHash<QString, QByteArray> thumbnails;
    QHash<QString, QString> decks;
    for (const SlidePtr& s : rig->manager->slides()) {
        thumbnails.insert(s->id, rig->db->slides().get_slide_thumbnail(s->id));
        decks.insert(s->id, s->deck_id);
        EXPECT_TRUE(is_png(thumbnails.value(s->id))) << s->id.toStdString();
    }

    rig->reopen_case();

    ASSERT_EQ(manager_ids(), order);
    ASSERT_EQ(rig->timeline->rows.size(), 1);
    EXPECT_EQ(rig->timeline->rows.at(0)->slide_ids(), order);
    EXPECT_EQ(rig->manager->get_slide(renamed)->title, "Opening");
    EXPECT_EQ(rig->manager->get_slide(doomed), nullptr);
    for (const SlidePtr& s : rig->manager->slides()) {
        EXPECT_EQ(s->image_data, thumbnails.value(s->id)) << s->id.toStdString();
        EXPECT_EQ(s->deck_id, decks.value(s->id));
    }
    EXPECT_EQ(rig->service->current_slide_id, order.first());
    EXPECT_EQ(rig->document.active_slide(), SlideId(order.first()));
    EXPECT_NEAR(rig->manager->get_slide(last)->state.zoom, last_zoom, 1e-6);

    rig->service->request_slide_switch(SlideId(last));
    const QList<CanvasObjectItem*> objects = rig->service->top_level_objects();
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.first()->object_id(), "box-on-last");
    EXPECT_EQ(objects.first()->pos(), QPointF(300, 200));
    EXPECT_NEAR(rig->canvas->get_viewport_state().zoom, last_zoom, 1e-6);
}

TEST_F(PresentationServiceTest, DeletingTheOnlySlideClearsTheCanvas)
{
    BoxItem* item = rig->place("box-1", {10, 10});
    const QString a = rig->service->current_slide_id;
    rig->timeline->select_slide_by_id(a);
    rig->service->request_delete_slide();
    EXPECT_TRUE(rig->manager->slides().isEmpty());
    EXPECT_TRUE(rig->service->current_slide_id.isEmpty());
    EXPECT_EQ(item->scene(), nullptr);
    EXPECT_FALSE((*context().matrix).has_parked_slide(a));
    delete item;
}

TEST(ItemsGeometryHash, FollowsIdsAndPositionsOnly)
{
    BoxItem a("a"), b("b"), a_resized("a", QRectF(0, 0, 500, 500));
    a.setPos(120, 64.5);
    b.setPos(3, 4);
    a_resized.setPos(120, 64.5);
    const auto hash = [](QList<QObject*> items) {
        QList<QPointer<QObject>> list;
        for (QObject* o : items)
            list.append(o);
        return PresentationService::items_geometry_hash(list);
    };
    EXPECT_EQ(hash({&a, &b}), hash({&b, &a})) << "order does not matter";
    EXPECT_EQ(hash({&a, &b}), hash({&a_resized, &b})) << "a resize in place does not count";
    const quint64 before = hash({&a, &b});
    b.setPos(3.04, 4); // below the one decimal
    EXPECT_EQ(hash({&a, &b}), before);
    b.setPos(3.2, 4);
    EXPECT_NE(hash({&a, &b}), before);
    EXPECT_NE(hash({&a}), before);
    auto* gone = make_canvas_item<BoxItem>("gone");
    QList<QPointer<QObject>> with_gone{&a, gone};
    delete gone;
    EXPECT_EQ(PresentationService::items_geometry_hash(with_gone), 0u);
}

} // namespace

namespace {

TEST_F(PresentationServiceTest, ChangesInARowGiveOneCaptureAndNoneWhileAButtonIsHeld)
{
    QSignalSpy timeout(rig->service->thumbnail_update_timer, &QTimer::timeout);
    rig->service->thumbnail_update_timer->stop();
    BoxItem* item = rig->place("box-1", {10, 10});
    QCoreApplication::processEvents();
    QTimer* quiet = rig->service->thumbnail_update_timer;
    const int part = 400;
    for (int step = 1; step <= 2; ++step) {
        // Part of the quiet period runs out, then the next change comes.
        WAIT_TRUE(quiet->isActive() && quiet->remainingTime() <= quiet->interval() - part);
        item->setPos(10 + 50 * step, 10);
        QCoreApplication::processEvents();
        EXPECT_GT(quiet->remainingTime(), quiet->interval() - part) << "step " << step;
    }
    EXPECT_EQ(timeout.count(), 0) << "each change restarted the quiet period";
    ASSERT_TRUE(timeout.wait(5000));
    QTest::qWait(200); // time for a second capture that must not come
    EXPECT_EQ(timeout.count(), 1);

    // A held button keeps changes from starting the timer.
    QWidget* viewport = rig->canvas->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        GTEST_SKIP() << "this platform does not report held buttons";
    item->setPos(300, 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig->service->thumbnail_update_timer->isActive());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(rig->service->thumbnail_update_timer->isActive()) << "only the next change starts it";
    item->setPos(320, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig->service->thumbnail_update_timer->isActive());
}

} // namespace

// Undoing a slide deletion shows the slide again when it was the one on
// screen or when no slide is on screen, whether the service or the timeline
// itself (as its Delete key did) took it away.
TEST_F(PresentationServiceTest, UndoingASlideDeletionShowsTheSlideWhenItWasShownOrNoneIs)
{
    struct Case
    {
        const char* name;
        bool second_slide;
        bool by_timeline;
    };
    const Case cases[] = {
        {"the only slide, by the service", false, false},
        {"the shown one of two, by the service", true, false},
        {"the only slide, by the timeline", false, true},
        {"the shown one of two, by the timeline", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.reset();
        QTemporaryDir fresh;
        rig = std::make_unique<SlideSwitchRig>(fresh.path());
        const QString a = rig->service->current_slide_id;
        ASSERT_FALSE(a.isEmpty());
        if (c.second_slide) {
            rig->service->capture().request_new_slide();
            rig->service->request_slide_switch(SlideId(a));
            ASSERT_EQ(rig->service->current_slide_id, a);
        }
        rig->timeline->select_slide_by_id(a);
        if (c.by_timeline)
            rig->timeline->delete_selected_slide();
        else
            rig->service->request_delete_slide();
        ASSERT_EQ(rig->manager->get_slide(a), nullptr);
        EXPECT_NE(rig->service->current_slide_id, a);

        rig->history.undo();
        ASSERT_NE(rig->manager->get_slide(a), nullptr);
        WAIT_EQ(rig->manager->current_slide_id(), a);
        EXPECT_EQ(rig->service->current_slide_id, a);
    }
    rig.reset();
    rig = std::make_unique<SlideSwitchRig>(dir.path());
}

// The open document follows the pages of the slide shown: a page replaced
// by another document's opens that one, the last page gone closes it, and
// a slide that never showed a page keeps what the switch left open.
TEST_F(PresentationServiceTest, TheOpenDocumentFollowsThePagesOfTheShownSlide)
{
    struct Document
    {
        QString open;
        QStringList loads;
        int closes = 0;
    };
    const auto doc = std::make_shared<Document>();
    rig->pdf.current_path = [doc] { return doc->open; };
    rig->pdf.load_pdf = [doc](const QString& path) {
        doc->open = path;
        doc->loads.append(path);
    };
    rig->pdf.close_pdf = [doc] {
        doc->open.clear();
        ++doc->closes;
    };
    rig->reopen_case();
    const QString first = QDir(dir.path()).filePath("first.pdf");
    const QString second = QDir(dir.path()).filePath("second.pdf");
    QGraphicsScene* scene = rig->canvas->scene();
    const auto settle = [&] {
        rig->service->follow_shown_document();
        QCoreApplication::processEvents();
    };

    auto* page_a = new PageBoxItem("page-a", first);
    scene->addItem(page_a);
    doc->open = first;
    settle();
    EXPECT_TRUE(doc->loads.isEmpty()) << "the open document is on show";

    // Another document's page on top of it: the open one is still shown.
    auto* page_b = new PageBoxItem("page-b", second);
    scene->addItem(page_b);
    settle();
    EXPECT_TRUE(doc->loads.isEmpty());

    // The first page replaced: the document left on show opens.
    scene->removeItem(page_a);
    delete page_a;
    settle();
    EXPECT_EQ(doc->loads, QStringList{second});
    EXPECT_EQ(doc->open, second);

    // The last page gone: nothing is open any more.
    scene->removeItem(page_b);
    settle();
    EXPECT_EQ(doc->closes, 1);
    EXPECT_TRUE(doc->open.isEmpty());

    // Put back (an undo): it opens again.
    scene->addItem(page_b);
    settle();
    EXPECT_EQ(doc->open, second);

    // A new, empty slide keeps the document the switch left open.
    rig->service->capture().request_new_slide();
    settle();
    EXPECT_EQ(doc->closes, 1);
    EXPECT_EQ(doc->open, second);
    delete page_b;
}

TEST_F(PresentationServiceTest, AddSlideIsOneStepThatUndoesBackToTheSlideShownBefore)
{
    const QString first = rig->service->current_slide_id;
    rig->place("box-1", {100, 80});
    UndoManager& undo = rig->history;
    rig->service->capture().add_slide();
    const QString added = rig->service->current_slide_id;
    ASSERT_NE(added, first);
    ASSERT_EQ(undo.stack()->count(), 1);
    EXPECT_EQ(undo.stack()->undoText(), "Add slide");
    ASSERT_FALSE(stored_row(added).isEmpty());

    undo.undo();
    EXPECT_EQ(manager_ids(), QStringList{first});
    EXPECT_TRUE(stored_row(added).isEmpty()) << "the added slide's row goes";
    EXPECT_EQ(rig->timeline->rows.at(0)->slide_ids(), QStringList{first});
    WAIT_TRUE(rig->service->current_slide_id == first && !rig->service->is_switching_slide());
    EXPECT_EQ(rig->service->top_level_objects().size(), 1) << "the slide shown before is back with its box";

    undo.redo();
    EXPECT_EQ(manager_ids(), (QStringList{first, added}));
    EXPECT_FALSE(stored_row(added).isEmpty());
    WAIT_TRUE(rig->service->current_slide_id == added && !rig->service->is_switching_slide());
    EXPECT_TRUE(rig->service->top_level_objects().isEmpty());
}

TEST_F(PresentationServiceTest, AnAddRefusedDuringASwitchRecordsNothing)
{
    rig->service->set_switching_slide(true);
    rig->service->capture().add_slide();
    rig->service->set_switching_slide(false);
    EXPECT_EQ(manager_ids().size(), 1);
    EXPECT_EQ(rig->history.stack()->count(), 0);
}

namespace {

// A picture of the whole canvas, as cases written before thumbnails were
// tile-sized stored it: bands, so a wrong scale or shift shows.
QByteArray full_canvas_png()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x / 320 + y / 270) % 2 ? qRgb(200, 40, 40) : qRgb(30, 60, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The largest and the mean difference of a colour channel between two
// pictures of one size (255 when the sizes differ).
struct ChannelGap
{
    int worst = 255;
    double mean = 255;
};

ChannelGap channel_gap(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return {};
    ChannelGap gap{0, 0};
    qint64 sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r);
            const QRgb q = y.pixel(c, r);
            for (const int d :
                 {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) {
                gap.worst = std::max(gap.worst, d);
                sum += d;
            }
        }
    gap.mean = double(sum) / (3.0 * x.width() * x.height());
    return gap;
}

} // namespace

// A slide's stored page-sized thumbnail is shown on its tile and stays as it
// was stored, byte for byte, through an open and a close: a view scales it,
// nothing stores a smaller one in its place.
TEST_F(PresentationServiceTest, AStoredThumbnailIsShownAndKeptAtThePagesSize)
{
    rig->service->capture().request_new_slide();
    rig->service->capture().request_new_slide();
    const QString stored_slide = rig->manager->slides().at(1)->id;
    ASSERT_NE(stored_slide, rig->service->current_slide_id);
    const QByteArray full = full_canvas_png();
    // The new slides' own pictures stored first, so they do not replace this one.
    rig->service->thumbnails().flush();
    rig->db->slides().save_slide_thumbnail(stored_slide, full);

    rig->reopen_case();
    ASSERT_EQ(rig->manager->get_slide(stored_slide)->image_data, full);
    rig->timeline->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig->timeline.get()));
    PresentationSlideWidget* tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        tile = rig->timeline->rows.at(0)->tile_at(1);
        return tile && !tile->thumbnail_label->pixmap().isNull();
    }));
    const QImage from_full = QImage::fromData(full, "PNG")
                                 .scaled(PresentationSlideWidget::THUMB_SIZE, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
    EXPECT_LE(channel_gap(tile->thumbnail_label->pixmap().toImage(), from_full).mean, 2.0);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    rig->service->flush_before_close();
    EXPECT_EQ(rig->db->slides().get_slide_thumbnail(stored_slide), full);
    EXPECT_EQ(rig->manager->get_slide(stored_slide)->image_data, full);
}

namespace {

constexpr const char* READ_ONLY_CHILD_ENV = "QH_TEST_READ_ONLY_THUMBNAIL_CHILD";

} // namespace

// The child side: the case opened, its old thumbnail shown, as a user who
// may not write the case file.
TEST(PresentationServiceReadOnlyChild, ShowsTheOldThumbnailWithoutStoringIt)
{
    const QStringList args = qEnvironmentVariable(READ_ONLY_CHILD_ENV).split('\n', Qt::SkipEmptyParts);
    if (args.size() < 3)
        GTEST_SKIP() << "runs only as the read-only test's child";
    if (::geteuid() == 0) {
        // Root writes anything; the test's user is nobody.
        ASSERT_EQ(::setgid(65534), 0);
        ASSERT_EQ(::setuid(65534), 0);
    }
    SlideSwitchRig rig(args.at(0), args.at(1));
    ASSERT_TRUE(rig.opened);
    ASSERT_TRUE(rig.db->is_read_only());
    rig.timeline->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.timeline.get()));
    const int position = rig.timeline->rows.at(0)->slide_ids().indexOf(args.at(2));
    ASSERT_GE(position, 0);
    PresentationSlideWidget* tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        tile = rig.timeline->rows.at(0)->tile_at(position);
        return tile && !tile->thumbnail_label->pixmap().isNull();
    }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    rig.service->flush_before_close();
}

// A read-only case shows its full-canvas thumbnails and is left unchanged,
// byte for byte.
TEST_F(PresentationServiceTest, AReadOnlyCaseKeepsItsFullCanvasThumbnail)
{
    rig->service->capture().request_new_slide();
    rig->service->capture().request_new_slide();
    const QString old_format = rig->manager->slides().at(1)->id;
    ASSERT_NE(old_format, rig->service->current_slide_id);
    rig->db->slides().save_slide_thumbnail(old_format, full_canvas_png());
    rig->service->flush_before_close();
    const QString project = rig->case_path;
    rig.reset();

    const QString state = dir.filePath("child_state");
    ASSERT_TRUE(QDir().mkpath(state));
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
        QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), all));
    ASSERT_TRUE(QFile::setPermissions(state, all));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(project).absolutePath(), all));
    ASSERT_TRUE(QFile::setPermissions(project, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = test_files::read_all(project);
    ASSERT_FALSE(before.isEmpty());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(READ_ONLY_CHILD_ENV, state + '\n' + project + '\n' + old_format);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PresentationServiceReadOnlyChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[       OK ] PresentationServiceReadOnlyChild.ShowsTheOldThumbnailWithoutStoringIt"))
        << out.toStdString();
    EXPECT_EQ(test_files::read_all(project), before);
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
}
