#include "core/canvas/canvas_object_container.h"
#include "core/canvas/canvas_object_item.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/runtime/app_context.h"
#include "core/managers/hydrator.h"
#include "core/storage/database_manager.h"
#include "core/storage/object_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Items of the test's own kinds; detached, so only hydration is exercised.
struct Box : CanvasObjectItem
{
    using CanvasObjectItem::CanvasObjectItem;
};

struct Page : CanvasObjectItem
{
    Page(const QString& id, QGraphicsItem* parent, const QString& page_id, int page_num) : CanvasObjectItem(id, parent)
    {
        set_pdf_page_id(page_id);
        set_pdf_page_num(page_num);
    }
    bool is_pdf_page() const override { return true; }
    QRectF norm_reference_rect() const override { return {0, 0, 600, 800}; }
};

QString meta(const QVariantMap& sections)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(sections).toJson(QJsonDocument::Compact));
}

class Hydration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owned_db = std::make_unique<DatabaseManager>(DatabaseManager::GLOBAL_DB_DIR());
        db = owned_db.get();
        hydrator = std::make_unique<Hydrator>(db);
        context().database_manager = db;
        const QString project = db->create_case_project("Hydration", cases.path());
        ASSERT_FALSE(project.isEmpty());
        db->open_project(project);
        Hydrator& h = *hydrator;
        h.register_type(kinds::ObjectKind::Rectangle,
                        [](const HydrationRow& r) { return new Box(r.object_id, r.parent); });
        h.register_type(kinds::ObjectKind::Pdf, [](const HydrationRow& r) {
            const QVariantMap identity = r.metadata.value("identity").toMap();
            return new Page(r.object_id, r.parent, identity.value("pdf_page_id").toString(),
                            identity.value("page_num").toInt());
        });
    }
    void TearDown() override
    {
        hydrator.reset();
        db->close_all();
    }

    void store(const QString& id, const QString& type, const QString& parent, double x, double y,
               const QVariantMap& extra = {}, const QString& metadata = {})
    {
        QVariantMap row{{"object_type", type}, {"slide_id", "slide_a"},    {"parent_id", parent}, {"rel_x", x},
                        {"rel_y", y},          {"metadata_json", metadata}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        ASSERT_TRUE(db->objects().update_object(id, row));
    }

    CanvasObjectItem* find(QGraphicsScene& scene, const QString& id)
    {
        for (QGraphicsItem* item : scene.items())
            if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && c->object_id() == id)
                return c;
        return nullptr;
    }

    QTemporaryDir cases;
    std::unique_ptr<DatabaseManager> owned_db;
    std::unique_ptr<Hydrator> hydrator;
    DatabaseManager* db = nullptr;
};

} // namespace

TEST_F(Hydration, RebuildsPositionsParentsAndSkipsWhatItCannotBuild)
{
    const QString page_meta = meta(
        {{"identity", QVariantMap{{"pdf_page_id", "pdf_page_0000000000a2"}, {"page_num", 1}}}});
    store("page_1", "PDF", "stage_canvas", 10, 20, {{"z_index", 1}}, page_meta);
    store("hl_fraction", "Rectangle", "page_1", 0.25, 0.5);
    store("hl_absolute", "Rectangle", "page_1", 300, 200); // an older absolute position
    store("by_page_id", "Rectangle", "pdf_page_0000000000a2", 0.5, 0.5); // parent named by durable page id
    store("grandchild", "Rectangle", "zz_late_parent", 7, 8); // parent row read later
    store("zz_late_parent", "Rectangle", "page_1", 0.1, 0.1);
    store("unknown", "SVG", "", 0, 0);
    store("foreign", "Hologram", "", 0, 0); // a type no kind names, from a newer build
    store("huge", "Rectangle", "", 0, 0, {{"rel_w", 100001.0}});
    store("corrupt", "Rectangle", "", 3, 4, {}, "{not json");
    // A page inside a binder, read after a child that names it by page id.
    store("binder", "Rectangle", "", 0, 0);
    store("page_2", "PDF", "binder", 0, 0, {{"z_index", 5}},
          meta({{"identity", QVariantMap{{"pdf_page_id", "pdf_page_0000000000b2"}, {"page_num", 2}}}}));
    store("late_by_page_id", "Rectangle", "pdf_page_0000000000b2", 0.5, 0.25, {{"z_index", 1}});
    // The same rule for an older absolute position read before its page.
    store("late_absolute", "Rectangle", "pdf_page_0000000000b2", 120, 200, {{"z_index", 2}});

    QGraphicsScene scene;
    hydrator->hydrate_canvas("slide_a", &scene, nullptr);

    CanvasObjectItem* page = find(scene, "page_1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pos(), QPointF(10, 20));
    EXPECT_EQ(page->zValue(), 1);

    const struct
    {
        const char* id;
        QPointF pos;
        const char* parent;
    } cases[] = {
        {"hl_fraction", {150, 400}, "page_1"}, // fractions of the 600 x 800 page
        {"hl_absolute", {300, 200}, "page_1"}, // 300/600, 200/800 then back to points
        {"by_page_id", {300, 400}, "page_1"},
        {"grandchild", {7, 8}, "zz_late_parent"},
        {"corrupt", {3, 4}, nullptr},
        {"late_by_page_id", {300, 200}, "page_2"},
        {"late_absolute", {120, 200}, "page_2"},
    };
    for (const auto& c : cases) {
        CanvasObjectItem* item = find(scene, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->pos(), c.pos) << c.id;
        auto* parent = dynamic_cast<CanvasObjectItem*>(item->parentItem());
        EXPECT_EQ(parent ? parent->object_id() : QString(), QString::fromLatin1(c.parent)) << c.id;
    }
    EXPECT_EQ(find(scene, "unknown"), nullptr);
    EXPECT_EQ(find(scene, "foreign"), nullptr);
    EXPECT_EQ(find(scene, "huge"), nullptr);
    // Rows that could not be built stay stored.
    EXPECT_TRUE(db->objects().get_object("unknown").has_value());
    EXPECT_EQ(db->objects().get_object("foreign")->value("object_type").toString(), "Hologram");
    EXPECT_TRUE(db->objects().get_object("huge").has_value());
    // A child re-parented through a page id by the orphan pass is re-pointed
    // at the page's object id; one found in the first pass keeps its row.
    EXPECT_EQ(db->objects().get_object("late_by_page_id")->value("parent_id").toString(), QStringLiteral("page_2"));
    EXPECT_EQ(db->objects().get_object("by_page_id")->value("parent_id").toString(),
              QStringLiteral("pdf_page_0000000000a2"));
}

TEST_F(Hydration, EmptySlideKeepsOnlyTheBackgroundAndClearsTheScene)
{
    QGraphicsScene scene;
    auto* leftover = new Box(QStringLiteral("left_over"));
    scene.addItem(leftover);
    hydrator->hydrate_canvas("slide_without_rows", &scene, nullptr);
    EXPECT_TRUE(scene.items().isEmpty());
    EXPECT_EQ(Hydrator::wake_up_slide(nullptr), 0);
}

TEST(HydrationHelpers, MetadataPageNumbersStampsAndReferences)
{
    EXPECT_TRUE(Hydrator::safe_meta(QVariant(), "x").isEmpty());
    EXPECT_TRUE(Hydrator::safe_meta(QString("[1,2]"), "x").isEmpty());
    EXPECT_EQ(Hydrator::safe_meta(QString("{\"a\":{\"b\":1}}"), "x").value("a").toMap().value("b").toInt(), 1);

    const QVariantMap page3{{"identity", QVariantMap{{"page_num", "3"}}}};
    const QVariantMap bad{{"identity", QVariantMap{{"page_num", "x"}}}};
    EXPECT_EQ(Hydrator::page_num_from(page3), 3);
    EXPECT_EQ(Hydrator::page_num_from(bad), -1);
    EXPECT_EQ(Hydrator::page_num_from({}), -1);

    const QVariantMap stamp{{"identity", QVariantMap{{"bates_no", QVariant()}}},
                            {"properties", QVariantMap{{"bates_number", 42}}}};
    EXPECT_EQ(Hydrator::stamp_text(stamp, "bates_no", "bates_number"), QStringLiteral("42"));
    EXPECT_EQ(Hydrator::stamp_text({}, "bates_no", "bates_number"), QString());

    EXPECT_EQ(resolve_document_ref(QString()), QString());
    EXPECT_EQ(resolve_document_ref("/abs/file.pdf"), QStringLiteral("/abs/file.pdf"));
}

// Rows that name each other as parents once hung the open; each loop is
// broken at one row, which stays on the stage, and the rest still nest.
TEST_F(Hydration, ParentCyclesAreBrokenOntoTheStage)
{
    const struct
    {
        const char* id;
        const char* parent;
    } rows[] = {
        {"self", "self"},   {"pair_a", "pair_b"}, {"pair_b", "pair_a"}, {"tri_a", "tri_b"},
        {"tri_b", "tri_c"}, {"tri_c", "tri_a"},   {"leaf", "tri_b"},
    };
    for (const auto& r : rows)
        store(r.id, "Rectangle", r.parent, 1, 2);

    QGraphicsScene scene;
    hydrator->hydrate_canvas("slide_a", &scene, nullptr);

    const struct
    {
        QStringList loop;
    } loops[] = {{{"self"}}, {{"pair_a", "pair_b"}}, {{"tri_a", "tri_b", "tri_c"}}};
    for (const auto& l : loops) {
        int on_stage = 0;
        for (const QString& id : l.loop) {
            CanvasObjectItem* item = find(scene, id);
            ASSERT_NE(item, nullptr) << id.toStdString();
            EXPECT_EQ(item->scene(), &scene);
            int depth = 0;
            for (QGraphicsItem* p = item->parentItem(); p && depth <= 10; p = p->parentItem())
                ++depth;
            EXPECT_LT(depth, l.loop.size()) << id.toStdString() << " is inside a loop";
            on_stage += item->parentItem() ? 0 : 1;
        }
        EXPECT_EQ(on_stage, 1) << l.loop.join(',').toStdString();
    }
    CanvasObjectItem* leaf = find(scene, "leaf");
    ASSERT_NE(leaf, nullptr);
    auto* leaf_parent = dynamic_cast<CanvasObjectItem*>(leaf->parentItem());
    ASSERT_NE(leaf_parent, nullptr);
    EXPECT_EQ(leaf_parent->object_id(), QStringLiteral("tri_b"));
}

namespace {

// A large slide opened through the registry: built in steps of the event loop.
class SteppedHydration : public Hydration
{
protected:
    void SetUp() override
    {
        Hydration::SetUp();
        Hydrator& h = *hydrator;
        h.set_incremental_min_rows(10);
        h.set_step_budget_ms(0); // the smallest step: the clock is read every 16 rows
        h.set_finished_hook([this](const QString& slide_id, QGraphicsScene*) { finished << slide_id; });
        matrix.set_hydrator([this](const QString& slide_id, QGraphicsScene* scene, MatrixSlideObjects* m) {
            hydrator->hydrate_canvas(slide_id, scene, m);
        });
        matrix.set_hydration_control({[this] { hydrator->finish_pending(); }, [this] { return hydrator->is_pending(); },
                                      [this] { hydrator->drop_pending(); }});
        // The first row names a parent stored last, so it is built steps later.
        store("child", "Rectangle", "box_99", 5, 6, {{"z_index", 0}});
        for (int i = 1; i < 100; ++i)
            store(QStringLiteral("box_%1").arg(i, 2, 10, QLatin1Char('0')), "Rectangle", "", i, i, {{"z_index", i}});
    }
    void TearDown() override
    {
        if (hydrator) {
            hydrator->drop_pending();
            hydrator->set_finished_hook({});
        }
        matrix.nuclear_purge();
        matrix.set_hydration_control({});
        matrix.set_hydrator({});
        Hydration::TearDown();
    }
    int built(QGraphicsScene& scene)
    {
        int n = 0;
        for (QGraphicsItem* item : scene.items())
            n += dynamic_cast<CanvasObjectItem*>(item) ? 1 : 0;
        return n;
    }

    MatrixSlideObjects matrix;
    QStringList finished;
};

} // namespace

TEST_F(SteppedHydration, ALargeSlideIsBuiltOverTurnsOfTheEventLoopAndEndsWhole)
{
    QGraphicsScene scene;
    matrix.hydrate_canvas("slide_a", &scene, HydrationPace::Incremental);
    ASSERT_TRUE(hydrator->is_pending());
    EXPECT_LT(built(scene), 100);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(matrix.is_hydrating()) << "edits between steps are stored";

    ASSERT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 5000));
    EXPECT_EQ(built(scene), 100);
    EXPECT_EQ(finished, QStringList{"slide_a"});
    CanvasObjectItem* child = find(scene, "child");
    ASSERT_NE(child, nullptr);
    auto* parent = dynamic_cast<CanvasObjectItem*>(child->parentItem());
    ASSERT_NE(parent, nullptr) << "a parent built in a later step still adopts its child";
    EXPECT_EQ(parent->object_id(), QStringLiteral("box_99"));
}

// The window owns its hydrator: one that goes while a slide is half built
// (its worker still reading, its next step armed) leaves nothing that calls
// back into it.
TEST_F(SteppedHydration, AHydratorGoneMidSlideLeavesNoStepOrReadToRun)
{
    const auto timers = [] { return QCoreApplication::instance()->findChildren<QTimer*>().size(); };
    const qsizetype timers_before = timers();
    QGraphicsScene scene;
    matrix.hydrate_canvas("slide_a", &scene, HydrationPace::Incremental);
    ASSERT_TRUE(hydrator->is_pending());
    const int before = built(scene);
    EXPECT_LT(before, 100);
    matrix.set_hydration_control({});
    matrix.set_hydrator({});
    hydrator.reset();
    EXPECT_EQ(timers(), timers_before) << "no timer of the hydrator outlives it";
    // A fixed wait: it shows that no step runs (a whole slide takes a few
    // turns of 0 ms steps).
    QTest::qWait(200);
    EXPECT_EQ(built(scene), before);
    EXPECT_TRUE(finished.isEmpty());
}

// Each step announces the objects it built together, while the registry
// still hydrates: between steps every built object is known to listeners,
// and each is heard of once.
TEST_F(SteppedHydration, EachStepAnnouncesWhatItBuiltOnce)
{
    // Items that register, unlike the detached boxes of the other cases.
    hydrator->register_type(kinds::ObjectKind::Square, [](const HydrationRow& r) -> CanvasObjectItem* {
        CanvasItemOptions o;
        o.object_id = r.object_id;
        o.registry = r.registry;
        return make_canvas_item<Box>(std::move(o), r.parent);
    });
    for (int i = 0; i < 100; ++i)
        store(QStringLiteral("live_%1").arg(i, 2, 10, QLatin1Char('0')), "Square", "", i, i,
              {{"z_index", i}, {"slide_id", "slide_b"}});
    QGraphicsScene scene;
    QObject context;
    QStringList heard;
    int singles = 0;
    int batches = 0;
    QObject::connect(&matrix, &MatrixSlideObjects::object_registered, &context,
                     [&](const QString&, CanvasObjectItem*) { ++singles; });
    QObject::connect(&matrix, &MatrixSlideObjects::objects_registered, &context,
                     [&](const MatrixSlideObjects::Registrations& batch) {
                         ++batches;
                         EXPECT_TRUE(matrix.is_hydrating());
                         for (const auto& r : batch)
                             heard << r.object_id;
                     });
    matrix.hydrate_canvas("slide_b", &scene, HydrationPace::Incremental);
    ASSERT_TRUE(hydrator->is_pending());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_EQ(heard.size(), built(scene)) << "every built object is announced with its step";
            return !hydrator->is_pending();
        },
        5000));
    EXPECT_EQ(singles, 0);
    EXPECT_GT(batches, 1) << "built over several steps";
    EXPECT_EQ(heard.size(), 100);
    heard.removeDuplicates();
    EXPECT_EQ(heard.size(), 100) << "each object once";
}

// A slide of many rows reaches the window in several chunks while the
// worker still reads: every row is built once, at its stored place and
// stacking, and children read chunks before their parent are adopted.
TEST_F(SteppedHydration, ASlideReadInManyChunksIsBuiltWholeEachRowOnce)
{
    constexpr int TOP = 1500;
    constexpr int CHILDREN = 700;
    db->run_in_transaction([&] {
        for (int i = 0; i < TOP; ++i)
            store(QStringLiteral("top_%1").arg(i, 4, 10, QLatin1Char('0')), "Rectangle", "", i, 2 * i,
                  {{"z_index", i}, {"slide_id", "slide_c"}});
        // Read after every top-level row; the parent of the children, last.
        for (int i = 0; i < CHILDREN; ++i)
            store(QStringLiteral("kid_%1").arg(i, 4, 10, QLatin1Char('0')), "Rectangle", "late", i, i,
                  {{"z_index", i}, {"slide_id", "slide_c"}});
        store("late", "Rectangle", "top_0003", 1, 1, {{"z_index", 100000}, {"slide_id", "slide_c"}});
    });
    QGraphicsScene scene;
    matrix.hydrate_canvas("slide_c", &scene, HydrationPace::Incremental);
    ASSERT_TRUE(hydrator->is_pending());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 30000));
    EXPECT_EQ(finished, QStringList{"slide_c"});

    QHash<QString, int> seen;
    for (QGraphicsItem* item : scene.items())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(item))
            ++seen[c->object_id()];
    EXPECT_EQ(seen.size(), TOP + CHILDREN + 1);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " built more than once";
    for (const int i : {0, 127, 128, 639, 640, 1151, TOP - 1}) {
        CanvasObjectItem* top = find(scene, QStringLiteral("top_%1").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_NE(top, nullptr) << i;
        EXPECT_EQ(top->pos(), QPointF(i, 2 * i)) << i;
        EXPECT_EQ(top->zValue(), i) << i;
    }
    CanvasObjectItem* late = find(scene, "late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->parentItem(), find(scene, "top_0003"));
    for (const int i : {0, 1, CHILDREN / 2, CHILDREN - 1}) {
        CanvasObjectItem* kid = find(scene, QStringLiteral("kid_%1").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_NE(kid, nullptr) << i;
        EXPECT_EQ(kid->parentItem(), late) << "kid_" << i << " adopted by a parent read chunks later";
        EXPECT_EQ(kid->pos(), QPointF(i, i)) << i;
    }
}

// A slide dropped while its rows are still being read (a case closed
// during the open) ends the read and its parsers where they are.
TEST_F(SteppedHydration, ASlideDroppedWhileItsRowsAreReadEndsTheReadAtOnce)
{
    db->run_in_transaction([&] {
        for (int i = 0; i < 4000; ++i)
            store(QStringLiteral("many_%1").arg(i), "Rectangle", "", i, i, {{"z_index", i}, {"slide_id", "slide_d"}});
    });
    for (const bool first_rows_built : {false, true}) {
        QGraphicsScene scene;
        matrix.hydrate_canvas("slide_d", &scene, HydrationPace::Incremental);
        ASSERT_TRUE(hydrator->is_pending());
        // Dropped before the read starts, or once the first rows it handed
        // over are built, with most of the slide still to read.
        if (first_rows_built) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return built(scene) > 0; }, 10000));
        }
        hydrator->drop_pending();
        EXPECT_FALSE(hydrator->is_pending());
        EXPECT_LT(built(scene), 4000);
        EXPECT_TRUE(finished.isEmpty());
    }
}

TEST_F(SteppedHydration, TheSameSlideWholeWhenAskedForAllAtOnce)
{
    QGraphicsScene scene;
    matrix.hydrate_canvas("slide_a", &scene); // an offscreen build, a test, a preload
    EXPECT_FALSE(hydrator->is_pending());
    EXPECT_EQ(built(scene), 100);
}

TEST_F(SteppedHydration, ParkingOrRebuildingFinishesAndClosingDropsWhatIsLeft)
{
    {
        // Parking keeps the slide for a later switch: it is completed first.
        QGraphicsScene scene;
        matrix.hydrate_canvas("slide_a", &scene, HydrationPace::Incremental);
        ASSERT_TRUE(matrix.is_building_slide());
        matrix.park_slide("slide_a");
        EXPECT_FALSE(matrix.is_building_slide());
        EXPECT_EQ(built(scene), 100);
        EXPECT_EQ(finished.size(), 1);
        matrix.restore_slide("slide_a");
        matrix.nuclear_purge();
    }
    {
        // A second slide started while one is pending: the first is whole.
        QGraphicsScene first;
        QGraphicsScene second;
        matrix.hydrate_canvas("slide_a", &first, HydrationPace::Incremental);
        matrix.hydrate_canvas("slide_a", &second, HydrationPace::Incremental);
        EXPECT_EQ(built(first), 100);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 5000));
        EXPECT_EQ(built(second), 100);
        matrix.nuclear_purge();
    }
    {
        // A case closing drops the rest: nothing more is built afterwards.
        QGraphicsScene scene;
        matrix.hydrate_canvas("slide_a", &scene, HydrationPace::Incremental);
        const int before = built(scene);
        matrix.drop_hydration();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(built(scene), before);
        EXPECT_FALSE(matrix.is_building_slide());
    }
    {
        // A deleted scene or a purge by someone else (the registry cleared)
        // ends the job at its next step.
        auto* scene = new QGraphicsScene;
        matrix.hydrate_canvas("slide_a", scene, HydrationPace::Incremental);
        delete scene;
        EXPECT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 5000));
        QGraphicsScene other;
        matrix.hydrate_canvas("slide_a", &other, HydrationPace::Incremental);
        const int before = built(other);
        matrix.nuclear_purge();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 5000));
        EXPECT_EQ(built(other), before);
        EXPECT_FALSE(hydrator->is_pending());
    }
}

namespace {

// A box that registers with the registry as the real item types do.
struct LiveBox : CanvasObjectItem
{
    LiveBox(const QString& id, ObjectRegistry* registry) : CanvasObjectItem(options(id, registry)) {}
    static CanvasItemOptions options(const QString& id, ObjectRegistry* registry)
    {
        CanvasItemOptions o;
        o.registry = registry;
        o.object_id = id;
        o.element_name = QStringLiteral("Box");
        return o;
    }
};

} // namespace

TEST_F(SteppedHydration, TheViewsPaintOnceWhenWholeAndAnObjectMadeMeanwhileIsBuiltOnce)
{
    hydrator->register_type(kinds::ObjectKind::Square,
                            [](const HydrationRow& r) { return new LiveBox(r.object_id, r.registry); });
    store("live_1", "Square", "", 1, 1, {{"z_index", 200}});
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    matrix.hydrate_canvas("slide_a", &scene, HydrationPace::Incremental);
    ASSERT_TRUE(hydrator->is_pending());
    EXPECT_EQ(view.viewportUpdateMode(), QGraphicsView::NoViewportUpdate) << "no repaint at every step";

    // Made on the slide (an undo, a paste) before its stored row is reached.
    auto* early = new LiveBox("live_1", &matrix);
    early->attach();
    scene.addItem(early);

    ASSERT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 5000));
    EXPECT_EQ(view.viewportUpdateMode(), QGraphicsView::MinimalViewportUpdate) << "the view's own mode is back";
    EXPECT_EQ(built(scene), 101);
    int copies = 0;
    for (QGraphicsItem* item : scene.items())
        if (auto* c = dynamic_cast<CanvasObjectItem*>(item); c && c->object_id() == QLatin1String("live_1"))
            ++copies;
    EXPECT_EQ(copies, 1);
}

// The last step and the slide's first paint are turns of their own: the view
// is let go in the turn after the slide is whole, and a slide asked for
// whole at once lets its views go at once.
TEST_F(SteppedHydration, TheViewsAreLetGoInTheTurnAfterTheLastStep)
{
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    bool held_when_whole = false;
    hydrator->set_finished_hook([&](const QString&, QGraphicsScene*) {
        held_when_whole = view.viewportUpdateMode() == QGraphicsView::NoViewportUpdate;
    });
    matrix.hydrate_canvas("slide_a", &scene, HydrationPace::Incremental);
    ASSERT_TRUE(QTest::qWaitFor([&] { return built(scene) == 100; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !hydrator->is_pending(); }, 5000));
    EXPECT_TRUE(held_when_whole);
    EXPECT_EQ(view.viewportUpdateMode(), QGraphicsView::MinimalViewportUpdate);

    QGraphicsScene again;
    QGraphicsView other(&again);
    other.setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    matrix.hydrate_canvas("slide_a", &again, HydrationPace::Incremental);
    ASSERT_TRUE(hydrator->is_pending());
    hydrator->finish_pending();
    EXPECT_FALSE(hydrator->is_pending());
    EXPECT_EQ(built(again), 100);
    EXPECT_EQ(other.viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
    hydrator->set_finished_hook({});
}

TEST_F(SteppedHydration, AnchorsAndSlideLinksComeBackOntoRebuiltItems)
{
    hydrator->register_type(kinds::ObjectKind::Square,
                            [](const HydrationRow& r) { return new LiveBox(r.object_id, r.registry); });
    const QVariantMap anchor{{"lon", 12.5}, {"lat", 41.9}, {"anchor", "screen"}, {"z0", 6}};
    store("pinned", "Square", "", 0, 0, {}, meta({{"geo", anchor}, {"link", QVariantMap{{"slide_id", "slide_b"}}}}));
    store("no_target", "Square", "", 0, 0, {},
          meta({{"geo", QVariantMap{{"lat", 3}}}, {"link", QVariantMap{{"slide_id", ""}}}}));

    QGraphicsScene scene;
    matrix.hydrate_canvas("slide_a", &scene);

    CanvasObjectItem* pinned = find(scene, "pinned");
    ASSERT_NE(pinned, nullptr);
    ASSERT_NE(pinned->container_as_is(), nullptr);
    const QVariantMap& props = pinned->container_as_is()->properties;
    EXPECT_EQ(props.value("geo").toMap(), anchor);
    EXPECT_EQ(props.value("link").toMap().value("slide_id"), QStringLiteral("slide_b"));

    CanvasObjectItem* bare = find(scene, "no_target");
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(bare->container_as_is(), nullptr);
    EXPECT_FALSE(bare->container_as_is()->properties.contains("geo"));
    EXPECT_FALSE(bare->container_as_is()->properties.contains("link"));
}
