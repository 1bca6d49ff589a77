// A thumbnail render inside another capture leaves the outer capture's
// ghost flag as it found it, so the outer frame never shows handles.
#include "core/presentation_service/thumbnail_generator.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

TEST(ThumbnailGhostFlag, TheValueFoundIsPutBack)
{
    for (const QVariant& before : {QVariant(), QVariant(false), QVariant(true)}) {
        QGraphicsScene scene(0, 0, 1920, 1080);
        QGraphicsRectItem* page = scene.addRect(0, 0, 1920, 1080, Qt::NoPen, Qt::white);
        if (before.isValid())
            scene.setProperty("is_thumbnail_render", before);
        const QByteArray png = ThumbnailGenerator::render_to_png_bytes(&scene, scene.sceneRect(), page, {});
        EXPECT_FALSE(png.isEmpty());
        EXPECT_EQ(scene.property("is_thumbnail_render"), before);
    }
}
