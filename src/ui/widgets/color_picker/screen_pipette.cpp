/*
 * Freezes the screens into one picture, shows it as a topmost window and reads the picked colour
 * from that picture, not from the live desktop. start() asks the provider for the capture, and
 * painting and sampling then work from it, turning widget positions into desktop ones by adding
 * the origin of its bounds. A click, Escape or an outside close ends the pick. The `done` flag is
 * shared by all these endings and is set before their signal, so a second ending stays silent.
 */
#include "ui/widgets/color_picker/screen_pipette.h"

#include "core/diagnostics/logger.h"
#include "core/engines/color/screen_sample.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <cmath>

namespace {

Logger& logger()
{
    static Logger& instance = get_logger(QStringLiteral("ui.widgets.color_picker.screen_pipette"));
    return instance;
}

// The function object is created on first use and never destroyed, so it stays usable while other
// statics are torn down at exit.
std::function<QScreen*()>& projector_provider()
{
    static auto* provider = new std::function<QScreen*()>;
    return *provider;
}

// Uniting with the null start rectangle returns the other one, so (0, 0) is not pulled in. Screens
// at x = -1920 (1920 wide) and x = 0 (2560 wide) give x = -1920, width 4480.
QRect bounding(const QList<QRect>& rects)
{
    QRect result;
    for (const QRect& r : rects)
        result = result.united(r);
    return result;
}

} // namespace

namespace screen_pipette {

QList<QRect> covered_screens(const QList<QRect>& screens, const QList<QRect>& excluded)
{
    QList<QRect> kept;
    for (const QRect& screen : screens) {
        bool blocked = false;
        // Screens that merely touch do not intersect: one starting at x = 1920 is kept beside an
        // excluded one covering 0 to 1919.
        for (const QRect& other : excluded)
            blocked = blocked || screen.intersects(other);
        if (!blocked)
            kept << screen;
    }
    return kept;
}

// Applies the same rule as covered_screens(), but keeps the QScreen pointers needed for grabbing.
// One failed grab gives up the whole capture, so a partly black picture is not passed off as
// complete.
std::optional<ScreenCapture> capture_screens(const QList<QScreen*>& excluded)
{
    QList<QRect> blocked;
    for (QScreen* screen : excluded)
        if (screen)
            blocked << screen->geometry();
    QList<QScreen*> kept;
    for (QScreen* screen : QGuiApplication::screens()) {
        bool hit = false;
        for (const QRect& other : blocked)
            hit = hit || screen->geometry().intersects(other);
        if (!hit)
            kept << screen;
    }
    if (kept.isEmpty())
        return std::nullopt;
    ScreenCapture result;
    for (QScreen* screen : kept)
        result.covered << screen->geometry();
    result.bounds = bounding(result.covered);
    result.ratio = kept.first()->devicePixelRatio();
    // Logical size to pixels: 1707 at ratio 1.5 is 2560.5, and nearbyint takes the tie to the even
    // 2560 in the default rounding mode.
    const int width = static_cast<int>(std::nearbyint(result.bounds.width() * result.ratio));
    const int height = static_cast<int>(std::nearbyint(result.bounds.height() * result.ratio));
    QPixmap canvas(width, height);
    // From here the painter works in logical units, so the screen rectangles below can be used
    // unscaled.
    canvas.setDevicePixelRatio(result.ratio);
    canvas.fill(Qt::black);
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    {
        QPainter p(&canvas);
        for (QScreen* screen : kept) {
            // X11 reads a whole-screen grab from the screen's own corner; the
            // offscreen platform reads it in desktop coordinates.
            const QRect g = screen->geometry();
            const QPixmap grab = offscreen ? screen->grabWindow(0, g.x(), g.y(), g.width(), g.height())
                                           : screen->grabWindow(0);
            if (grab.isNull())
                return std::nullopt;
            // Moving by the bounds' origin puts a screen at x = -1920 at 0 in the canvas. A grab
            // with another ratio is scaled to fit its logical rectangle.
            p.drawPixmap(QRect(screen->geometry().topLeft() - result.bounds.topLeft(), screen->geometry().size()),
                         grab);
        }
    }
    result.image = canvas.toImage();
    return result;
}

// Each axis flips on its own. In an overlay 1920 wide, a cursor at x = 1850 would end the loupe at
// 1990, so it goes left, to 1850 - 20 - 120 = 1710.
QRect loupe_rect(const QPoint& cursor, const QSize& overlay)
{
    const int size = ScreenPipetteOverlay::LOUPE_SIZE;
    int x = cursor.x() + 20;
    int y = cursor.y() + 20;
    if (x + size > overlay.width())
        x = cursor.x() - 20 - size;
    if (y + size > overlay.height())
        y = cursor.y() - 20 - size;
    return {x, y, size, size};
}

void set_projector_screen_provider(std::function<QScreen*()> provider) { projector_provider() = std::move(provider); }

// An exception from the provider counts as no projector, so it cannot stop a pick.
QScreen* projector_screen()
{
    try {
        return projector_provider() ? projector_provider()() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // namespace screen_pipette

ScreenPipetteOverlay::ScreenPipetteOverlay(CaptureProvider capture_provider, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      provider(capture_provider ? std::move(capture_provider) : CaptureProvider(&screen_pipette::capture_screens))
{
    // close() only hides the overlay; deleting it is left to its parent or creator.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    // Without tracking, moves arrive only while a button is held and the loupe would not follow
    // the cursor.
    setMouseTracking(true);
}

bool ScreenPipetteOverlay::start()
{
    std::optional<ScreenCapture> result;
    try {
        QList<QScreen*> excluded;
        // The courtroom screen stays live and uncovered while the projector shows.
        if (QScreen* projector = screen_pipette::projector_screen())
            excluded << projector;
        result = provider(excluded);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("could not freeze the screen: %1").arg(QString::fromUtf8(e.what())));
        result.reset();
    }
    if (!result || result->image.isNull() || result->bounds.isEmpty()) {
        done = true;
        emit cancelled();
        return false;
    }
    capture = *result;
    // A provider may leave the list empty; the whole bounds then count as covered, which keeps the
    // mask below from being empty.
    if (capture.covered.isEmpty())
        capture.covered << capture.bounds;
    frozen = QPixmap::fromImage(capture.image);
    setGeometry(capture.bounds);
    // The mask is in widget coordinates. It cuts out the parts of the bounds that belong to no
    // covered screen, so an excluded screen lying between two others stays visible and usable.
    QRegion mask;
    for (const QRect& r : std::as_const(capture.covered))
        mask += r.translated(-capture.bounds.topLeft());
    if (capture.covered.size() > 1 || mask.boundingRect() != rect())
        setMask(mask);
    show();
    raise();
    activateWindow();
    // Lets Escape arrive wherever the focus is. Each ending after this point has to release the
    // grab.
    grabKeyboard();
    return true;
}

QColor ScreenPipetteOverlay::sample_at_global(const QPoint& global) const
{
    return qh::color::screen_sample::sample_at_global(capture.image, global.x(), global.y(), capture.bounds.x(),
                                                      capture.bounds.y(), capture.ratio);
}

void ScreenPipetteOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), frozen);
    // No position is known until the first mouse move, so only the frozen picture is drawn.
    if (!cursor)
        return;
    const QPoint global = capture.bounds.topLeft() + *cursor;
    const QColor colour = sample_at_global(global);
    const QRect loupe = screen_pipette::loupe_rect(*cursor, size());
    const QPoint centre = qh::color::screen_sample::global_to_image_point(global.x(), global.y(), capture.bounds.x(),
                                                                          capture.bounds.y(), capture.ratio);
    // Integer division: 120 / 8 = 15, and half of that is 7, so a square of 14 picture pixels is
    // stretched over the 120 px loupe.
    const int half = LOUPE_SIZE / LOUPE_ZOOM / 2;
    // Keeps the magnified pixels as hard-edged blocks instead of blending them.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(loupe, capture.image, QRect(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
    p.setPen(QPen(Qt::white, 2));
    p.drawRect(loupe);
    p.setPen(QPen(Qt::black, 1));
    const QPoint mid = loupe.center();
    p.drawLine(mid - QPoint(6, 0), mid + QPoint(6, 0));
    p.drawLine(mid - QPoint(0, 6), mid + QPoint(0, 6));
    const QRect strip(loupe.left(), loupe.bottom() + 1, LOUPE_SIZE, 18);
    p.fillRect(strip, colour.isValid() ? colour : QColor(Qt::black));
    p.setPen(colour.lightness() < 128 ? Qt::white : Qt::black);
    p.drawText(strip, Qt::AlignCenter, colour.name(QColor::HexRgb).toUpper());
}

void ScreenPipetteOverlay::mouseMoveEvent(QMouseEvent* event)
{
    cursor = event->position().toPoint();
    update();
}

// Samples at the press position itself, so a click without an earlier move works too. A point with
// no valid colour ends as cancelled, and buttons other than left and right do nothing.
void ScreenPipetteOverlay::mousePressEvent(QMouseEvent* event)
{
    if (done)
        return;
    if (event->button() == Qt::LeftButton) {
        const QColor colour = sample_at_global(capture.bounds.topLeft() + event->position().toPoint());
        done = true;
        if (colour.isValid())
            emit colorPicked(colour);
        else
            emit cancelled();
        finish();
    } else if (event->button() == Qt::RightButton) {
        done = true;
        emit cancelled();
        finish();
    }
}

void ScreenPipetteOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !done) {
        done = true;
        emit cancelled();
        finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs after the result signal, so a directly connected slot must not delete the overlay on the
// spot. With `done` set, the closeEvent() that close() triggers emits nothing more.
void ScreenPipetteOverlay::finish()
{
    done = true;
    releaseKeyboard();
    close();
}

// Reached with `done` unset when something other than finish() closes the window, such as the
// window manager; that counts as a cancelled pick.
void ScreenPipetteOverlay::closeEvent(QCloseEvent* event)
{
    if (!done) {
        done = true;
        releaseKeyboard();
        emit cancelled();
    }
    QWidget::closeEvent(event);
}
