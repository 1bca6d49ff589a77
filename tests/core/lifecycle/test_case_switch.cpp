#include "case_fixture.h"

#include "core/image_tools/selectable_rect_item.h"
#include "core/canvas/node_update_hub.h"
#include "core/storage/sqlite_connection.h"

#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString parent_id(CanvasObjectItem* item)
{
    auto* parent = dynamic_cast<CanvasObjectItem*>(item->parentItem());
    return parent ? parent->object_id() : QString();
}

const QStringList kSlides{"slide_one", "slide_two", "slide_three"};

std::vector<CaseRuntime::Object> three_slides(const QString& prefix)
{
    return {
        {prefix + "_frame", "slide_one", "", 40, 30, 2},  {prefix + "_label", "slide_one", prefix + "_frame", 5, 6, 1},
        {prefix + "_note", "slide_one", "", 300, 120, 3}, {prefix + "_two", "slide_two", "", 1, 2, 0},
        {prefix + "_three", "slide_three", "", 3, 4, 0},
    };
}

// The three slides of `three_slides` plus `count` plain rectangles
// shape_0... on the first slide, 10 px apart, above the other objects.
QString case_with_shapes(CaseRuntime& rt, const QString& name, const QString& prefix, int count)
{
    rt.hydrator.register_type(kinds::ObjectKind::Rectangle, [](const HydrationRow& r) {
        CanvasItemOptions o;
        o.registry = r.registry;
        o.element_name = QStringLiteral("Rectangle");
        o.object_id = r.object_id;
        return new SelectableRectItem(QRectF(0, 0, 30, 20), o, r.parent);
    });
    const QString project = rt.make_case(name, three_slides(prefix), kSlides);
    rt.db->open_project(project);
    for (int i = 0; i < count; ++i)
        rt.db->objects().update_object(QStringLiteral("shape_%1").arg(i),
                                       {{"object_type", "Rectangle"},
                                        {"slide_id", "slide_one"},
                                        {"rel_x", 10.0 * i},
                                        {"rel_y", 5.0},
                                        {"z_index", 10 + i},
                                        {"metadata_json", "{}"}});
    rt.db->close_project();
    return project;
}

} // namespace

TEST(CaseSwitch, ReopenedCaseRebuildsTheFirstSlideAsStored)
{
    CaseRuntime rt;
    const QString project = rt.make_case("Alpha", three_slides("a"), kSlides);

    for (int round = 0; round < 2; ++round) { // open, close, open again
        ASSERT_TRUE(rt.switch_to(project)) << round;
        EXPECT_TRUE(rt.loader.restore_error().isEmpty()) << rt.loader.restore_error().toStdString();

        auto live = rt.live_objects();
        ASSERT_EQ(live.size(), 3u) << "only the first slide is hydrated";
        const struct
        {
            const char* id;
            QPointF pos;
            double z;
            const char* parent;
        } expected[] = {
            {"a_frame", {40, 30}, 2, ""},
            {"a_label", {5, 6}, 1, "a_frame"},
            {"a_note", {300, 120}, 3, ""},
        };
        for (const auto& e : expected) {
            ASSERT_TRUE(live.count(e.id)) << e.id;
            CanvasObjectItem* item = live.at(e.id);
            EXPECT_EQ(item->pos(), e.pos) << e.id;
            EXPECT_EQ(item->zValue(), e.z) << e.id;
            EXPECT_EQ(parent_id(item), QString::fromLatin1(e.parent)) << e.id;
        }
        EXPECT_EQ(rt.db->objects().get_object("a_label")->value("parent_id").toString(), "a_frame");
        ASSERT_EQ(rt.presentation->slides().size(), 3);
        EXPECT_EQ(rt.presentation->current_slide_id(), "slide_one");
        EXPECT_EQ(rt.document.active_slide(), SlideId("slide_one"));
        EXPECT_EQ(rt.timeline->get_active_slide_id(), "slide_one");
        EXPECT_TRUE(rt.registry_ids().contains("a_frame"));
        EXPECT_FALSE(rt.registry_ids().contains("a_two"));
    }
}

TEST(CaseSwitch, FiftySwitchesShowOnlyEachCasesOwnObjects)
{
    CaseRuntime rt;
    const QString alpha = rt.make_case("Alpha", three_slides("a"), kSlides);
    const QString beta = rt.make_case("Beta", three_slides("b"), kSlides);
    QPointer<QGraphicsScene> first_live;

    for (int i = 0; i < 50; ++i) {
        const bool even = i % 2 == 0;
        const QString project = even ? alpha : beta;
        const QString own = even ? "a_" : "b_";
        ASSERT_TRUE(rt.switch_to(project)) << i;
        // The neighbours are prepared too, as the slide preloader would.
        rt.preloader.on_slide_changed(rt.document.active_slide_record());
        while (rt.preloader.has_pending())
            rt.preloader.hydrate_next();

        const auto live = rt.live_objects();
        ASSERT_EQ(live.size(), 3u) << i;
        for (const auto& [id, item] : live)
            EXPECT_TRUE(id.startsWith(own)) << i << " " << id.toStdString();
        QGraphicsScene* two = rt.presentation->get_scene("slide_two");
        ASSERT_NE(two, nullptr);
        const auto second = CaseRuntime::objects_of(two);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second.begin()->first, own + "two");
        EXPECT_TRUE(rt.registry_ids().contains(own + "frame"));

        const auto marker = session_state::read_session(rt.state.path());
        ASSERT_TRUE(marker && marker->project_path) << i;
        EXPECT_EQ(QFileInfo(*marker->project_path).absoluteFilePath(), QFileInfo(project).absoluteFilePath());
    }
    // After the last teardown no registry still reaches an item.
    rt.unloader.run();
    EXPECT_TRUE(rt.live_objects().empty());
    EXPECT_TRUE(rt.matrix->get_all_controllers().isEmpty());
    EXPECT_TRUE(rt.matrix->parked_slide_ids().isEmpty());
    EXPECT_EQ(rt.document.active_slide(), SlideId("slide_one")) << "the closed case's last slide stays active";
    EXPECT_FALSE(session_state::read_session(rt.state.path()).has_value());
}

TEST(CaseSwitch, AClosedCasesLastSlideStaysActiveUntilTheNextCaseSetsItsOwn)
{
    CaseRuntime rt;
    const QString alpha = rt.make_case("Alpha", three_slides("a"), kSlides);
    const QString beta = rt.make_case("Beta", three_slides("b"), kSlides);
    ASSERT_TRUE(rt.switch_to(alpha));
    const SlidePtr last = rt.document.active_slide_record();
    ASSERT_NE(last, nullptr);

    QList<SlideId> told;
    const QMetaObject::Connection watch = QObject::connect(&rt.document, &CaseDocument::active_slide_changed,
                                                           [&](const SlideId& slide) { told.append(slide); });
    rt.unloader.run();
    EXPECT_TRUE(told.isEmpty()) << "closing announces no slide";
    EXPECT_EQ(rt.document.active_slide_record(), last) << "the closed case's slide, not nothing";
    EXPECT_EQ(rt.document.active_slide(), SlideId("slide_one"));

    ASSERT_TRUE(rt.switch_to(beta));
    QObject::disconnect(watch);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_FALSE(told.contains(SlideId())) << "no moment without a slide across the switch";
    EXPECT_NE(rt.document.active_slide_record(), last) << "the next case's own first slide";
    EXPECT_EQ(rt.presentation->get_slide("slide_one"), rt.document.active_slide_record());
}

TEST(CaseSwitch, OlderAndEmptyAndDamagedCases)
{
    CaseRuntime rt;

    // Objects stored before slides had rows: one slide row per slide id, in
    // the order the objects were first stored.
    const QString legacy = rt.make_case(
        "Legacy",
        {{"x1", "slide_late", "", 0, 0, 0}, {"x2", "slide_early", "", 0, 0, 0}, {"x3", "slide_late", "", 0, 0, 0}}, {});
    ASSERT_TRUE(rt.switch_to(legacy));
    const QVariantList rows = rt.db->slides().get_ordered_slides();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toMap().value("slide_id").toString(), "slide_late");
    EXPECT_EQ(rows.at(1).toMap().value("slide_order").toInt(), 1);
    EXPECT_EQ(rt.presentation->slides().size(), 2);

    // A case with neither slides nor decks: one blank slide, stored with its
    // deck.
    const QString blank = rt.make_case("Blank", {}, {});
    ASSERT_TRUE(rt.switch_to(blank));
    EXPECT_TRUE(rt.loader.restore_error().isEmpty());
    EXPECT_EQ(rt.presentation->slides().size(), 1);
    const QVariantList blank_rows = rt.db->slides().get_ordered_slides();
    ASSERT_EQ(blank_rows.size(), 1);
    EXPECT_EQ(blank_rows.first().toMap().value("slide_id").toString(), rt.presentation->slides().first()->id);
    const QVariantList decks = rt.db->slides().get_ordered_decks();
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(decks.first().toMap().value("title").toString(), "Deck 1");

    // A slide whose stored state is not JSON: still open, error described,
    // the slides before it present.
    const QString damaged = rt.make_case("Damaged", three_slides("d"), kSlides);
    rt.db->open_project(damaged);
    SlideRecord bad;
    bad.slide_order = 1;
    bad.page_number = 1;
    bad.state_json = "{not json";
    rt.db->slides().save_slide("slide_two", bad);
    rt.db->close_project();
    ASSERT_TRUE(rt.switch_to(damaged));
    EXPECT_TRUE(rt.loader.restore_error().startsWith("SlideRowError: ")) << rt.loader.restore_error().toStdString();
    EXPECT_EQ(rt.presentation->slides().size(), 1);
    EXPECT_EQ(rt.presentation->slides().first()->id, "slide_one");

    // Another program's database named like a case: refused with its reason.
    const QString foreign = QDir(rt.cases.path()).filePath("places.qhproj");
    {
        SqliteConnection other;
        other.open(foreign, SqliteConnection::Mode::ReadWriteCreate);
        other.exec("CREATE TABLE moz_places (id INTEGER PRIMARY KEY)");
    }
    EXPECT_FALSE(rt.switch_to(foreign));
    EXPECT_EQ(rt.loader.open_error(), QStringLiteral("not_a_case"));

    // A missing file: nothing opens and no marker is left behind.
    EXPECT_FALSE(rt.switch_to(QDir(rt.cases.path()).filePath("missing.qhproj")));
    EXPECT_EQ(rt.loader.open_error(), QStringLiteral("not_found"));
    EXPECT_TRUE(rt.live_objects().empty());
    EXPECT_TRUE(rt.presentation->slides().isEmpty());
    EXPECT_FALSE(session_state::read_session(rt.state.path()).has_value());
}

// Plain shapes of a closed case leave every scene and registry at once and
// are deleted over later turns; reopening the same case meanwhile (the same
// ids) is untouched by those deletions.
TEST(CaseSwitch, ShapesOfAClosedCaseAreDeletedLaterWithoutTouchingTheNextCase)
{
    CaseRuntime rt;
    const QString project = case_with_shapes(rt, "Shapes", "s", 40);

    ASSERT_TRUE(rt.switch_to(project));
    std::vector<QPointer<CanvasObjectItem>> first;
    for (const auto& [id, item] : rt.live_objects())
        if (id.startsWith("shape_"))
            first.emplace_back(item);
    ASSERT_EQ(first.size(), 40u);

    ASSERT_TRUE(rt.switch_to(project)); // the same ids again
    EXPECT_GT(ProjectUnloader::pending_deletions(), 0) << "deleted later, not in the close";
    // Waiting off the canvas, out of reach of the registry's broadcasts (the
    // new shape of the same id is the one listener).
    for (const auto& old : first)
        EXPECT_TRUE(old.isNull() || old->scene() != rt.canvas->scene());
    EXPECT_EQ(rt.matrix->node_hub().listener_count("shape_7"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(ProjectUnloader::pending_deletions(), 0, 5000);
    for (const auto& old : first)
        EXPECT_TRUE(old.isNull());

    const auto live = rt.live_objects();
    EXPECT_EQ(live.size(), 43u);
    ASSERT_TRUE(live.count("shape_7"));
    EXPECT_EQ(live.at("shape_7")->pos(), QPointF(70, 5));
    EXPECT_TRUE(rt.registry_ids().contains("shape_7"));
    EXPECT_EQ(rt.db->objects().get_object("shape_7")->value("rel_x").toDouble(), 70.0);
    rt.unloader.finish_deletions();
}

// Closing a case takes its scene off the canvas at once: the canvas shows
// its blank start-up scene, objects holding more than themselves (here the
// test boxes, one a parent) are deleted in the close, and the plain shapes
// wait in the retired scene, unreachable, until later turns delete them.
TEST(CaseSwitch, AClosedCaseLeavesTheCanvasAtOnceAndItsShapesLater)
{
    CaseRuntime rt;
    const QString project = case_with_shapes(rt, "Retired", "r", 30);
    ASSERT_TRUE(rt.switch_to(project));

    const QPointer<QGraphicsScene> shown = rt.canvas->scene();
    std::vector<QPointer<CanvasObjectItem>> shapes, boxes;
    for (const auto& [id, item] : rt.live_objects())
        (id.startsWith("shape_") ? shapes : boxes).emplace_back(item);
    ASSERT_EQ(shapes.size(), 30u);
    ASSERT_EQ(boxes.size(), 3u);

    rt.unloader.run();
    EXPECT_EQ(rt.canvas->scene(), rt.canvas->startup_scene());
    EXPECT_EQ(context().main_scene.data(), rt.canvas->startup_scene());
    EXPECT_TRUE(rt.live_objects().empty());
    for (const auto& box : boxes)
        EXPECT_TRUE(box.isNull()) << "deleted in the close";
    EXPECT_EQ(ProjectUnloader::pending_deletions(), 30);
    for (const auto& shape : shapes) {
        ASSERT_FALSE(shape.isNull());
        EXPECT_EQ(shape->scene(), shown.data());
        EXPECT_EQ(rt.matrix->node_hub().listener_count(shape->object_id()), 0);
    }

    QTRY_COMPARE_WITH_TIMEOUT(ProjectUnloader::pending_deletions(), 0, 5000);
    for (const auto& shape : shapes)
        EXPECT_TRUE(shape.isNull());
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(CaseRuntime::objects_of(shown).empty());

    // Opened again it is whole, on a scene of its own.
    ASSERT_TRUE(rt.switch_to(project));
    EXPECT_NE(rt.canvas->scene(), rt.canvas->startup_scene());
    EXPECT_EQ(rt.live_objects().size(), 33u);
}
