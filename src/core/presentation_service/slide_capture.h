#pragma once

#include "core/presentation_service/slide_collaborators.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MatrixSlideObjects;
class PresentationService;
class QImage;
class ThumbnailPipeline;

// Takes the canvas into slides: the slide on screen recorded (view, page,
// objects, picture) when edited since, and a new slide made of the canvas,
// empty or as it shows, as the user's Add slide does. The slide shown and
// the switch under way are the switching service's. GUI thread only.
class SlideCapture : public QObject
{
    Q_OBJECT

public:
    explicit SlideCapture(QObject* parent = nullptr);

    // The service whose slides this takes, its pictures, and the
    // collaborators the service was handed.
    void initialize(PresentationService& slides, ThumbnailPipeline& thumbnails,
                    const SlideCollaborators& collaborators);

    // `force_new`: a new slide of the canvas (`clear_items`: an empty one);
    // otherwise the slide on screen recorded when edited since.
    void capture_current_slide(bool force_new = false, bool clear_items = false);
    // The slide on screen recorded when edited since; `drawn`: its tile,
    // already drawn over earlier turns.
    void capture_shown(const QImage* drawn);
    // The slide on screen captured when edited since its last picture, as
    // it is left (not a large one: its render would hold the switch).
    void capture_left_slide();
    // The slide on screen captured now when edited since its last picture
    // (as a switch leaves it), while the case's slide is still on screen;
    // its picture is encoded on the encoder's thread. With `wait`, the
    // pictures being encoded are stored before it returns.
    void settle_thumbnails(bool wait = true);

public slots:
    // A new empty slide, shown.
    void request_new_slide();
    // The user's Add slide: a new slide as one undo step.
    void add_slide();

private:
    void capture_steps(bool force_new, bool clear_items, const QImage* drawn);
    void capture(bool force_new, const QImage* drawn);
    bool is_canvas_mode() const;
    QString current_pdf_path() const;
    MatrixSlideObjects& matrix() const;

    QPointer<PresentationService> m_slides;
    QPointer<ThumbnailPipeline> m_thumbnails;
    SlideCollaborators m_c;
};
