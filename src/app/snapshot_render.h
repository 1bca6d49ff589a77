#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

// Draws a widget, at a scale above the screen's, into an image one band of
// rows at a time across turns of the event loop, so that the window keeps
// answering while a large snapshot (some 6000 x 3400 pixels at 300 DPI) is
// drawn. The picture is the one a single render of the whole widget gives
// (each band lies on the same pixel grid; antialiased edges may round a few
// levels apart). Bands go from the bottom up, so the
// status bar is drawn before it shows the render's progress. A widget
// resized meanwhile is drawn again whole; one destroyed ends the render with
// a null image. Widgets under an opacity effect are drawn where and as the
// screen shows them.
//
// A canvas is drawn from its scene through the view's zoom over a part of
// the view that may reach past what the viewport shows (the whole slide of a
// view scrolled along it), as a detached picture of the work: no selection
// frames, handles or other editing marks, and none of the tools floating
// over the viewport.
class BandedRender : public QObject
{
    Q_OBJECT

public:
    // A turn draws bands until this much time has gone, and never more
    // than that many bands.
    static constexpr int TURN_BUDGET_MS = 16;
    static constexpr int MAX_BANDS_PER_TURN = 8;

    BandedRender(QWidget* target, qreal scale, QObject* parent = nullptr);
    // `source` gives the part of the view to draw, in viewport coordinates;
    // asked again each turn, a change of it draws the picture again whole.
    BandedRender(QGraphicsView* view, std::function<QRect()> source, qreal scale, QObject* parent = nullptr);

    // Draws the first bands now and the rest in later turns.
    void start();
    bool running() const { return m_running; }
    // Logical rows per band: a whole number of device rows at this scale.
    int band_rows() const { return m_band; }

signals:
    void progress(int percent);
    void finished(const QImage& image);

private:
    class EffectsAside;

    void restart();
    // Draws the next band; false once every band is drawn.
    bool draw_band(const EffectsAside& aside);
    // A view of the picture's rows `top` to `top + rows` (logical): painting
    // through it puts every pixel where the full render puts it. Null when
    // no device row lies there.
    QImage band_view(int top, int rows);
    void step();
    void finish(const QImage& image);

    QPointer<QWidget> m_target;
    QPointer<QGraphicsView> m_view; // a canvas drawn from its scene, or none
    std::function<QRect()> m_source_of;
    QRect m_source; // the view's part this pass draws
    qreal m_scale = 1.0;
    int m_band = 0;
    QSize m_size; // the widget's size this pass started from
    QImage m_image;
    int m_bands = 0; // bands of this pass
    int m_drawn = 0; // bands drawn, from the bottom
    bool m_running = false;
    int m_last_percent = -1;
};
