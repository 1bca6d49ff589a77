/*
 * Feeds metadata maps to CanvasObjectFactory and checks the resulting objects: id, registry row,
 * geometry, colours, children and pictures. SetUp registers one simple builder for each listed
 * kind, so the factory's own steps can be seen without the real item classes, and captures log
 * lines to check refusals. The builders and the log sink outlive a single fixture unless removed,
 * so TearDown takes both out before the base class goes down. A pasted object is owned by its
 * PastedObject until it gets a scene or a parent; dropped before that, it takes its row along.
 */
#include "case_fixture.h"

#include "core/diagnostics/logger.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Held in a function because the log sink is a plain function and can carry no state of its own.
// The list lives across tests, which is why SetUp empties it.
QStringList& log_lines()
{
    static QStringList lines;
    return lines;
}

void capture(const QByteArray& line) { log_lines().append(QString::fromUtf8(line)); }

QString png_base64(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size and a format starts with undefined pixels, so it is filled before
    // it is saved.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Both SetUp and TearDown walk this list, so a kind added here is also unregistered. Video and PDF
// are not in it, and the case on types expects both to build nothing.
const kinds::ObjectKind BUILT_KINDS[] = {kinds::ObjectKind::Highlight, kinds::ObjectKind::Text,
                                         kinds::ObjectKind::Image,     kinds::ObjectKind::Map,
                                         kinds::ObjectKind::MapMarker, kinds::ObjectKind::Bates};

} // namespace

class PasteFactoryTest : public CaseFixture
{
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        // The lambda captures this fixture and reads matrix when it is called, so the builders
        // must be gone before the fixture is.
        for (const kinds::ObjectKind kind : BUILT_KINDS)
            CanvasObjectFactory::register_builder(kind, [this](const PasteRequest& request) {
                auto* item = make_canvas_item<EditableRect>(matrix.get(), request.object_id, request.rect,
                                                            request.element_name);
                // Marks the item from the requested type, since one class serves all the kinds
                // here and cannot tell them apart by itself.
                item->is_map = request.type == QLatin1String("Map");
                // Keeps the decoded picture the factory handed over, so a test can tell whether
                // one arrived.
                last_image = request.image;
                return item;
            });
        log_lines().clear();
        set_log_sink_for_tests(&capture);
    }
    void TearDown() override
    {
        // The sink goes first, so that lines written during the rest of the teardown are not
        // captured.
        set_log_sink_for_tests(nullptr);
        for (const kinds::ObjectKind kind : BUILT_KINDS)
            CanvasObjectFactory::unregister_builder(kind);
        CaseFixture::TearDown();
    }

    // Pastes and places the object on the scene.
    CanvasObjectItem* paste(const QVariantMap& blob)
    {
        PastedObject pasted = CanvasObjectFactory::create_from_metadata(blob);
        // The object is placed before pasted goes out of scope, because an unplaced one is
        // destroyed with it and the returned pointer would dangle. A refused paste gives null.
        if (pasted)
            scene.addItem(pasted.get());
        return pasted.get();
    }

    QImage last_image;
};

TEST_F(PasteFactoryTest, EveryPasteMintsAFreshIdAndRow)
{
    const QVariantMap blob{{"id", "hl_source"},
                           {"type", "Highlight"},
                           {"geometry", QVariantMap{{"x", 5}, {"y", 6}, {"w", 200}, {"h", 50}}}};
    CanvasObjectItem* first = paste(blob);
    CanvasObjectItem* second = paste(blob);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->object_id(), second->object_id());
    // The id in the blob belongs to the copied object. Reusing it would put two objects on one
    // registry row.
    EXPECT_NE(first->object_id(), QStringLiteral("hl_source"));
    EXPECT_TRUE(first->object_id().startsWith(QLatin1String("highlight_")))
        << "ids begin with the element name in lower case, as a drawn object's do: "
        << first->object_id().toStdString();
    EXPECT_TRUE(row(first->object_id()).has_value());
    EXPECT_TRUE(row(second->object_id()).has_value());
    // The local rectangle takes only w and h from the geometry: x = 5 and y = 6 do not appear in
    // it, and its origin stays at (0, 0).
    EXPECT_EQ(first->rect(), QRectF(0, 0, 200, 50));
    EXPECT_EQ(paste({{"type", "Text"}})->rect(), QRectF(0, 0, 100, 100)) << "no geometry: 100 x 100";
}

TEST_F(PasteFactoryTest, AnObjectDroppedUnplacedLeavesNoRowBehind)
{
    QString id;
    {
        PastedObject pasted = CanvasObjectFactory::create_from_metadata({{"type", "Highlight"}});
        ASSERT_TRUE(pasted);
        // Copied out, since the object is gone by the time the row is looked up.
        id = pasted->object_id();
        ASSERT_TRUE(row(id).has_value()) << "a pasted object is live from its construction";
    }
    EXPECT_FALSE(row(id).has_value());
    EXPECT_EQ(matrix->get_controller(id), nullptr);
}

TEST_F(PasteFactoryTest, TypesAndLandingParents)
{
    struct Case
    {
        const char* type;
        bool with_parent;
        bool built;
    };
    // Bates appears twice to show that the parent alone decides. Image has a builder registered
    // and still fails, because its blob carries no picture.
    const QList<Case> cases = {
        {"Bates", false, false}, {"Bates", true, true},   {"MapMarker", false, false}, {"Video", false, false},
        {"PDF", false, false},   {"Image", false, false}, {"", false, false},
    };
    EditableRect* map = add_rect(QStringLiteral("map_1"), QRectF(0, 0, 300, 300));
    for (const Case& c : cases) {
        PastedObject pasted = CanvasObjectFactory::create_from_metadata({{"type", c.type}},
                                                                        c.with_parent ? map : nullptr);
        EXPECT_EQ(bool(pasted), c.built) << c.type << " " << c.with_parent;
        // A parent counts as a place just as a scene does: the map takes the item over, and it
        // outlives the end of this loop pass.
        if (pasted)
            pasted->setParentItem(map);
    }
    // Exactly one line: the pass with a parent must not log a refusal, and the refused MapMarker
    // does not count towards Bates.
    EXPECT_TRUE(log_lines().filter("Refused to paste child-only object 'Bates' onto bare canvas").size() == 1);
}

TEST_F(PasteFactoryTest, ColoursRotationScaleAndZAreApplied)
{
    CanvasObjectItem* item = paste({{"type", "Highlight"},
                                    {"brush_color", "#ffff00"},
                                    {"color", "#ff0000"},
                                    {"pen_color", "#800000ff"},
                                    {"rotation", 30},
                                    {"scale", 2},
                                    {"z_value", 7}});
    ASSERT_TRUE(item);
    // The blob gives both brush_color and color, and brush_color wins: the brush is yellow, not
    // red.
    EXPECT_EQ(item->custom_brush_color(), QColor(Qt::yellow));
    EXPECT_EQ(item->rotation(), 30);
    EXPECT_EQ(item->scale(), 2);
    EXPECT_EQ(item->zValue(), 7);
    const QVariantMap visuals = stored_section(item->object_id(), QStringLiteral("visuals"));
    // Colours are stored with their alpha in front, so #ffff00 comes back as #ffffff00. The pen
    // colour already has an alpha of 80, which has to survive. Lower case keeps the check
    // independent of how the digits are written.
    EXPECT_EQ(visuals.value("brush_color").toString().toLower(), QStringLiteral("#ffffff00"));
    EXPECT_EQ(visuals.value("pen_color").toString().toLower(), QStringLiteral("#800000ff"));
}

TEST_F(PasteFactoryTest, AMapBringsItsChildrenWithTheirSections)
{
    const QVariantMap marker{{"type", "MapMarker"},
                             {"geo", QVariantMap{{"lat", 51.5}, {"lon", -0.12}}},
                             {"link", QVariantMap{{"slide_id", "slide_z"}}}};
    const QVariantMap bates{{"type", "Bates"}};
    CanvasObjectItem* map = paste(
        {{"type", "Map"}, {"children", QVariantList{marker, bates, QVariantMap{{"type", "Nope"}}}}});
    ASSERT_TRUE(map);
    const QList<QGraphicsItem*> children = map->childItems();
    // Three children go in and two come out: the unknown type is skipped without failing the map
    // or its other children. Bates is built here because the map is its parent.
    ASSERT_EQ(children.size(), 2);
    // The marker is first in the blob, and Qt lists children of equal stacking in the order they
    // were added, so the first child is the pin.
    auto* pin = qobject_cast<CanvasObjectItem*>(children.first()->toGraphicsObject());
    ASSERT_TRUE(pin);
    EXPECT_DOUBLE_EQ(stored_section(pin->object_id(), QStringLiteral("geo")).value("lat").toDouble(), 51.5);
    EXPECT_EQ(stored_section(pin->object_id(), QStringLiteral("link")).value("slide_id").toString(),
              QStringLiteral("slide_z"));
    // The parent id has to be the one just minted for this map, or the child's row would not lead
    // back to it.
    EXPECT_EQ(row(pin->object_id())->value(QStringLiteral("parent_id")).toString(), map->object_id());
}

TEST_F(PasteFactoryTest, PicturesAreAcceptedOnlyFromBoundedImagesAndRegularFiles)
{
    // A named file is read only inside the open case; one beside it is not.
    const QString png = QDir(disk.folder()).filePath(QStringLiteral("photo.png"));
    QImage photo(QSize(8, 6), QImage::Format_ARGB32);
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(png));
    const QString outside = disk.root_file(QStringLiteral("outside.png"));
    ASSERT_TRUE(photo.save(outside));
    // The name ends in .png but the content is text, so a check of the extension alone would let
    // it through.
    const QString fake = QDir(disk.folder()).filePath(QStringLiteral("notes.png"));
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    // A header claiming a picture far above the decode bound.
    const QString huge = QDir(disk.folder()).filePath(QStringLiteral("huge.pgm"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header claims 30000 x 30000, or 900 million pixels, while only 64 bytes follow. The
        // refusal has to rest on the claimed size, before memory for the picture is taken.
        f.write("P5\n30000 30000\n255\n");
        f.write(QByteArray(64, '\0'));
    }
    // A folder with a picture's name: the path exists, but it is not a regular file.
    ASSERT_TRUE(QDir(disk.root()).mkdir(QStringLiteral("folder.png")));

    struct Case
    {
        const char* name;
        QVariantMap blob;
        bool accepted;
    };
    const QList<Case> cases = {
        {"png file", {{"file_path", png}}, true},
        {"png file outside the case", {{"file_path", outside}}, false},
        {"embedded png", {{"image_data", png_base64(QSize(3, 2), Qt::blue)}}, true},
        {"missing file", {{"file_path", disk.root_file("gone.png")}}, false},
        {"folder", {{"file_path", disk.root_file("folder.png")}}, false},
        {"text named png", {{"file_path", fake}}, false},
        {"oversized picture", {{"file_path", huge}}, false},
        {"bad base64", {{"image_data", "!!not base64!!"}}, false},
        {"no picture", {}, false},
    };
    for (const Case& c : cases) {
        QVariantMap blob = c.blob;
        blob.insert("type", "Image");
        // Reset for each case, so that an accepted one cannot pass on the picture left by the case
        // before it.
        last_image = QImage();
        CanvasObjectItem* item = paste(blob);
        EXPECT_EQ(item != nullptr, c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_FALSE(last_image.isNull()) << c.name;
        }
    }
    // Calls the decoder without the paste around it. The size of 8 x 6 shows that the picture
    // arrives unscaled.
    EXPECT_EQ(CanvasObjectFactory::decode_picture({{"file_path", png}})->size(), QSize(8, 6));
    EXPECT_TRUE(log_lines().filter("too large to decode").size() == 1);
    // The refusals above are logged, but no captured line may contain the folder the test files
    // lie under.
    EXPECT_TRUE(log_lines().filter(disk.root()).isEmpty()) << "paths are redacted in the log";
}
