/*
 * Adapts the preview scene to the interface the print service reads, answering each call from the
 * scene and keeping no copy.
 */
#pragma once

#include "core/print_manager/print_preview_scene.h"
#include "core/services/printing/print_service.h"

// The preview scene as the print service reads it.
class PreviewPrintSource : public PrintPreviewSource
{
public:
    explicit PreviewPrintSource(PrintPreviewScene* scene) : m_scene(scene) {}

    QGraphicsScene* preview_scene() override { return m_scene; }
    QList<Sheet> sheets() const override;
    QList<QGraphicsScene*> source_scenes() const override { return m_scene->source_scenes(); }
    QList<SourceItem> source_items(int sheet) const override;
    QList<QGraphicsItem*> chrome_items() const override { return m_scene->chrome_items(); }

private:
    // Borrowed, not owned: it must be non-null and outlive this object.
    PrintPreviewScene* m_scene;
};
