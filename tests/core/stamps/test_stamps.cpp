/*
 * Drives Bates stamps and exhibit stickers through BatesManager on a real scene, with a four-page
 * PDF and an open case behind them. Most tests place items on a page item, change them, and then
 * compare the live item with its stored metadata or with the item rebuilt after a reopen. The page
 * a stamp labels is separate from the page item it stands on: that item can show another page, and
 * the stamp is then not shown. The undo history is shared with the manager through the context, so
 * its step count tells how an action was recorded.
 */
#include "image_tools_fixture.h"

#include "core/canvas/stored_metadata.h"
#include "core/image_tools/selectable_pdf_item.h"
#include "core/modes/mode_manager.h"
#include "core/registries/pdf_pages_registry.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/stamps/bates_manager.h"
#include "core/stamps/bates_text_box_item.h"
#include "core/stamps/exhibit_sticker_item.h"
#include "core/stamps/page_child_actions.h"
#include "core/stamps/stamp_types.h"
#include "core/storage/object_store.h"
#include "core/undo/undo_manager.h"
#include "test_files.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QUndoStack>

#include <functional>

namespace {

// Adds a PDF, an undo history and a manager to the image tools fixture.
class Stamps : public ImageToolsFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the hydrator used on the next line is its work. The
        // stamp types have to be registered before a test reopens the case, or the rebuild would
        // not know how to make them.
        ImageToolsFixture::SetUp();
        register_stamp_types(*hydrator);
        context().undo_manager = &history;
        history.clear();
        pdf = test_files::write_text_pdf(disk.root_file("production.pdf"), 4);
        manager = std::make_unique<BatesManager>();
    }
    void TearDown() override
    {
        // Undo steps and the manager are dropped while the scene and the case of the base fixture
        // still stand. The context's pointer is cleared as well, because the history it points to
        // is a member that ends with this test.
        history.clear();
        manager.reset();
        context().undo_manager = nullptr;
        ImageToolsFixture::TearDown();
    }

    // Makes a page item with no picture of its own, adds it to the scene and then points it at a
    // zero-based page of the PDF.
    SelectablePDFItem* page_item(int page = 0)
    {
        auto* item = make_canvas_item<SelectablePDFItem>(QImage(), options("PDF"));
        scene.addItem(item);
        item->set_pdf_info(pdf, page);
        return item;
    }

    // Reads one section of an object's stored metadata; an object without metadata gives an empty
    // map, so a missing row shows up as missing values.
    QVariantMap section(const QString& id, MetadataSection which)
    {
        const auto meta = matrix->get_metadata(id);
        return meta ? metadata_sections::read(*meta, which) : QVariantMap();
    }

    // Counts rows in the case database rather than items on the scene, so undo and redo are
    // checked by what is stored.
    int stored(const QString& type) { return int(db->objects().get_objects_by_type(type).size()); }

    QString pdf;
    UndoManager history;
    std::unique_ptr<BatesManager> manager;
};

// Paints the item alone into a transparent picture larger than its rectangle.
QImage painted(CanvasObjectItem* item)
{
    // The shift by 50, 20 leaves empty space on all sides of a 200 x 40 stamp, so paint that
    // spills over an edge lands in the picture and can be found.
    QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(50, 20);
    QStyleOptionGraphicsItem option;
    item->paint_item(&painter, &option, nullptr);
    return image;
}

// Any pixel outside the rectangle that is not fully transparent fails the check, even a faint
// antialiased one.
bool transparent_outside(const QImage& image, const QRect& inside)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inside.contains(x, y) && qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

TEST_F(Stamps, AStampKeepsItsTextPageFontLockAndFillAcrossAReopen)
{
    SelectablePDFItem* page = page_item(0);
    // The page item shows index 0 while the stamp labels index 2, so a mix-up of the two pages
    // shows in the ids below.
    BatesTextBoxItem* stamp = manager->create_bates_item(page, 2, QStringLiteral("ABC00102"));
    ASSERT_NE(stamp, nullptr);
    const QString id = stamp->object_id();
    EXPECT_EQ(stamp->parentItem(), page);
    EXPECT_NE(stamp->pdf_page_id(), page->pdf_page_id()) << "the id of page index 2, not the shown page's";
    EXPECT_EQ(stamp->pdf_page_id(), page_registry.get_pdf_page_id(pdf, 2, page->pdf_book_id()));
    // A new stamp is 200 x 40 and stands 20 in from the right and bottom edges of the page.
    EXPECT_EQ(stamp->pos(),
              QPointF(page->bounding_rect().right() - 200 - 20, page->bounding_rect().bottom() - 40 - 20));
    stamp->set_font_family(QStringLiteral("Georgia"));
    stamp->set_font_size(22);
    stamp->set_italic(true);
    stamp->set_alignment(Qt::AlignRight);
    stamp->set_bates_locked(true);
    stamp->set_brush(QBrush(QColor(0, 0, 139)));
    EXPECT_EQ(section(id, MetadataSection::Identity).value("bates_no"), QStringLiteral("ABC00102"));
    EXPECT_EQ(section(id, MetadataSection::Identity).value("page_num").toInt(), 2);
    // What a page that gets its size only after the rebuild places its children by.
    const QVariantMap transform = section(id, MetadataSection::Transform);
    EXPECT_NEAR(transform.value("rel_x").toDouble(), stamp->pos().x() / page->norm_reference_rect().width(), 1e-9);
    EXPECT_TRUE(transform.contains("pt_x"));
    const QPointF placed = stamp->pos();
    // The move is tried while the stamp is selected, so selection is shown not to get round the
    // lock.
    stamp->setSelected(true);
    ASSERT_TRUE(stamp->isSelected());
    stamp->setPos(placed - QPointF(30, 30));
    EXPECT_EQ(stamp->pos(), placed) << "a locked stamp keeps its place";
    stamp->setSelected(false);

    reopen_and_rebuild();

    // The item is looked up again by the id saved earlier, because the rebuild makes new items
    // from the stored rows.
    auto* back = find<BatesTextBoxItem>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("ABC00102"));
    EXPECT_EQ(back->pdf_page_num(), 2);
    EXPECT_EQ(back->font_family(), QStringLiteral("Georgia"));
    EXPECT_EQ(back->font_size(), 22);
    EXPECT_TRUE(back->italic());
    EXPECT_EQ(back->alignment(), Qt::AlignRight);
    EXPECT_TRUE(back->is_bates_locked());
    // rgb() leaves out alpha and the way the colour is held, so just the red, green and blue
    // values are compared.
    EXPECT_EQ(back->background().color().rgb(), QColor(0, 0, 139).rgb());
    EXPECT_EQ(back->pos(), placed);
    auto* parent = qobject_cast<SelectablePDFItem*>(back->parent_canvas_item());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(section(id, MetadataSection::Identity).value("page_num").toInt(), 2)
        << "standing on the rebuilt page leaves the labelled page stored";
}

// Standing on another page item takes that page's context into the row;
// the stamp asks for the page it labels back.
TEST_F(Stamps, AStampPutOnAnotherPageKeepsThePageItLabelsStored)
{
    SelectablePDFItem* page = page_item(0);
    SelectablePDFItem* other = page_item(1);
    BatesTextBoxItem* stamp = manager->create_bates_item(page, 2, QStringLiteral("B3"));
    ASSERT_NE(stamp, nullptr);
    const QString labelled = stamp->pdf_page_id();
    // If the two ids were equal, the check after the move could not tell whether the labelled page
    // was kept.
    ASSERT_NE(labelled, other->pdf_page_id());
    stamp->setParentItem(other);
    const QVariantMap identity = section(stamp->object_id(), MetadataSection::Identity);
    EXPECT_EQ(identity.value("page_num").toInt(), 2);
    EXPECT_EQ(identity.value("pdf_page_id").toString(), labelled);
    EXPECT_EQ(stamp->pdf_page_num(), 2);
}

TEST_F(Stamps, AStampShowsOnlyWhileItsParentShowsItsPageAndHideIsStored)
{
    SelectablePDFItem* page = page_item(0);
    BatesTextBoxItem* first = manager->create_bates_item(page, 0, QStringLiteral("B1"));
    BatesTextBoxItem* third = manager->create_bates_item(page, 2, QStringLiteral("B3"));
    EXPECT_TRUE(first->is_shown());
    EXPECT_FALSE(third->is_shown());
    EXPECT_TRUE(third->shape().isEmpty()) << "a stamp of another page cannot be hit";
    // Turning the page item to index 2 swaps the two stamps: the first goes out of view and the
    // third comes into it.
    page->set_pdf_info(pdf, 2);
    EXPECT_FALSE(first->is_shown());
    EXPECT_TRUE(third->is_shown());
    EXPECT_TRUE(section(first->object_id(), MetadataSection::Interaction).value("is_visible").toBool())
        << "showing by page stores nothing";
    // The third stamp's page is the one shown now, so it can be hidden here by its own flag alone,
    // and that flag is what gets stored.
    third->set_bates_visible(false);
    EXPECT_FALSE(third->is_shown());
    EXPECT_FALSE(section(third->object_id(), MetadataSection::Interaction).value("is_visible").toBool());
    const QString id = third->object_id();
    reopen_and_rebuild();
    auto* back = find<BatesTextBoxItem>(id);
    ASSERT_NE(back, nullptr);
    // This asks for the flag itself; is_shown() would also depend on the page the rebuilt parent
    // shows.
    EXPECT_FALSE(back->is_bates_visible()) << "a hidden stamp stays hidden";
}

// A resize handle dragged past the stamp's other edge turns it over and
// can leave it hanging off the page; it stands inside the page again, as a
// move would leave it, wherever its record is read back.
TEST_F(Stamps, AStampGrownPastThePageEdgeIsKeptInsideIt)
{
    SelectablePDFItem* page = page_item(0);
    const QRectF bounds = page->bounding_rect();
    // The tallest case is 150 high and has to fit on the page, or the rule for stamps larger than
    // their page would apply instead.
    ASSERT_GT(bounds.height(), 200);
    const struct
    {
        const char* what;
        QRectF rect;
    } cases[] = {
        {"taller, past the bottom", QRectF(0, 0, 200, 112)},
        {"wider, past the right", QRectF(0, 0, 260, 40)},
        {"both", QRectF(0, 0, 300, 150)},
    };
    for (const auto& c : cases) {
        BatesTextBoxItem* stamp = manager->create_bates_item(page, 0, QStringLiteral("B"));
        ASSERT_NE(stamp, nullptr);
        // Both rectangles are taken in the page's coordinates, since the stamp's own rectangle
        // does not show where it stands.
        const QRectF before = stamp->mapRectToParent(stamp->rect());
        stamp->resize_to(c.rect);
        const QRectF after = stamp->mapRectToParent(stamp->rect());
        EXPECT_EQ(after.size(), c.rect.size()) << c.what << ": the size is the one asked for";
        EXPECT_TRUE(bounds.contains(after)) << c.what;
        // An edge that overran the page ends up on the page's edge, and one that did not stays
        // where it was. In the taller case the right edge does not move and the bottom edge meets
        // the page's.
        EXPECT_TRUE(after.right() == bounds.right() || after.right() == before.right()) << c.what;
        EXPECT_TRUE(after.bottom() == bounds.bottom() || after.bottom() == before.bottom()) << c.what;
    }
    // A stamp larger than its page keeps its place: there is no inside to keep it in.
    BatesTextBoxItem* huge = manager->create_bates_item(page, 0, QStringLiteral("B"));
    const QPointF at = huge->pos();
    huge->resize_to(QRectF(0, 0, bounds.width() * 2, 40));
    EXPECT_EQ(huge->pos(), at);
}

TEST_F(Stamps, BadStoredNumbersAreDrawnClippedAndABadPageReadsAsNone)
{
    SelectablePDFItem* page = page_item(0);
    BatesTextBoxItem* stamp = manager->create_bates_item(page, 1, QStringLiteral("B"));
    ExhibitStickerItem* sticker = manager->add_exhibit_sticker(page);
    ASSERT_NE(sticker, nullptr);
    // A text far too long for the box, with line breaks, a tab and a null character inside, which
    // has to survive storage and still be painted within the item.
    QString wild = QString(5000, QLatin1Char('9'));
    wild.insert(3, QStringLiteral("\n\t\r"));
    wild.insert(10, QChar(0));
    // The values are written straight into the metadata, past the items' own setters. Both items
    // get both number keys, and each reads back the one it uses.
    for (CanvasObjectItem* item : {static_cast<CanvasObjectItem*>(stamp), static_cast<CanvasObjectItem*>(sticker)})
        stored_metadata::write(*matrix, item->object_id(), MetadataSection::Identity,
                               {{"bates_no", wild}, {"exhibit_no", wild}, {"page_num", "two"}}, nullptr);
    BatesTextBoxItem* fraction = manager->create_bates_item(page, 2, QStringLiteral("F"));
    stored_metadata::write(*matrix, fraction->object_id(), MetadataSection::Identity, {{"page_num", 2.5}}, nullptr);
    const QString fraction_id = fraction->object_id();
    const QString stamp_id = stamp->object_id();
    const QString sticker_id = sticker->object_id();

    reopen_and_rebuild();

    auto* stamp_back = find<BatesTextBoxItem>(stamp_id);
    auto* sticker_back = find<ExhibitStickerItem>(sticker_id);
    ASSERT_TRUE(stamp_back && sticker_back);
    EXPECT_EQ(stamp_back->text(), wild) << "the stored text is kept whole";
    EXPECT_EQ(sticker_back->number(), wild);
    EXPECT_EQ(stamp_back->pdf_page_num(), -1) << "a page that is not a number reads as none";
    ASSERT_NE(find<BatesTextBoxItem>(fraction_id), nullptr);
    EXPECT_EQ(find<BatesTextBoxItem>(fraction_id)->pdf_page_num(), -1) << "nor does a fraction";
    // A solid background makes the stamp paint its whole area, so an overrun of the fill would be
    // caught along with one of the text.
    stamp_back->set_brush(QBrush(Qt::white));
    EXPECT_TRUE(transparent_outside(painted(stamp_back), QRect(50, 20, 200, 40)))
        << "the long number is drawn inside the stamp only";
    // The rectangle begins one pixel left of and above the sticker's origin at 50, 20, which
    // leaves room for its outline.
    EXPECT_TRUE(transparent_outside(painted(sticker_back), QRect(49, 19, 36, 36)));
}

TEST_F(Stamps, AFillIsTheBackgroundAndTheTextStaysReadable)
{
    SelectablePDFItem* page = page_item(0);
    BatesTextBoxItem* stamp = manager->create_bates_item(page, 0, QStringLiteral("B1"));
    // Each row gives a brush and the text colour expected on it. Without a visible background the
    // stamp draws its own white text; on a light fill it draws black.
    const struct
    {
        QBrush brush;
        QColor text;
    } cases[] = {
        {QBrush(Qt::NoBrush), Qt::white},
        {QBrush(QColor(0, 0, 0, 0)), Qt::white}, // transparent: no background
        {QBrush(QColor(0, 0, 139)), Qt::white}, // dark blue: white reads
        {QBrush(QColor(255, 255, 0)), Qt::black}, // yellow: white would vanish
        {QBrush(QColor(255, 255, 255)), Qt::black},
    };
    for (const auto& c : cases) {
        stamp->set_brush(c.brush);
        EXPECT_EQ(stamp->drawn_text_color(), c.text) << c.brush.color().name().toStdString();
        EXPECT_EQ(stamp->text_color(), QColor(Qt::white)) << "the fill never becomes the text colour";
    }
    ExhibitStickerItem* sticker = manager->add_exhibit_sticker(page);
    // A brush that paints nothing is not taken as a colour, so the sticker keeps the fill it had,
    // here the default.
    sticker->set_brush(QBrush(QColor(0, 0, 0, 0)));
    EXPECT_EQ(sticker->fill_color(), ExhibitStickerItem::DEFAULT_FILL) << "a transparent brush keeps the yellow";
    sticker->set_color(QColor(20, 20, 20));
    EXPECT_EQ(sticker->drawn_text_color(), QColor(Qt::white));
    // A tint stays when a highlight is taken off, in the sticker and in its row.
    sticker->set_brush(QBrush(QColor(200, 30, 30)));
    // Both forms of an empty brush are tried, no brush and a fully transparent colour, since a
    // highlight may be taken off by either.
    sticker->set_brush(QBrush(Qt::NoBrush));
    sticker->set_brush(QBrush(QColor(0, 0, 0, 0)));
    EXPECT_EQ(sticker->fill_color(), QColor(200, 30, 30));
    const auto stored = matrix->get_metadata(sticker->object_id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored_metadata::read_visuals(*stored).brush_color, QColor(200, 30, 30)) << "the stored tint stays";
}

TEST_F(Stamps, BatchApplyAndRemovalAreOneUndoStepEach)
{
    SelectablePDFItem* page = page_item(0);
    // The four pages get ABC00100 to ABC00103, as the increment is left at its default of 1.
    manager->set_run_settings(BatesRunSettings::from_map({{"prefix", "ABC"}, {"start_number", 100}, {"digits", 5}}));
    EXPECT_EQ(manager->batch_apply_to(page), 4);
    QUndoStack* stack = history.stack();
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stored("Bates"), 4);
    stack->undo();
    EXPECT_EQ(stored("Bates"), 0);
    stack->redo();
    EXPECT_EQ(stored("Bates"), 4);

    // The stamps are collected from the page after the redo, so the list holds those on the page
    // now. childItems() gives stacking order, which for siblings of equal height is the order of
    // insertion, so placed[2] is the stamp of page index 2.
    QList<BatesTextBoxItem*> placed;
    // toGraphicsObject() is null for a plain graphics item and qobject_cast passes null through,
    // so other children are skipped.
    for (QGraphicsItem* child : page->childItems())
        if (auto* s = qobject_cast<BatesTextBoxItem*>(child->toGraphicsObject()))
            placed << s;
    ASSERT_EQ(placed.size(), 4);
    BatesTextBoxItem* victim = placed[2];
    EXPECT_EQ(victim->text(), QStringLiteral("ABC00102"));
    const QString victim_id = victim->object_id();
    placed[1]->set_bates_locked(true);
    EXPECT_FALSE(manager->remove_stamp(placed[1])) << "a locked stamp stays";
    EXPECT_TRUE(manager->remove_stamp(victim));
    EXPECT_EQ(stored("Bates"), 3) << "only that stamp goes";
    stack->undo();
    EXPECT_EQ(stored("Bates"), 4);
    EXPECT_TRUE(db->objects().get_object(victim_id).has_value());
    // The batch and the one removal make two steps. The refused removal added none, and undoing a
    // step moves the stack's position without shortening its count.
    EXPECT_EQ(stack->count(), 2);
}

// A case held read-only (one found damaged while it opened) takes no
// stamp: none shows on the page and no undo step claims one.
TEST_F(Stamps, ACaseThatRefusesTheStampsGetsNoneOnItsCanvas)
{
    SelectablePDFItem* page = page_item(0);
    manager->set_document(&document);
    // The page item is made before the hold, so the stamps are the first thing the case refuses.
    db->hold_read_only();
    const struct
    {
        const char* what;
        std::function<bool()> place;
    } cases[] = {
        {"Apply Bates", [&] { return manager->add_bates(page) != nullptr; }},
        {"Batch Apply", [&] { return manager->batch_apply_to(page) > 0; }},
        {"Add Exhibit Sticker", [&] { return manager->add_exhibit_sticker(page) != nullptr; }},
    };
    // The cases share one page and one history, so anything a refused action left behind would
    // also fail the rows after it.
    for (const auto& c : cases) {
        EXPECT_FALSE(c.place()) << c.what;
        EXPECT_TRUE(page->childItems().isEmpty()) << c.what << ": nothing on the page";
        EXPECT_EQ(history.stack()->count(), 0) << c.what << ": no undo step";
    }
}

TEST_F(Stamps, StickersInARowGetNumbersNoStickerOfTheCaseUses)
{
    SelectablePDFItem* page = page_item(0);
    ExhibitStickerItem* a = manager->add_exhibit_sticker(page);
    ExhibitStickerItem* b = manager->add_exhibit_sticker(page);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->number(), b->number());
    // This sticker is made without the manager and takes the number after b's. The next free
    // number has to count it too: if b were 2, this one is 3 and the next is 4.
    auto* manual = make_canvas_item<ExhibitStickerItem>(QString::number(b->number().toInt() + 1),
                                                        ExhibitStickerItem::sticker_options(), page);
    EXPECT_EQ(BatesManager::next_exhibit_number(), QString::number(manual->number().toInt() + 1));
    EXPECT_EQ(section(a->object_id(), MetadataSection::Identity).value("exhibit_no"), a->number());

    a->resize_to(QRectF(0, 0, 60, 50));
    const QString id = a->object_id();
    reopen_and_rebuild();
    auto* back = find<ExhibitStickerItem>(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rect().size(), QSizeF(60, 50)) << "a resize is stored";
}

TEST_F(Stamps, OneRecordSeededFromTheCaseServesEveryReader)
{
    // The settings are seeded from the case's stored texts. The prefix and start are taken, while
    // "many" cannot be read as digits and leaves the default.
    db->set_project_meta("bates_prefix", "ABC");
    db->set_project_meta("bates_start", "100");
    db->set_project_meta("bates_digits", "many");
    QVariantMap shown;
    // The signal hands the whole record to its listeners, so what they show can be compared with
    // what the manager holds.
    QObject::connect(manager.get(), &BatesManager::run_settings_changed, [&](const QVariantMap& r) { shown = r; });
    manager->seed_from_case();
    EXPECT_EQ(shown.value("prefix"), QStringLiteral("ABC"));
    EXPECT_EQ(manager->run_settings().start_number, 100);
    EXPECT_EQ(manager->run_settings().digits, 6) << "a digit count that is no number is skipped";
    // The record set by the user replaces the seeded one. The page shows index 1, so the number is
    // 5 + 1 = 6, padded to two digits.
    manager->on_bates_properties_changed({{"prefix", "ZZ"}, {"start_number", 5}, {"digits", 2}});
    SelectablePDFItem* page = page_item(1);
    BatesTextBoxItem* stamp = manager->add_bates(page);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->text(), QStringLiteral("ZZ06")) << "a new stamp takes what the user set, for the shown page";
}

TEST_F(Stamps, TheMenuOffersStampsOnPagesOnlyAndPastesLandOnAParent)
{
    SelectablePDFItem* page = page_item(0);
    const page_child_actions::PageChildActions actions(manager.get());
    const QList<page_child_actions::ChildAction> offered = actions.actions_for(page);
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[0].id, QStringLiteral("bates"));
    EXPECT_EQ(offered[1].id, QStringLiteral("exhibit_sticker"));
    // The third entry is listed but disabled and has no action to run, so a caller must check
    // before calling run.
    EXPECT_FALSE(offered[2].enabled);
    EXPECT_FALSE(bool(offered[2].run));
    EXPECT_TRUE(page_child_actions::supports_batch(page));
    BatesTextBoxItem* stamp = manager->create_bates_item(page, 0, QStringLiteral("B"));
    EXPECT_TRUE(actions.actions_for(stamp).isEmpty()) << "a stamp takes no stamps";
    EXPECT_TRUE(actions.actions_for(nullptr).isEmpty());

    // A pasted blob names the number bates_number or exhibit_number, unlike the stored metadata,
    // which uses bates_no and exhibit_no.
    const QVariantMap blob{{"type", "Bates"},
                           {"geometry", QVariantMap{{"x", 0}, {"y", 0}, {"w", 120}, {"h", 30}}},
                           {"properties", QVariantMap{{"bates_number", "P-7"}}}};
    EXPECT_FALSE(CanvasObjectFactory::create_from_metadata(blob, nullptr)) << "not onto bare canvas";
    PastedObject pasted = CanvasObjectFactory::create_from_metadata(blob, page);
    auto* copy = qobject_cast<BatesTextBoxItem*>(pasted.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("P-7"));
    EXPECT_EQ(copy->rect().size(), QSizeF(120, 30));
    // Just the type and the properties are replaced; the sticker is made with the same geometry as
    // the stamp.
    QVariantMap sticker_blob = blob;
    sticker_blob["type"] = "ExhibitSticker";
    sticker_blob["properties"] = QVariantMap{{"exhibit_number", "DX-3"}};
    PastedObject sticker = CanvasObjectFactory::create_from_metadata(sticker_blob, page);
    ASSERT_NE(qobject_cast<ExhibitStickerItem*>(sticker.get()), nullptr);
    EXPECT_EQ(qobject_cast<ExhibitStickerItem*>(sticker.get())->number(), QStringLiteral("DX-3"));
}

TEST_F(Stamps, NewSettingsReTextOnlyTheStampInFocus)
{
    // The mode manager lives on this test's stack, so the context's pointer to it is set to null
    // on the last line, before it is destroyed.
    ModeManager own_modes;
    ModeManager* modes = &own_modes;
    context().mode_manager = modes;
    SelectablePDFItem* page = page_item(0);
    BatesTextBoxItem* focused = manager->create_bates_item(page, 3, QStringLiteral("old"));
    BatesTextBoxItem* other = manager->create_bates_item(page, 1, QStringLiteral("other"));
    modes->set_focus_item(focused);
    // The focused stamp labels index 3 although the page item shows index 0. Its number is 10 + 3
    // x 2 = 16, padded to 016.
    manager->on_bates_properties_changed({{"prefix", "DEF"}, {"start_number", 10}, {"digits", 3}, {"increment", 2}});
    EXPECT_EQ(focused->text(), QStringLiteral("DEF016")) << "page index 3 of the run";
    EXPECT_EQ(section(focused->object_id(), MetadataSection::Identity).value("bates_no"), QStringLiteral("DEF016"));
    EXPECT_EQ(other->text(), QStringLiteral("other"));
    manager->on_bates_lock_toggled(true);
    EXPECT_TRUE(focused->is_bates_locked());
    manager->on_bates_hide_toggled(true);
    EXPECT_FALSE(focused->is_bates_visible());
    EXPECT_EQ(manager->active_page_item(), nullptr) << "with a stamp in focus there is no page to stamp";
    EXPECT_EQ(manager->apply_bates(), nullptr);
    modes->set_focus_item(nullptr);
    // With the focus gone, the new prefix changes the run settings but has no stamp to be written
    // into.
    manager->on_bates_properties_changed({{"prefix", "GHI"}});
    EXPECT_EQ(focused->text(), QStringLiteral("DEF016")) << "out of focus nothing is re-texted";
    context().mode_manager = nullptr;
}
