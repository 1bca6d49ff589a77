/*
 * Holds back rendered frames until they stop arriving, then publishes the newest one. Video frames
 * go out at once, unless frozen.
 */
#include "core/presentation_projector/projector_controller.h"

ProjectorController::ProjectorController(QObject* parent, int settle_ms) : QObject(parent), settle(this)
{
    settle.setSingleShot(true);
    settle.setInterval(settle_ms);
    connect(&settle, &QTimer::timeout, this, &ProjectorController::commit);
}

void ProjectorController::submit_frame(const QImage& image)
{
    pending = image;
    // Restarts a running timer: at 600 ms, frames at 0 and 400 commit once, at 1000. While frozen,
    // the newest frame just waits for unfreeze.
    if (!frozen)
        settle.start();
}

void ProjectorController::push_video_frame(const QImage& image)
{
    if (frozen || image.isNull())
        return;
    current = image;
    emit video_frame(current);
}

void ProjectorController::freeze()
{
    frozen = true;
    settle.stop();
}

void ProjectorController::unfreeze()
{
    frozen = false;
    if (pending)
        settle.start();
}

void ProjectorController::force_commit()
{
    settle.stop();
    commit();
}

void ProjectorController::commit()
{
    // A forced commit can't break a freeze either; the pending frame is kept.
    if (!pending || frozen)
        return;
    current = *pending;
    pending.reset();
    emit frame_changed(current);
}
