// A thumbnail render inside another capture leaves the outer capture's
// ghost flag as it found it, so the outer frame never shows handles.
#include "core/canvas/ghost_paint.h"
#include "core/presentation_service/thumbnail_generator.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <optional>

TEST(ThumbnailGhostFlag, TheValueFoundIsPutBack)
{
    for (const bool before : {false, true}) {
        QGraphicsScene scene(0, 0, 1920, 1080);
        QGraphicsRectItem* page = scene.addRect(0, 0, 1920, 1080, Qt::NoPen, Qt::white);
        std::optional<ghost_paint::Scope> outer;
        if (before)
            outer.emplace(&scene);
        const QByteArray png = ThumbnailGenerator::render_to_png_bytes(&scene, scene.sceneRect(), page, {});
        EXPECT_FALSE(png.isEmpty());
        EXPECT_EQ(ghost_paint::active(&scene), before);
    }
}
