#pragma once

#include "core/models/object_record.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class CanvasObjectItem;
class CaseDocument;
class GlobalStageCanvas;
class Hydrator;
class MatrixSlideObjects;

// The canvas's side of the case document: an object added to the slide on
// show is built from its record through the hydration table and mounted,
// one changed is drawn again from its record by each of its live copies,
// one removed leaves the scene. Nothing here writes a row.
class StageDocumentObserver : public QObject
{
    Q_OBJECT
public:
    // `item_types` builds an item from its record; it outlives the observer.
    StageDocumentObserver(CaseDocument* document, GlobalStageCanvas* canvas, MatrixSlideObjects* registry,
                          const Hydrator& item_types, QObject* parent = nullptr);

    // The live item of an object on the slide shown; none when not built.
    CanvasObjectItem* item_of(const QString& object_id) const;

private:
    void build(const QString& object_id);
    void redraw(const QString& object_id, ChangedFlags changed);
    void take_away(const QString& object_id);

    QPointer<CaseDocument> m_document;
    QPointer<GlobalStageCanvas> m_canvas;
    QPointer<MatrixSlideObjects> m_registry;
    const Hydrator& m_item_types;
};
