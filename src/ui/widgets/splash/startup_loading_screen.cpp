/*
 * Paints and drives two self-animated widgets: a word with a streak of light across it, and the
 * frameless start-up card that carries it. Both work out their animation from an elapsed clock
 * started in the constructor, while a 30 ms timer that runs only while the widget is shown asks
 * for repaints. The card builds its children first and then listens to the start-up reporter,
 * whose progress goes through set_progress(). A normal start ends with finish(), which may wait
 * before reveal() shows the window and fades the card; the close button goes through on_cancel()
 * instead.
 */
#include "ui/widgets/splash/startup_loading_screen.h"

#include "core/runtime/app_paths.h"
#include "core/runtime/app_version.h"
#include "core/runtime/startup_reporter.h"
#include "core/runtime/translation.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor BODY_TOP(0x23, 0x23, 0x27);
const QColor BODY_BOTTOM(0x16, 0x16, 0x18);
const QColor BORDER(0x3a, 0x3a, 0x40);
const QColor TEXT(0xd0, 0xd0, 0xd0);
const QColor MUTED(0x8a, 0x8a, 0x90);
// Fallbacks for plate_colours(); each end of the gradient can fall back on its own.
const QColor PLATE_TOP(0x33, 0x51, 0x7d);
const QColor PLATE_BOTTOM(0x15, 0x27, 0x40);

// Builds a white band along the box's diagonal, brightest at `phase` and fading to nothing 0.12 to
// either side. Callers let phase run from -0.1 to 1.1 so that the band enters and leaves at the
// corners.
QLinearGradient streak(const QRectF& box, double phase, int peak)
{
    QLinearGradient g(box.topLeft(), box.bottomRight());
    // QGradient ignores positions outside 0..1, hence the clamp. A later stop at the same position
    // replaces the earlier one: at phase 1.05 the peak and the trailing stop both land on 1.0, and
    // the last, transparent one wins.
    auto stop = [&](double at, int alpha) { g.setColorAt(std::clamp(at, 0.0, 1.0), QColor(255, 255, 255, alpha)); };
    stop(0.0, 0);
    stop(phase - 0.12, 0);
    stop(phase, peak);
    stop(phase + 0.12, 0);
    stop(1.0, 0);
    return g;
}

// The clock must have been started; nanoseconds keep the motion smooth between 30 ms ticks.
double seconds(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e9; }

} // namespace

ShineWordmark::ShineWordmark(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setFixedHeight(34);
    // Mouse events pass through to the card below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_clock.start();
    m_repaint.setInterval(30);
    connect(&m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// Ticks only trigger repaints. The position comes from m_clock, which keeps running while hidden,
// so late or missed ticks never slow the streak.
void ShineWordmark::showEvent(QShowEvent* event)
{
    m_repaint.start();
    QWidget::showEvent(event);
}

void ShineWordmark::hideEvent(QHideEvent* event)
{
    m_repaint.stop();
    QWidget::hideEvent(event);
}

void ShineWordmark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A text path is costly: built again only for a new size.
    if (m_glyphs.isEmpty() || m_glyphs_size != size()) {
        QFont font(QStringLiteral("Segoe UI"));
        font.setWeight(QFont::Bold);
        font.setPixelSize(22);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 6.0);
        QPainterPath path;
        path.addText(0, 0, font, m_text);
        // Where Segoe UI is missing the fallback face runs wider: fit it.
        const double room = width() - 2.0;
        // Scales both axes by the same factor, and only ever down: at width 212 the room is 210,
        // so a path 250 wide shrinks by 0.84. The box below is taken after this, because centring
        // needs the fitted size.
        if (path.boundingRect().width() > room)
            path =
                QTransform::fromScale(room / path.boundingRect().width(), room / path.boundingRect().width()).map(path);
        const QRectF box = path.boundingRect();
        // The all-caps mark would otherwise look low.
        path.translate(QPointF(width(), height()) / 2.0 - box.center() - QPointF(0, 1));
        m_glyphs = path;
        m_glyphs_size = size();
    }
    // Wraps the phase into -0.1..1.1. With SPEED 0.21 one pass takes 1.2 / 0.21, about 5.7 s: at 1
    // s the phase is 0.21, at 5 s it is 1.05. Adding 0.1 before the modulo and taking it off after
    // makes the first pass start at 0.
    const double phase = std::fmod(seconds(m_clock) * SPEED + 0.1, 1.2) - 0.1;
    p.fillPath(m_glyphs, TEXT);
    // The plain letters are filled first; the clip then confines the streak to their shapes,
    // although the whole rectangle is filled.
    p.setClipPath(m_glyphs);
    p.fillRect(rect(), streak(m_glyphs.boundingRect(), phase, 200));
}

StartupLoadingScreen::StartupLoadingScreen(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen);
    // Pixels that paintEvent() leaves alone, such as the rim outside the card, stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(WIDTH, HEIGHT);
    m_clock.start();
    m_repaint.setInterval(30);
    connect(&m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Both calls come before the reporter is connected, since set_progress() uses m_bar and
    // m_status without a null check.
    prepare_logo();
    build_ui();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars and docks. For one of 1920 x 1040 at the origin
        // the centre is (959, 519), which puts the card at (739, 444). With no screen the position
        // is left to the platform.
        const QRect area = screen->availableGeometry();
        move(area.center().x() - WIDTH / 2, area.center().y() - HEIGHT / 2);
    }
    startup_reporter().attach();
    connect(&startup_reporter(), &StartupReporter::progress, this,
            [this](int percent, const QString& message) { set_progress(percent, message); });
}

// The first candidate that exists and also decodes wins, so an unreadable picture falls through to
// the next path.
QPixmap StartupLoadingScreen::logo_pixmap()
{
    for (const QStringList& parts :
         {QStringList{QStringLiteral("installer"), QStringLiteral("assets"), QStringLiteral("quillharbor.png")},
          QStringList{QStringLiteral("ui"), QStringLiteral("icons"), QStringLiteral("quillharbor.png")}}) {
        const QString path = app_paths::resource_path(parts);
        QPixmap logo;
        if (QFileInfo::exists(path) && logo.load(path))
            return logo;
    }
    return {};
}

std::pair<QColor, QColor> StartupLoadingScreen::plate_colours(const QPixmap& logo)
{
    QColor top = PLATE_TOP;
    QColor bottom = PLATE_BOTTOM;
    if (!logo.isNull()) {
        const QImage image = logo.toImage();
        // Samples the middle column at a tenth and nine tenths of the height, for example rows 25
        // and 230 of a 256-pixel logo. A mostly transparent sample is no plate colour, so that end
        // keeps its default.
        const QColor high = image.pixelColor(image.width() / 2, int(image.height() * 0.1));
        const QColor low = image.pixelColor(image.width() / 2, int(image.height() * 0.9));
        if (high.alpha() > 200)
            top = high;
        if (low.alpha() > 200)
            bottom = low;
    }
    return {top, bottom};
}

// The logo file supplies only the two plate colours; the letters on the plate are a text path. The
// card's size is fixed, so the path is built once here and reused by each paint.
void StartupLoadingScreen::prepare_logo()
{
    std::tie(m_plate_top, m_plate_bottom) = plate_colours(logo_pixmap());
    const int side = HEIGHT - 2 * LOGO_PAD;
    // The application's default family stays in use when none of the preferred serif faces is
    // installed. The list is in order of preference.
    QString family = QFont().family();
    const QStringList installed = QFontDatabase::families();
    for (const char* wanted : {"Book Antiqua", "Palatino Linotype", "Georgia", "Times New Roman"})
        if (installed.contains(QLatin1String(wanted))) {
            family = QLatin1String(wanted);
            break;
        }
    QFont font(family);
    font.setWeight(QFont::Bold);
    font.setPixelSize(side / 2);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("QH"));
    const QRectF square(LOGO_PAD, LOGO_PAD, side, side);
    // Centres the ink of the letters rather than their baseline box, then nudges it down: side is
    // 120, so 120 * 0.06 - 5 gives 2.2 pixels.
    path.translate(square.center() - path.boundingRect().center() + QPointF(0, side * 0.06 - 5));
    m_monogram = path;
}

// Lays out the child widgets, which the card owns as their parent. Only those changed later are
// kept as members.
void StartupLoadingScreen::build_ui()
{
    auto* column = new QVBoxLayout(this);
    // The left margin equals the card's height because the logo takes a square there: 15 padding +
    // 120 plate + 15 padding = 150. Changing HEIGHT or LOGO_PAD moves the plate and the text
    // together.
    column->setContentsMargins(HEIGHT, 10, 15, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    m_close = new QPushButton(QStringLiteral("✕"), this);
    m_close->setObjectName(QStringLiteral("splashClose"));
    m_close->setFixedSize(20, 20);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setToolTip(qh::tr("Cancel and quit"));
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: #8a8a90; border: none; background: transparent;"
                                          " font-size: 12px; border-radius: 10px; }"
                                          " QPushButton:hover { background: #c0392b; color: white; }"));
    connect(m_close, &QPushButton::clicked, this, &StartupLoadingScreen::on_cancel);
    top->addWidget(m_close);
    column->addLayout(top);
    // Stretches of 2 above and 3 below the word share out the spare height, so it sits a little
    // above the middle.
    column->addStretch(2);

    auto* mark_row = new QHBoxLayout;
    mark_row->addStretch(1);
    auto* mark = new ShineWordmark(QStringLiteral("QUILLHARBOR"), this);
    mark->setFixedWidth(212);
    mark_row->addWidget(mark);
    mark_row->addStretch(1);
    column->addLayout(mark_row);
    column->addStretch(3);

    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: #2b2b2f; border: none; border-radius: 3px; }"
                                        " QProgressBar::chunk { border-radius: 3px; background: qlineargradient("
                                        "x1:0, y1:0, x2:1, y2:0, stop:0 #0a84ff, stop:1 #4fc1ff); }"));
    column->addWidget(m_bar);
    column->addSpacing(6);

    auto* bottom = new QHBoxLayout;
    const QString label_style = QStringLiteral(
        "color: #8a8a90; background: transparent; font-size: 12px; letter-spacing: .3px;");
    m_status = new QLabel(qh::tr("Starting up…"), this);
    m_status->setStyleSheet(label_style);
    auto* version = new QLabel(QStringLiteral("v") + QString::fromLatin1(APP_VERSION), this);
    version->setStyleSheet(label_style);
    bottom->addWidget(m_status);
    bottom->addStretch(1);
    bottom->addWidget(version);
    column->addLayout(bottom);
}

int StartupLoadingScreen::progress() const { return m_bar->value(); }

QString StartupLoadingScreen::status() const { return m_status->text(); }

// The fraction is cut off before clamping: 99.9 shows as 99 and 130 as 100. An empty message keeps
// the last status text.
void StartupLoadingScreen::set_progress(double percent, const QString& message)
{
    m_bar->setValue(std::clamp(int(percent), 0, 100));
    if (!message.isEmpty())
        m_status->setText(message);
}

void StartupLoadingScreen::on_cancel()
{
    // Disabled first, so a second click cannot cancel twice.
    m_close->setEnabled(false);
    m_status->setText(qh::tr("Cancelling…"));
    startup_reporter().cancel();
    emit cancelled();
}

// Waits out the rest of the minimum time, counted from construction: after 150 ms it waits another
// 250, after 900 ms it reveals at once. The timer is bound to this widget and does not fire once
// the card is destroyed.
void StartupLoadingScreen::finish(QWidget* window)
{
    startup_reporter().detach();
    m_window = window;
    set_progress(100, qh::tr("Ready"));
    const qint64 remaining = qMax<qint64>(0, MIN_VISIBLE_MS - m_clock.elapsed());
    if (remaining > 0)
        QTimer::singleShot(int(remaining), this, &StartupLoadingScreen::reveal);
    else
        reveal();
}

void StartupLoadingScreen::reveal()
{
    // m_window is a QPointer, so a window deleted during the wait reads as null and only the fade
    // runs. The window is shown before the fade starts, so that it is already there as the card
    // thins out.
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(FADE_MS);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Closing hides the card, and hideEvent() then stops the repaint timer.
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    fade->start();
}

void StartupLoadingScreen::showEvent(QShowEvent* event)
{
    m_repaint.start();
    QWidget::showEvent(event);
}

void StartupLoadingScreen::hideEvent(QHideEvent* event)
{
    m_repaint.stop();
    QWidget::hideEvent(event);
}

// Paints from back to front: body, logo plate with its letters, bevel, moving glass light, border.
// The child widgets are drawn afterwards, on top of the glass.
void StartupLoadingScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient body(card.topLeft(), card.bottomLeft());
    body.setColorAt(0, BODY_TOP);
    body.setColorAt(1, BODY_BOTTOM);
    p.fillRect(card, body);
    p.setClipRect(card);
    const double t = seconds(m_clock);
    // Runs from -0.25 to 1.25 in 1.5 / 0.135, about 11 s. The glass centre below therefore travels
    // from half a card width left of the card to one and a half widths past its right edge, and
    // the jump back happens out of sight.
    const double sweep = std::fmod(t * SWEEP_SPEED + 0.25, 1.5) - 0.25;

    const int side = HEIGHT - 2 * LOGO_PAD;
    const QRectF plate(LOGO_PAD, LOGO_PAD, side, side);
    QLinearGradient face(plate.topLeft(), plate.bottomLeft());
    face.setColorAt(0, m_plate_top);
    face.setColorAt(1, m_plate_bottom);
    p.fillRect(plate, face);
    p.fillPath(m_monogram, QColor(0xee, 0xf2, 0xf7));
    p.save();
    // Intersecting keeps the card's clip in force; restore() then drops the letter clip, which
    // would otherwise cut off the bevel and the glass.
    p.setClipPath(m_monogram, Qt::IntersectClip);
    const double sheen = std::fmod(t * ShineWordmark::SPEED + 0.1, 1.2) - 0.1;
    p.fillRect(plate, streak(m_monogram.boundingRect(), sheen, 190));
    p.restore();
    // Light top and left edges with dark bottom and right ones make the plate look raised.
    p.setPen(QPen(QColor(255, 255, 255, 50), 2));
    p.drawLine(plate.topLeft(), plate.topRight());
    p.drawLine(plate.topLeft(), plate.bottomLeft());
    p.setPen(QPen(QColor(0, 0, 0, 105), 2));
    p.drawLine(plate.bottomLeft(), plate.bottomRight());
    p.drawLine(plate.topRight(), plate.bottomRight());
    p.setPen(QPen(QColor(0, 0, 0, 80), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plate.adjusted(-1, -1, 1, 1));

    const double w = card.width();
    const double centre = card.left() + sweep * 2 * w;
    // The gradient is transparent at both ends and carries those end colours outward, so filling
    // the whole card tints only the slanted band.
    QLinearGradient glass(QPointF(centre - w / 4, card.top()), QPointF(centre + w / 4, card.bottom()));
    glass.setColorAt(0, QColor(255, 255, 255, 0));
    glass.setColorAt(0.5, QColor(255, 255, 255, 16));
    glass.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(card, glass);

    // The border's pen straddles the card's edge, and the clip would cut away its outer half.
    p.setClipping(false);
    p.setPen(BORDER);
    p.drawRect(card);
}
