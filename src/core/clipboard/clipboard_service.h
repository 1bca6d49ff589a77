#pragma once

#include "core/clipboard/clipboard_manager.h"
#include "core/services/canvas/named_files.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>

class BaseClipboardProvider;
class CanvasObjectItem;
class CaseDocument;
class GlobalStageCanvas;
class MatrixSlideObjects;
class SelectionManager;
class UndoManager;

// What the clipboard service works with, built once by the shell.
struct ClipboardServiceParts
{
    std::shared_ptr<BaseClipboardProvider> provider;
    UndoManager* undo = nullptr;
    SelectionManager* selection = nullptr;
    MatrixSlideObjects* registry = nullptr;
    // The case document a paste is asked of (one step of the pasted
    // objects' records); made after the service, so asked for when needed.
    std::function<CaseDocument*()> document;
};

// Every copy, paste and special copy on the canvas: what is copied (the
// selection, or the whole slide), the reference frame, and where pasted
// content lands. Holds no state between calls but its collaborators.
class ClipboardService : public QObject
{
    Q_OBJECT

public:
    enum class PasteMode { Native, Pixels };
    // "pixels" is Pixels; anything else pastes natively.
    static PasteMode paste_mode_from_string(const QString& mode);

    ClipboardService(const ClipboardServiceParts& parts, QObject* parent = nullptr);

    // False when nothing selected gave a record; the clipboard is then left
    // alone.
    bool copy_selection(GlobalStageCanvas* view);
    // The objects added (one undo step), in order; file paths go to the
    // canvas's file-drop channel and add nothing here.
    QList<CanvasObjectItem*> paste_items(GlobalStageCanvas* view, PasteMode mode = PasteMode::Native);
    // With nothing selected the whole slide is copied.
    bool special_copy(GlobalStageCanvas* view, SpecialCopy kind);
    // The trial payloads for receiving programs (PowerPoint flavours).
    bool copy_test_payload(const QString& kind);

    // The page rectangle, else the scene's; empty without a scene.
    static QRectF canvas_rect(const GlobalStageCanvas* view);

private:
    QList<CanvasObjectItem*> place(GlobalStageCanvas* view, const QList<QVariantMap>& records, const QPointF& shift,
                                   NamedFiles files = NamedFiles::InsideOpenCase);
    QList<CanvasObjectItem*> paste_picture(GlobalStageCanvas* view, const QImage& image, const QPointF& centre);
    QList<CanvasObjectItem*> paste_svg(GlobalStageCanvas* view, const QByteArray& svg, PasteMode mode,
                                       const QPointF& centre);

    ClipboardServiceParts m_parts;
};
