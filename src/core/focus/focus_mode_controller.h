#pragma once

#include "core/focus/focus_items.h"

#include <QGraphicsScene>
#include <QObject>
#include <QPointer>
#include <QRectF>

class CanvasObjectItem;
class ModeManager;

// The canvas half of focus mode for one view's scene: on the mode manager's
// focus item it dims the scene, frames the item with the crop rectangle
// (held to the item's full extent) and freezes media items; when focus ends
// a moved frame is applied as the item's crop and both leave the scene.
class FocusModeController : public QObject
{
    Q_OBJECT

public:
    static constexpr int ENTRY_FLAG_MS = 400;
    static constexpr double OVERLAY_MARGIN = 5000;

    FocusModeController(QGraphicsScene* scene, ModeManager* modes);
    ~FocusModeController() override;

    void set_scene(QGraphicsScene* scene);
    QGraphicsScene* scene() const { return m_scene.data(); }
    FocusCropRectItem* crop_rect() const { return m_crop.data(); }
    FocusOverlayItem* overlay() const { return m_overlay.data(); }
    CanvasObjectItem* focused_item() const;

    // Items with full-canvas editors of their own, and highlight boxes, get
    // no frame.
    static bool takes_frame(QObject* item);
    // Transcripts, maps and flag timelines: full-canvas editors of their own.
    static bool has_own_editor(QObject* item);

signals:
    // The frame moved or changed size (scene rectangle).
    void crop_changed(const QRectF& scene_rect);

public slots:
    void on_focus_item_changed(QObject* item);
    // After the focused page shows another page: the frame covers it whole.
    void update_crop_for_page_change();

private:
    void enter_focus_mode(QObject* item);
    void exit_focus_mode();
    void on_overlay_double_clicked();
    void refresh_all_handles();
    // The frame and the dimming, made again when a deleted scene took them.
    void ensure_items();

    QPointer<QGraphicsScene> m_scene;
    QPointer<ModeManager> m_modes;
    QPointer<FocusCropRectItem> m_crop;
    QPointer<FocusOverlayItem> m_overlay;
    QPointer<QObject> m_item;
    QRectF m_initial;
};
