// Every kind of object the clipboard carries, copied and pasted twice: two
// new objects, each with its own id and row, painting the same picture as
// the original.
#include "image_tools_fixture.h"

#include "core/image_tools/clipboard_blobs.h"
#include "core/image_tools/selectable_highlight_item.h"
#include "core/image_tools/selectable_line_item.h"
#include "core/image_tools/selectable_path_item.h"
#include "core/image_tools/selectable_rect_item.h"
#include "core/image_tools/text_box_item.h"
#include "core/image_tools/vector_selection_manager.h"
#include "core/services/canvas/canvas_object_factory.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <functional>

namespace {

// The object painted alone into an image of its box.
QImage picture_of(CanvasObjectItem& item)
{
    // The margin of 4 keeps line width and smoothed edges that reach past the box inside the
    // picture.
    const QRectF box = item.bounding_rect().adjusted(-4, -4, 4, 4);
    QImage image(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the corner of the box to 0, 0. The item's place on the scene plays no part, so the
    // source at 30, 40 can be compared with copies standing elsewhere.
    painter.translate(-box.topLeft());
    QStyleOptionGraphicsItem option;
    item.paint_item(&painter, &option, nullptr);
    return image;
}

} // namespace

using ClipboardKinds = ImageToolsFixture;

TEST_F(ClipboardKinds, EachKindPastedTwiceIsTwoNewObjectsWithTheSamePicture)
{
    // One kind of object to copy. The maker is a function, so each source is created only when its
    // turn in the loop comes.
    struct Kind
    {
        const char* name;
        std::function<CanvasObjectItem*()> make;
        const char* blob_type = nullptr; // another type for the same blob
    };
    // The pen colour is set explicitly, so that a paste which loses it would show in the picture.
    // The lambdas in the list hold this one by reference and must not outlive it.
    const auto rect = [this](const char* element) {
        auto* r = make_canvas_item<SelectableRectItem>(QRectF(0, 0, 90, 60), options(QLatin1String(element)));
        r->set_custom_pen_color(QColor(200, 0, 0));
        return r;
    };
    const std::vector<Kind> kinds{
        {"Highlight",
         [this] { return make_canvas_item<SelectableHighlightItem>(QRectF(0, 0, 120, 30), options("Highlight Box")); }},
        {"Rectangle", [&] { return rect("Rectangle"); }},
        {"Square", [&] { return rect("Rectangle"); }, "Square"},
        {"Text",
         [this] {
             auto* box = make_canvas_item<TextBoxItem>(QRectF(0, 0, 200, 50), options("Text Box"), nullptr,
                                                       QStringLiteral("Exhibit 4"));
             box->set_color(QColor(0, 0, 160));
             return box;
         }},
        {"Line", [this] { return make_canvas_item<SelectableLineItem>(QLineF(0, 0, 120, 40), options("Line")); }},
        {"Arrow", [this] { return make_canvas_item<SelectableArrowItem>(QLineF(0, 40, 120, 0), options("Arrow")); }},
        {"Path",
         [this] {
             return make_canvas_item<SelectablePathItem>(
                 QList<PathPoint>{PathPoint(QPointF(0, 0)), PathPoint(QPointF(80, 10)), PathPoint(QPointF(40, 70))},
                 options("Path"), true);
         }},
        {"Brush",
         [this] {
             QPainterPath track(QPointF(0, 0));
             track.lineTo(120, 30);
             QPainterPathStroker stroker;
             stroker.setWidth(16);
             stroker.setCapStyle(Qt::RoundCap);
             // Half the stroke width of 16 is 8, so the shift by 8, 8 brings the round cap at the
             // start of the track back to about 0, 0.
             auto* stroke = make_canvas_item<VectorSelectionManager>(stroker.createStroke(track).translated(8, 8),
                                                                     options("Vector Selection"));
             stroke->set_use_black_default(true);
             stroke->set_custom_brush_color(QColor(0, 90, 200));
             return stroke;
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        CanvasObjectItem* source = k.make();
        scene.addItem(source);
        source->setPos(30, 40);
        // Both copies are made from this one blob, so pasting once must not use it up.
        QVariantMap blob = clipboard_blobs::blob_of(*source);
        ASSERT_FALSE(blob.isEmpty());
        // The square is a rectangle's blob under another type name; it must still give the
        // source's class and picture.
        if (k.blob_type)
            blob.insert(QStringLiteral("type"), QLatin1String(k.blob_type));
        const QImage original = picture_of(*source);
        // Two empty pictures would compare equal and prove nothing, so the source must differ from
        // a white image. Size and format are taken from the original because image comparison
        // counts them too.
        QImage blank(original.size(), original.format());
        blank.fill(Qt::white);
        ASSERT_NE(original, blank) << "the source paints something";
        // The list starts with the source's id and grows with each copy, so the second copy is
        // checked against the source and the first.
        QStringList ids{source->object_id()};
        for (int copy = 0; copy < 2; ++copy) {
            PastedObject pasted = CanvasObjectFactory::create_from_metadata(blob);
            ASSERT_TRUE(pasted) << "copy " << copy;
            // release hands the bare item out of its holder, and adding it to the scene makes the
            // scene its owner.
            CanvasObjectItem* item = pasted.release();
            scene.addItem(item);
            EXPECT_FALSE(ids.contains(item->object_id())) << "a new id";
            ids << item->object_id();
            EXPECT_TRUE(matrix->has_object(item->object_id())) << "with its own row";
            EXPECT_EQ(QString::fromLatin1(item->metaObject()->className()),
                      QString::fromLatin1(source->metaObject()->className()));
            EXPECT_EQ(picture_of(*item), original) << "the same picture";
        }
    }
}
