// The link engine of a page item: records keyed by slide and page item, a
// reload that updates existing children without moving them, re-creates
// missing ones as the class the rebuild table builds (an arrow as an
// arrow), reads the older minimal records, adopts lost children and removes
// only children nobody knows.
#include "image_tools_fixture.h"

#include "core/annotations/annotation_link_engine.h"
#include "core/annotations/annotation_manager.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/undo/item_command_steps.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Writes the one-page PDF that the page items show, and returns the same path so that SetUp can
// store it in one expression.
QString write_pdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one painter unit is one point, so the black rectangle below is 144 by 72
    // points, or 2 by 1 inches.
    writer.setResolution(72);
    // Declared after the writer, the painter is destroyed first. That ends the painting and
    // completes the PDF while the writer still exists, so the caller gets the path of a finished
    // file.
    QPainter painter(&writer);
    painter.fillRect(QRectF(72, 72, 144, 72), Qt::black);
    return path;
}

} // namespace

// Gives each test its own PDF and short ways to build a page item, hang stored children on it and
// read its snapshot back. The tests then make the live children, the matrix rows and the snapshot
// disagree, and check which of them a reload follows.
class LinkEngine : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        ImageToolsFixture::SetUp();
        pdf = write_pdf(disk.root_file("exhibit.pdf"));
    }

    // Builds a page item in the scene, which owns it from addItem on. The index 0 is the only page
    // write_pdf draws.
    SelectablePDFItem* page_item()
    {
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        // The engine picks the class of a missing child from these types, so they are set before a
        // test can reload.
        item->link_engine().set_item_types(hydrator.get());
        scene.addItem(item);
        item->set_pdf_info(pdf, 0);
        return item;
    }

    // Creates a child with the page as its graphics parent and writes its position to the matrix
    // under the page's id, so item and row agree on the parent. The position written is the one at
    // creation: a test's later setPos does not pass through here.
    template <class T, class... A>
    T* child_of(SelectablePDFItem* page, const char* element, A&&... args)
    {
        auto* item = make_canvas_item<T>(std::forward<A>(args)..., options(element), page);
        matrix->update_node_pos(item->object_id(), item->pos(), page->object_id());
        return item;
    }

    // Reads the stored snapshot, not the live children. The default slide is the one the tests
    // name when they reload.
    QVariantList records(const CanvasObjectItem* page, const QString& slide = QStringLiteral("global"))
    {
        return page_registry.get_annotations(page->object_id(), slide);
    }

    QString pdf;
};

TEST_F(LinkEngine, SaveRecordsTheChildrensContainersUnderTheSlideAndThePageItem)
{
    SelectablePDFItem* page = page_item();
    auto* box = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    box->setPos(30, 60);
    box->setZValue(5);
    auto* draft = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    // The draft has the same class and size as the box, so the single record expected below can
    // only be due to this flag.
    draft->set_is_draft(true);
    ASSERT_TRUE(page->sync_to_registry());
    const QVariantList saved = records(page);
    ASSERT_EQ(saved.size(), 1) << "drafts are never recorded";
    const QVariantMap record = saved.front().toMap();
    EXPECT_EQ(record.value("object_id").toString(), box->object_id());
    EXPECT_EQ(record.value("element_name").toString(), QStringLiteral("Highlight Box"));
    // The position is relative to the page, as the box is its child: setPos(30, 60) is recorded as
    // 30 and 60 wherever the page lies.
    EXPECT_EQ(record.value("position").toList(), (QVariantList{30.0, 60.0}));
    EXPECT_EQ(record.value("size").toList(), (QVariantList{40.0, 10.0}));
    EXPECT_EQ(record.value("properties").toMap().value("layer_info").toDouble(), box->zValue());
    EXPECT_TRUE(records(page, QStringLiteral("slide_other")).isEmpty()) << "another slide's snapshot is apart";
}

TEST_F(LinkEngine, ReloadKeepsExistingGeometryAndRebuildsMissingChildrenByTheirClass)
{
    SelectablePDFItem* page = page_item();
    auto* box = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    box->setPos(30, 60);
    auto* arrow = child_of<SelectableArrowItem>(page, "Arrow", QLineF(0, 0, 80, 20));
    arrow->setPos(100, 200);
    ASSERT_TRUE(page->sync_to_registry());
    // Copied before the delete below, as the id is needed to find the arrow's successor.
    const QString arrow_id = arrow->object_id();

    // The box moved after the snapshot; the arrow's item is gone, its row stays.
    box->setPos(35, 65);
    // With the interaction time at zero, the kept position cannot be put down to a recent
    // interaction.
    box->set_last_interaction_time(0);
    delete arrow;
    ASSERT_TRUE(matrix->has_object(arrow_id));

    ASSERT_TRUE(page->reload_from_registry({}, QStringLiteral("global")));
    EXPECT_EQ(box->pos(), QPointF(35, 65)) << "an existing annotation is never snapped back";
    SelectableArrowItem* again = nullptr;
    // The cast tests the class and the id is compared too, so a child rebuilt with the right id
    // but as another class leaves the pointer null. Children that are not graphics objects give
    // null and are skipped.
    for (QGraphicsItem* c : page->childItems())
        if (auto* a = qobject_cast<SelectableArrowItem*>(c->toGraphicsObject()); a && a->object_id() == arrow_id)
            again = a;
    ASSERT_NE(again, nullptr) << "an Arrow record comes back as an arrow, not a headless line";
    // The snapshot holds (100, 200) for the arrow and (30, 60) for the box. Only the arrow takes
    // its recorded place, because the box was still there at (35, 65).
    EXPECT_EQ(again->pos(), QPointF(100, 200)) << "a re-created child takes its recorded place";
    EXPECT_EQ(again->pdf_page_id(), page->pdf_page_id());
}

TEST_F(LinkEngine, OlderMinimalRecordsPlaceTheChildByItsPageFractions)
{
    SelectablePDFItem* page = page_item();
    auto* box = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    const QString id = box->object_id();
    delete box;
    // This record has no position, size or properties, only an id, a name and two fractions, so
    // the place has to be worked out from the page.
    page_registry.save_annotations(
        page->object_id(),
        {QVariantMap{{"object_id", id}, {"element_name", "Highlight Box"}, {"rel_x", 0.5}, {"rel_y", 0.25}}});
    ASSERT_TRUE(page->reload_from_registry({}, QStringLiteral("global")));
    CanvasObjectItem* back = nullptr;
    for (QGraphicsItem* c : page->childItems())
        if (auto* item = qobject_cast<SelectableHighlightItem*>(c->toGraphicsObject()); item && item->object_id() == id)
            back = item;
    ASSERT_NE(back, nullptr);
    // The fractions count from the reference rectangle's size: on one of 600 by 800, 0.5 and 0.25
    // would give (300, 200).
    const QRectF ref = page->norm_reference_rect();
    EXPECT_NEAR(back->pos().x(), 0.5 * ref.width(), 1e-6);
    EXPECT_NEAR(back->pos().y(), 0.25 * ref.height(), 1e-6);
    EXPECT_GT(back->rect().width(), 1) << "its size stays the stored object's";
}

TEST_F(LinkEngine, StaleChildrenGoOnlyWhenNothingKnowsThemAndGuardsRefuseAReload)
{
    SelectablePDFItem* page = page_item();
    auto* kept = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    // Registered elsewhere and without a row: nothing this page's registry knows.
    MatrixSlideObjects elsewhere;
    CanvasItemOptions o = options("Highlight Box");
    o.registry = &elsewhere;
    auto* orphan = make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 40, 10), std::move(o), page);
    const QString orphan_id = orphan->object_id();
    // With the row deleted, the checks below establish the starting point: no row, no controller,
    // yet still a child of the page. If one failed, the removal at the end would prove nothing.
    ASSERT_TRUE(rows->delete_object(orphan_id).ok());
    ASSERT_FALSE(matrix->has_object(orphan_id));
    ASSERT_EQ(matrix->get_controller(orphan_id), nullptr);
    ASSERT_EQ(orphan->parentItem(), page);
    // The empty snapshot names neither child, so what tells them apart in the reload is that the
    // kept one still has its row.
    page_registry.save_annotations(page->object_id(), {});

    // The first argument is the id of the item that started the reload. The page's own id is
    // refused, while the empty id used elsewhere lets the reload run.
    EXPECT_FALSE(page->reload_from_registry(page->object_id(), QStringLiteral("global")))
        << "a reload the page itself started changes nothing";
    matrix->set_hydrating(true);
    EXPECT_FALSE(page->reload_from_registry({}, QStringLiteral("global"))) << "nor one while a slide is rebuilt";
    // Cleared again so that the last reload is not refused as well.
    matrix->set_hydrating(false);

    ASSERT_TRUE(page->reload_from_registry({}, QStringLiteral("global")));
    EXPECT_EQ(kept->parentItem(), page) << "still stored: it stays";
    EXPECT_EQ(orphan->scene(), nullptr) << "known to nobody: removed";
}

TEST_F(LinkEngine, ALostChildOfThePageIsAdoptedAndLifted)
{
    SelectablePDFItem* page = page_item();
    auto* lost = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    lost->setParentItem(nullptr);
    // Starts below 1, so the final check can pass only if the reload raises the item.
    lost->setZValue(0.5);
    // Its row still names the page, as after a parent change that was lost.
    ASSERT_TRUE(matrix->update_node_parent(lost->object_id(), page->object_id()));
    ASSERT_EQ(section(lost->object_id(), "hierarchy").value("parent_id").toString(), page->object_id());
    ASSERT_TRUE(page->reload_from_registry({}, QStringLiteral("global")));
    EXPECT_EQ(lost->parentItem(), page);
    EXPECT_GE(lost->zValue(), 1.0);
}

// A snapshot taken while the page's annotations showed does not show them
// again after they were switched off: every child the reload touches takes
// the visibility its page and its row give it now.
TEST_F(LinkEngine, AReloadShowsExistingChildrenAsThePageSwitchNowSays)
{
    AnnotationManager annotations(&page_registry);
    annotations.set_matrix(matrix.get());
    // The context keeps a plain pointer to this local manager, so it is reset at the end of the
    // test, before the manager is destroyed.
    context().annotation_manager = &annotations;
    SelectablePDFItem* page = page_item();
    auto* box = child_of<SelectableHighlightItem>(page, "Highlight Box", QRectF(0, 0, 40, 10));
    box->setPos(30, 60);
    box->set_last_interaction_time(0);
    ASSERT_TRUE(page->sync_to_registry());
    // Both reloads below work from this one snapshot, which says visible. The hidden state after
    // the first can therefore come only from the page's switch.
    ASSERT_TRUE(records(page).front().toMap().value("is_visible").toBool());

    page_registry.set_annotations_visible_by_id(page->pdf_page_id(), false);
    ASSERT_TRUE(page->reload_from_registry({}, QStringLiteral("global")));
    EXPECT_FALSE(box->isVisible()) << "the page's annotations are off";

    page_registry.set_annotations_visible_by_id(page->pdf_page_id(), true);
    ASSERT_TRUE(page->reload_from_registry({}, QStringLiteral("global")));
    EXPECT_TRUE(box->isVisible()) << "and on again";
    context().annotation_manager = nullptr;
}

// Needs no page or scene: the rule is a static function of the name and the registered types.
TEST(LinkEngineRules, RebuildTypesFollowTheWordsOfTheElementName)
{
    Hydrator types(nullptr);
    register_image_tool_types(types);
    // Extra words do not matter: "My Highlight" still gives the highlight box and "Thin Line" a
    // line. "Rect" is enough for a rectangle, and "Squiggle", which holds none of the known words,
    // ends up as a path.
    const std::pair<const char*, const char*> cases[] = {
        {"Highlight Box", "Highlight Box"},
        {"My Highlight", "Highlight Box"},
        {"Square", "Square"},
        {"Rect 2", "Rectangle"},
        {"Arrow", "Arrow"},
        {"Thin Line", "Line"},
        {"Text Box", "Text Box"},
        {"Callout", "Callout"},
        {"Vector Selection", "Vector Selection"},
        {"Squiggle", "Path"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(AnnotationLinkEngine::rebuild_type(QLatin1String(name), &types), QLatin1String(type)) << name;
}
