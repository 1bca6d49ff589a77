#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QScreen;

// A frozen picture of the covered screens for the eyedropper.
struct ScreenCapture
{
    QImage image;
    // Logical desktop rectangle the picture spans (its origin may be negative).
    QRect bounds;
    double ratio = 1.0;
    // The logical rectangles of the screens the picture holds.
    QList<QRect> covered;
};

// Takes the screens to leave out; none (or a null picture) when nothing could be grabbed.
using CaptureProvider = std::function<std::optional<ScreenCapture>(const QList<QScreen*>& excluded)>;

namespace screen_pipette {

// The screens to cover: every screen that meets no excluded rectangle (one
// that overlaps an excluded screen by a pixel is dropped whole).
QList<QRect> covered_screens(const QList<QRect>& screens, const QList<QRect>& excluded);
// The default provider: each kept screen's grab composited at the first
// kept screen's ratio; uncovered areas stay black.
std::optional<ScreenCapture> capture_screens(const QList<QScreen*>& excluded);
// Where the loupe stands for a cursor at `cursor` in an overlay of `overlay` size.
QRect loupe_rect(const QPoint& cursor, const QSize& overlay);

// The screen the courtroom projector shows on, while it shows; installed by
// the owner of the projector. Without it nothing is left out.
void set_projector_screen_provider(std::function<QScreen*()> provider);
QScreen* projector_screen();

} // namespace screen_pipette

// A full-screen eyedropper over a frozen picture of the desktop with a
// magnifying loupe; the next click samples one pixel. Used once per pick;
// exactly one of colorPicked and cancelled per start.
class ScreenPipetteOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LOUPE_SIZE = 120;
    static constexpr int LOUPE_ZOOM = 8;

    explicit ScreenPipetteOverlay(CaptureProvider provider = {}, QWidget* parent = nullptr);

    // Freezes the screens (the projector's left out while it shows) and shows
    // the overlay; false, after cancelled, when nothing could be grabbed.
    bool start();
    // The colour of the frozen picture under a global point; invalid outside it.
    QColor sample_at_global(const QPoint& global) const;
    QRect desktop_rect() const { return capture.bounds; }
    const QList<QRect>& covered_rects() const { return capture.covered; }

signals:
    void colorPicked(const QColor& color);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void finish();

    CaptureProvider provider;
    ScreenCapture capture;
    QPixmap frozen;
    std::optional<QPoint> cursor;
    bool done = false;
};
