#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/modes/stage_mode.h"

class InteractionHost;
class QAbstractGraphicsShapeItem;

// The stage mode (StageMode): the slide canvas with its white background, or
// the content alone (page viewer).
class ModeStageManager : public QObject
{
    Q_OBJECT
public:
    // The shell builds one and publishes it; tests build their own.
    explicit ModeStageManager(QObject* parent = nullptr, StageMode initial_mode = StageMode::Canvas);

    // The object registry: asked whether a batch is open, and told on the
    // next event-loop turn whether the canvas is hidden (its audit freeze).
    void set_registry(InteractionHost* registry) { m_registry = registry; }

    StageMode current_mode() const { return m_current_mode; }
    void set_current_mode(StageMode mode) { set_mode(mode); }

    // Dropped (not queued) while a registry batch is open.
    void set_mode(StageMode mode);
    bool is_canvas_mode() const;
    bool is_page_viewer_mode() const;
    // White in canvas mode, no brush otherwise; a missing item is ignored.
    void sync_background(QAbstractGraphicsShapeItem* item) const;

signals:
    void mode_changed(StageMode mode);

private:
    InteractionHost* m_registry = nullptr;
    StageMode m_current_mode;
};
