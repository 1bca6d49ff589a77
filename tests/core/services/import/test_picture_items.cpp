// Pictures and SVG drawings: the crop arithmetic, the SVG check, and the
// items over a real case (crops and children, native and edited versions,
// SVG pictures stored and rebuilt, stored rows that are refused).
#include "import_rig.h"

#include "core/image_tools/clipboard_blobs.h"
#include "core/managers/matrix_slide_objects.h"
#include "core/services/canvas/canvas_object_factory.h"
#include "core/models/metadata_sections.h"
#include "core/services/import/picture_crop.h"
#include "core/services/import/picture_versions.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/import/selectable_svg_item.h"
#include "core/services/import/svg_check.h"
#include "core/services/import/transparency_processor.h"
#include "core/stage/global_stage_canvas.h"
#include "core/runtime/app_context.h"
#include "core/undo/undo_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

using namespace import_files;

namespace {

QString write_halves(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image.save(path, "PNG") ? path : QString();
}

const QByteArray SVG_HEAD = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                            "width='40' height='20'>";

} // namespace

// Where the whole source lies and which source pixels a local rectangle
// covers, for a picture of 400 x 300 shown at half size with a crop.
TEST(PictureCrop, MapsBetweenItemUnitsAndSourcePixels)
{
    const QSize source(400, 300);
    const QRectF crop(100, 50, 200, 100);
    const QRectF content(0, 0, 100, 50); // half size
    EXPECT_EQ(picture_crop::full_item_rect(crop, content, source), QRectF(-50, -25, 200, 150));
    const struct
    {
        QRectF local;
        QRectF expected;
    } cases[] = {
        {QRectF(0, 0, 100, 50), crop}, // the crop itself
        {QRectF(10, 5, 20, 10), QRectF(120, 60, 40, 20)}, // inside
        {QRectF(-100, -100, 120, 110), QRectF(0, 0, 140, 70)}, // clipped to the source
        {QRectF(300, 300, 10, 10), QRectF()}, // outside the picture
        {QRectF(10, 10, 0.2, 0.2), QRectF()}, // under one pixel
        {QRectF(10.3, 5.2, 20, 10), QRectF(121, 60, 40, 20)}, // rounded to whole pixels
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture_crop::to_source_pixels(c.local, crop, content, source), c.expected) << c.local.x();
}

TEST(PictureCrop, StoredCropsAreCheckedAgainstTheSource)
{
    const QSize source(400, 300);
    const struct
    {
        QVariant stored;
        std::optional<QRectF> expected;
    } cases[] = {
        {QVariantList{10, 20, 100, 50}, QRectF(10, 20, 100, 50)},
        {QVariantList{350, 250, 100, 100}, QRectF(350, 250, 50, 50)}, // clipped
        {QVariantList{10, 20, 100}, std::nullopt},
        {QVariantList{10, 20, -100, 50}, std::nullopt},
        {QVariantList{std::nan(""), 0, 10, 10}, std::nullopt},
        {QVariantList{500, 500, 10, 10}, std::nullopt},
        {QVariantList{"a", 0, 10, 10}, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture_crop::from_stored(c.stored, source), c.expected) << c.stored.toString().toStdString();
}

// What the check lets through and what it refuses, and why.
TEST(SvgCheck, RefusesOutsideReferencesEntitiesAndExcess)
{
    using P = svg_check::Problem;
    QByteArray fan = SVG_HEAD + "<defs><rect id='l0' width='1' height='1'/>";
    for (int level = 1; level <= 8; ++level) {
        fan += "<g id='l" + QByteArray::number(level) + "'>";
        for (int i = 0; i < 10; ++i)
            fan += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
        fan += "</g>";
    }
    fan += "</defs><use xlink:href='#l8'/></svg>";
    const struct
    {
        const char* what;
        QByteArray text;
        P expected;
    } cases[] = {
        {"plain", SVG_HEAD + "<rect width='10' height='10' fill='url(#g)'/></svg>", P::None},
        {"inline picture", SVG_HEAD + "<image href='data:image/png;base64,AAAA' width='1' height='1'/></svg>", P::None},
        {"fragment use", SVG_HEAD + "<rect id='r' width='1' height='1'/><use xlink:href='#r'/></svg>", P::None},
        {"inline drawing", SVG_HEAD + "<image href='data:image/svg+xml;base64,PHN2Zy8+' width='1' height='1'/></svg>",
         P::ExternalReference},
        {"linked file", SVG_HEAD + "<image xlink:href='file:///etc/hostname'/></svg>", P::ExternalReference},
        {"relative file", SVG_HEAD + "<image href='secret.png'/></svg>", P::ExternalReference},
        {"address", SVG_HEAD + "<use href='http://example.invalid/a.svg#x'/></svg>", P::ExternalReference},
        {"paint from outside", SVG_HEAD + "<rect fill='url(https://example.invalid/p#g)'/></svg>",
         P::ExternalReference},
        {"style import", SVG_HEAD + "<style>@import url(x.css);</style></svg>", P::ExternalReference},
        {"style sheet", "<?xml-stylesheet href='x.css'?>" + SVG_HEAD + "</svg>", P::ExternalReference},
        {"entities", "<!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/hostname'>]>" + SVG_HEAD + "<text>&e;</text></svg>",
         P::Entities},
        {"not svg", "<html><body/></html>", P::NotSvg},
        {"broken", SVG_HEAD + "<rect", P::NotSvg},
        {"no markup", "just words", P::NotSvg},
        {"use fan-out", fan, P::TooComplex},
        {"use loop", SVG_HEAD + "<g id='a'><use xlink:href='#b'/></g><g id='b'><use xlink:href='#a'/></g></svg>",
         P::TooComplex},
        {"oversized", SVG_HEAD + QByteArray(svg_check::MAX_BYTES, ' ') + "</svg>", P::TooLarge},
    };
    for (const auto& c : cases) {
        const svg_check::Result r = svg_check::check(c.text);
        EXPECT_EQ(r.problem, c.expected) << c.what;
        EXPECT_EQ(r.bytes.isEmpty(), c.expected != P::None) << c.what;
    }
    // Junk around one element is cut away.
    const QByteArray inner = SVG_HEAD + "<rect width='4' height='4'/></svg>";
    const svg_check::Result trimmed = svg_check::check("Version:1.0\r\n" + inner + "\r\ntrailing junk");
    EXPECT_EQ(trimmed.problem, P::None);
    EXPECT_EQ(trimmed.bytes, inner);
}

class PictureItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rig = std::make_unique<ImportRig>(dir.path());
    }
    void TearDown() override
    {
        context().undo_manager = nullptr;
        context().matrix = nullptr;
        rig.reset();
    }
    void settle() const
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    template <typename T>
    T* first_of() const
    {
        for (CanvasObjectItem* item : rig->objects())
            if (auto* t = dynamic_cast<T*>(item))
                return t;
        return nullptr;
    }
    CanvasObjectItem* by_id(const QString& id) const
    {
        for (CanvasObjectItem* item : rig->objects())
            if (item->object_id() == id)
                return item;
        return nullptr;
    }
    SelectableImageItem* drop_picture(const QString& path)
    {
        rig->import->handle_path_drop(path, QPointF(600, 400));
        settle();
        return first_of<SelectableImageItem>();
    }
    QString desk(const QString& name) const
    {
        QDir().mkpath(dir.filePath("desk"));
        return dir.filePath("desk/" + name);
    }

    QTemporaryDir dir;
    std::unique_ptr<ImportRig> rig;
};

// A crop keeps a child over the same spot of the picture; crops under one
// unit or outside the picture change nothing; the crop and the child's
// place come back after reopening.
TEST_F(PictureItemsTest, ACropKeepsChildrenInPlaceAndIsStored)
{
    SelectableImageItem* image = drop_picture(write_halves(desk("halves.png"), 400, 300));
    ASSERT_NE(image, nullptr);
    image->setScale(1.0);
    CanvasItemOptions o = SelectableImageItem::image_options(rig->registry.get());
    auto* child = make_canvas_item<SelectableImageItem>(QPixmap::fromImage(QImage(10, 10, QImage::Format_RGB32)),
                                                        std::move(o), image);
    child->setPos(250, 120);
    const QPointF child_scene = child->scenePos();
    const QPointF origin = image->scenePos();

    image->crop(QRectF(origin + QPointF(200, 100), QSizeF(0.5, 80)));
    image->crop(QRectF(origin + QPointF(900, 900), QSizeF(50, 50)));
    EXPECT_EQ(image->crop_rect(), QRectF(0, 0, 400, 300)) << "nothing changes";

    QUndoStack* stack = rig->history.stack();
    const int steps = stack->count();
    image->crop(QRectF(origin + QPointF(100, 50), QSizeF(250, 200)));
    EXPECT_EQ(image->crop_rect(), QRectF(100, 50, 250, 200));
    EXPECT_EQ(image->bounding_rect(), QRectF(0, 0, 250, 200));
    EXPECT_EQ(image->scenePos(), origin + QPointF(100, 50)) << "cropped in place";
    EXPECT_EQ(child->scenePos(), child_scene) << "the child stays on its spot";
    EXPECT_EQ(image->get_full_item_rect(), QRectF(-100, -50, 400, 300));
    const QString id = image->object_id();
    const QString child_id = child->object_id();
    const auto stored_crop = [&] {
        return metadata_sections::read(rig->metadata(id), MetadataSection::Geometry).value("crop_rect").toList();
    };
    EXPECT_EQ(stored_crop(), (QVariantList{100, 50, 250, 200}));

    // One undo step per crop: undo shows and stores the whole picture in
    // its old place, the child still on its spot; redo crops again.
    ASSERT_EQ(stack->count(), steps + 1);
    stack->undo();
    EXPECT_EQ(image->crop_rect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(image->scenePos(), origin);
    EXPECT_EQ(image->bounding_rect().size(), QSizeF(400, 300));
    EXPECT_EQ(child->scenePos(), child_scene);
    EXPECT_EQ(stored_crop(), (QVariantList{0, 0, 400, 300}));
    stack->redo();
    EXPECT_EQ(image->crop_rect(), QRectF(100, 50, 250, 200));
    EXPECT_EQ(image->scenePos(), origin + QPointF(100, 50));
    EXPECT_EQ(child->scenePos(), child_scene);
    EXPECT_EQ(stored_crop(), (QVariantList{100, 50, 250, 200}));

    rig->reopen_case();
    settle();
    auto* back = qobject_cast<SelectableImageItem*>(by_id(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->crop_rect(), QRectF(100, 50, 250, 200));
    EXPECT_EQ(back->bounding_rect().size(), QSizeF(250, 200));
    CanvasObjectItem* child_back = nullptr;
    for (QGraphicsItem* c : back->childItems())
        if (auto* o = dynamic_cast<CanvasObjectItem*>(c); o && o->object_id() == child_id)
            child_back = o;
    ASSERT_NE(child_back, nullptr) << "the child is the picture's child again";
    EXPECT_NEAR(child_back->pos().x(), 150, 0.5);
    EXPECT_NEAR(child_back->pos().y(), 70, 0.5);
}

// A photo stored sideways is placed standing and reopens standing. A
// picture placed before orientation tags were applied keeps the pixels'
// stored order on reopening, so the crop and annotations laid out on them
// still fit.
TEST_F(PictureItemsTest, APhotoPlacedStandingReopensStandingAndAnOlderPictureKeepsItsStoredOrder)
{
    SelectableImageItem* image = drop_picture(write_oriented_picture(desk("phone.jpg"), 6, QSize(60, 40)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixmap().size(), QSize(40, 60));
    const QString id = image->object_id();
    EXPECT_EQ(metadata_sections::read(rig->metadata(id), MetadataSection::Source).value("orientation"), "applied");
    rig->reopen_case();
    settle();
    auto* back = qobject_cast<SelectableImageItem*>(by_id(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixmap().size(), QSize(40, 60));
    EXPECT_EQ(back->crop_rect(), QRectF(0, 0, 40, 60));

    // As an older case stored it: nothing said of the orientation, a crop
    // made on the stored order.
    back->registry()->update_metadata(id, MetadataSection::Source, QVariantMap{{"orientation", QVariant()}}, nullptr);
    back->registry()->update_metadata(id, MetadataSection::Geometry,
                                      QVariantMap{{"crop_rect", QVariantList{30, 0, 30, 40}}}, nullptr);
    rig->reopen_case();
    settle();
    auto* older = qobject_cast<SelectableImageItem*>(by_id(id));
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->pixmap().size(), QSize(60, 40));
    EXPECT_EQ(older->crop_rect(), QRectF(30, 0, 30, 40)) << "its crop still fits the picture";
}

// Native and edited versions: the first path stays native, a switch without
// an edit or to the shown version changes nothing, a switch keeps the crop,
// and a deleted edited file gives the native one on reopening.
TEST_F(PictureItemsTest, VersionsSwitchKeepTheCropAndFallBackToTheNative)
{
    SelectableImageItem* image = drop_picture(write_halves(desk("scan.png"), 200, 100));
    ASSERT_NE(image, nullptr);
    const QString id = image->object_id();
    const QString native = image->file_path();
    const auto source = [&] { return metadata_sections::read(rig->metadata(id), MetadataSection::Source); };
    EXPECT_FALSE(source().value("native_path").toString().isEmpty());
    const QVariant first_native = source().value("native_path");
    EXPECT_FALSE(image->has_edit());
    EXPECT_FALSE(image->set_active_version("edited")) << "no edited version yet";
    EXPECT_FALSE(image->set_active_version("native")) << "already shown";
    EXPECT_FALSE(image->set_active_version("sepia"));

    image->crop(QRectF(image->mapToScene(QPointF(0, 0)), image->mapToScene(QPointF(100, 50))));
    const QRectF crop = image->crop_rect();
    ASSERT_LT(crop.width(), 200);
    QImage edited_pixels(200, 100, QImage::Format_ARGB32);
    edited_pixels.fill(Qt::transparent);
    const QString edited = picture_versions::write_derivative(native, edited_pixels);
    ASSERT_FALSE(edited.isEmpty());
    SelectableImageItem::Versions v = image->versions();
    v.edited_path = edited;
    v.active_version = "edited";
    ASSERT_TRUE(image->apply_versions(v));
    EXPECT_TRUE(image->has_edit());
    EXPECT_EQ(image->active_version(), "edited");
    EXPECT_EQ(image->crop_rect(), crop) << "the crop is kept";

    EXPECT_TRUE(image->set_active_version("native"));
    EXPECT_EQ(image->file_path(), native);
    EXPECT_EQ(qAlpha(image->original_picture().pixel(5, 5)), 255);
    EXPECT_EQ(image->crop_rect(), crop);
    EXPECT_EQ(source().value("active_version"), "native");
    EXPECT_TRUE(image->set_active_version("edited"));
    EXPECT_EQ(source().value("native_path"), first_native) << "native_path is written once";

    ASSERT_TRUE(QFile::remove(edited));
    rig->reopen_case();
    settle();
    SelectableImageItem* back = first_of<SelectableImageItem>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->file_path(), native) << "the edited file is gone: the native one shows";
    EXPECT_FALSE(back->pixmap().isNull());
    EXPECT_EQ(back->active_version(), "native");
    EXPECT_FALSE(back->has_edit());
}

// A dropped SVG file is stored with its text and rebuilt; the item keeps a
// drawing rectangle at the origin of at least 1 x 1; a picture without a
// declared size is 200 x 200; a stored row whose text is refused now is
// skipped and stays stored.
TEST_F(PictureItemsTest, SvgPicturesAreStoredRebuiltAndRefusedRowsSkipped)
{
    QFile f(desk("mark.svg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SVG_HEAD + "<rect width='40' height='20' fill='#00ff00'/></svg>");
    f.close();
    rig->import->handle_path_drop(f.fileName(), QPointF(600, 400));
    settle();
    SelectableSvgItem* svg = first_of<SelectableSvgItem>();
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->bounding_rect(), QRectF(0, 0, 40, 20));
    svg->set_rect(QRectF(5, 5, 0, 30));
    EXPECT_EQ(svg->bounding_rect(), QRectF(0, 0, 1, 30)) << "drawn from the origin, at least one unit wide";
    svg->set_rect(QRectF(0, 0, 80, 40));
    const QString id = svg->object_id();
    EXPECT_EQ(rig->row(id).value("object_type"), "SVG");

    CanvasItemOptions o = SelectableSvgItem::svg_options(rig->registry.get());
    auto* unsized = SelectableSvgItem::create("<svg xmlns='http://www.w3.org/2000/svg'><rect/></svg>", std::move(o),
                                              nullptr, "unsized");
    ASSERT_NE(unsized, nullptr);
    EXPECT_EQ(unsized->bounding_rect(), QRectF(0, 0, 200, 200));
    QString refusal;
    EXPECT_EQ(SelectableSvgItem::create("no svg here", SelectableSvgItem::svg_options(rig->registry.get()), nullptr,
                                        "words.svg", &refusal),
              nullptr);
    EXPECT_EQ(refusal.toStdString(), "The SVG picture words.svg could not be read");
    delete unsized;

    rig->reopen_case();
    settle();
    auto* back = qobject_cast<SelectableSvgItem*>(by_id(id));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->is_valid());
    EXPECT_EQ(back->bounding_rect().size(), QSizeF(80, 40));
    EXPECT_TRUE(back->svg_data().contains("#00ff00"));

    // The stored text turned hostile: nothing is built, the row stays.
    back->registry()->update_metadata(
        id, MetadataSection::Svg,
        QVariantMap{{"svg_data", QString::fromUtf8(SVG_HEAD + "<image href='file:///etc/hostname'/></svg>")}}, nullptr);
    rig->reopen_case();
    settle();
    EXPECT_EQ(by_id(id), nullptr);
    EXPECT_EQ(rig->row(id).value("object_type"), "SVG");
}

// Copies of a cropped picture and of a drawing paste as new objects with
// the same picture (the crop travels with the whole source); hostile SVG
// blobs give nothing.
TEST_F(PictureItemsTest, PastedPicturesAndDrawingsAreNewObjectsAndHostileDrawingsAreRefused)
{
    SelectableImageItem* image = drop_picture(write_halves(desk("paste.png"), 200, 100));
    ASSERT_NE(image, nullptr);
    image->crop(QRectF(image->mapToScene(QPointF(0, 0)), image->mapToScene(QPointF(50, 25))));
    const QRectF crop = image->crop_rect();
    auto* drawing = SelectableSvgItem::create(SVG_HEAD + "<rect width='40' height='20' fill='#00ff00'/></svg>",
                                              SelectableSvgItem::svg_options(rig->registry.get()), nullptr, "copied");
    ASSERT_NE(drawing, nullptr);
    for (CanvasObjectItem* source : std::initializer_list<CanvasObjectItem*>{image, drawing}) {
        const QVariantMap blob = clipboard_blobs::blob_of(*source);
        QStringList ids;
        for (int i = 0; i < 2; ++i) {
            const PastedObject pasted = CanvasObjectFactory::create_from_metadata(blob);
            ASSERT_TRUE(pasted) << blob.value("type").toString().toStdString();
            ids << pasted->object_id();
            EXPECT_EQ(pasted->bounding_rect().size(), source->bounding_rect().size());
            if (auto* picture = qobject_cast<SelectableImageItem*>(pasted.get())) {
                EXPECT_EQ(picture->crop_rect(), crop);
                EXPECT_EQ(picture->pixmap().size(), QSize(200, 100));
            }
            if (auto* svg = qobject_cast<SelectableSvgItem*>(pasted.get())) {
                EXPECT_EQ(svg->svg_data(), drawing->svg_data());
            }
        }
        EXPECT_NE(ids[0], ids[1]);
        EXPECT_FALSE(ids.contains(source->object_id()));
    }
    const QString hostile[] = {
        QString::fromUtf8(SVG_HEAD + "<image href='file:///etc/hostname'/></svg>"),
        QString::fromUtf8(SVG_HEAD + QByteArray(svg_check::MAX_BYTES, ' ') + "</svg>"),
        QStringLiteral("<svg"),
    };
    for (const QString& text : hostile)
        EXPECT_FALSE(CanvasObjectFactory::create_from_metadata({{"type", "SVG"}, {"svg_data", text}}));
    // A picture blob carrying an SVG drawing as its pixels is refused too.
    const QByteArray drawn = SVG_HEAD + "<image href='file:///etc/hostname'/></svg>";
    EXPECT_FALSE(CanvasObjectFactory::create_from_metadata(
        {{"type", "Image"}, {"image_data", QString::fromLatin1(drawn.toBase64())}}));
    delete drawing;
}

// A dragged handle shows the last rendering stretched; the release renders
// once at the size shown and scales the children by the final ratio.
TEST_F(PictureItemsTest, AHandleDragStretchesThePreviewAndTheReleaseRendersAgain)
{
    SelectableImageItem* image = drop_picture(write_halves(desk("drag.png"), 400, 300));
    ASSERT_NE(image, nullptr);
    image->setScale(1.0);
    auto* child = make_canvas_item<SelectableImageItem>(QPixmap::fromImage(QImage(10, 10, QImage::Format_RGB32)),
                                                        SelectableImageItem::image_options(rig->registry.get()), image);
    child->setPos(100, 100);
    GlobalStageCanvas* view = rig->canvas.get();
    view->resize(1200, 900);
    view->resetTransform();
    view->centerOn(image);
    view->viewport()->grab();
    const QSize first = image->display_pixmap().size();
    ASSERT_EQ(first, QSize(400, 300)) << "rendered at the pixels it covers";

    image->resizing = true;
    image->set_rect(QRectF(0, 0, 300, 225));
    image->set_rect(QRectF(0, 0, 200, 150));
    view->viewport()->grab();
    EXPECT_EQ(image->display_pixmap().size(), first) << "the preview is the last rendering, stretched";
    EXPECT_EQ(child->pos(), QPointF(100, 100)) << "children wait for the release";

    image->on_resize_finished();
    image->resizing = false;
    EXPECT_EQ(child->pos(), QPointF(50, 50)) << "scaled once by the final ratio";
    view->viewport()->grab();
    EXPECT_EQ(image->display_pixmap().size(), QSize(200, 150)) << "rendered again at the final size";
}

// White removal on a selected picture: a run while one runs is refused and
// changes nothing; the run's result is the edited version beside the
// native file, one undo step; a picture deleted during the run is skipped.
TEST_F(PictureItemsTest, AWhiteRemovalRunIsAloneAndSkipsAPictureDeletedMeanwhile)
{
    QImage scan(200, 100, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter(&scan).fillRect(50, 25, 100, 50, Qt::black);
    const QString native = desk("scan.png");
    ASSERT_TRUE(scan.save(native, "PNG"));
    SelectableImageItem* image = drop_picture(native);
    ASSERT_NE(image, nullptr);
    const QString shown = image->file_path();
    UndoManager& undo = rig->history;
    context().matrix = rig->registry.get();
    TransparencyProcessor processor;
    TransparencyProcessor::Collaborators with;
    with.canvas = rig->canvas.get();
    with.undo = &undo;
    with.matrix = rig->registry.get();
    processor.initialize(with);
    rig->canvas->scene()->clearSelection();
    EXPECT_FALSE(processor.apply(QStringLiteral("auto"))) << "nothing selected";

    image->setSelected(true);
    QSignalSpy finished(&processor, &TransparencyProcessor::finished);
    ASSERT_TRUE(processor.apply(QStringLiteral("auto")));
    EXPECT_TRUE(processor.is_running());
    EXPECT_FALSE(processor.apply(QStringLiteral("fast_erase"))) << "a second run is refused";
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(processor.is_running());
    EXPECT_EQ(image->active_version(), QStringLiteral("edited"));
    EXPECT_TRUE(image->file_path().endsWith(QStringLiteral("_edited.png"))) << image->file_path().toStdString();
    EXPECT_EQ(qAlpha(image->original_picture().pixel(2, 2)), 0);
    EXPECT_EQ(undo.stack()->undoText(), QStringLiteral("Remove white pixels"));
    undo.undo();
    EXPECT_EQ(image->file_path(), shown) << "undo shows the native file";

    // Deleted while its pixels are processed: skipped, no step, no crash.
    const int steps = undo.stack()->count();
    ASSERT_TRUE(processor.apply(QStringLiteral("auto")));
    image->registry()->unregister_object(image->object_id(), image);
    delete image;
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(undo.stack()->count(), steps);
}
