#pragma once

#include "core/models/object_record.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>

class CanvasObjectItem;
class CaseDocument;
class GlobalStageCanvas;
class Hydrator;
class MatrixSlideObjects;

// The canvas's side of the case document: an object added to the slide on
// show is built from its record through the hydration table and mounted,
// one changed is drawn again from its record by each of its live copies,
// one removed leaves the scene. What is announced of a slide not shown (an
// undo pressed on another slide) is remembered and done when that slide
// shows again, over the live items it kept. Nothing here writes a row.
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
    // An item put under the parent its record names (an undone or redone
    // drag onto or off a page).
    void reseat(CanvasObjectItem& item, const ObjectRecord& record);
    // Whether an item of the object stood on the scene shown.
    bool take_away(const QString& object_id);
    // The remembered announcements of the slide now shown.
    void catch_up();

    QPointer<CaseDocument> m_document;
    QPointer<GlobalStageCanvas> m_canvas;
    QPointer<MatrixSlideObjects> m_registry;
    const Hydrator& m_item_types;
    // Objects announced while their items were not on the scene shown.
    QSet<QString> m_behind;
};
