#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class QFont;
class QWindow;

// The welcome page's animated wordmark: the name in large letters whose
// outline is lit by orbs travelling around the text, with a soft highlight
// under the mouse. Clicks pass through it. The orbs travel only while the
// widget is shown in the active, unminimised window and the user has done
// something there lately; otherwise they rest where they are, so an idle
// start screen costs no processor time.
class GlowWatermark : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TICK_MS = 20;
    static constexpr int ORB_COUNT = 12;
    static constexpr double MAX_POINT_SIZE = 180.0;
    static constexpr int IDLE_AFTER_MS = 8000;

    explicit GlowWatermark(const QString& text = QStringLiteral("QuillHarbor"), QWidget* parent = nullptr);

    QString text;

    // The wordmark font at the present width.
    QFont scaled_font() const;
    double scaled_point_size() const;
    double travelled() const { return m_t; }
    double perimeter() const { return m_perimeter; }
    bool is_animating() const { return m_timer.isActive(); }
    // The letters' outline at the present size, in widget coordinates.
    QRectF text_rect() const;
    // How long the orbs keep travelling after the last input in the window.
    void set_idle_after(int ms) { idle_after_ms = ms; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // Where an orb `distance` pixels along the track stands: clockwise from
    // the top-left corner, wrapped modulo the perimeter.
    static QPointF point_on_track(const QRectF& track, double distance);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The text's outline bounds at the reference point size.
    QSizeF reference_size() const;
    bool may_animate() const;
    // Starts or stops the timer to match may_animate; `input` counts as activity.
    void refresh_animation(bool input);
    void watch_window();
    void tick();
    void update_paths();

    double m_t = 0.0;
    double m_perimeter = 1000.0;
    QPointF m_cursor{-9999.0, -9999.0};
    QTimer m_timer;
    QPainterPath m_outline; // the text, centred
    QImage m_edge_mask; // the outline's stroke, where the glow shows
    QImage m_body_mask; // the filled letters, where the highlight shows
    QImage m_layer;
    QImage m_highlight;
    QRect m_glow_area;
    QSize m_paths_size;
    QString m_paths_text;
    mutable std::optional<QSizeF> m_reference;
    mutable QString m_reference_text;
    qreal m_paths_ratio = 1.0;
    int idle_after_ms = IDLE_AFTER_MS;
    bool quitting = false;
    QElapsedTimer since_input;
    QPointer<QWindow> watched_window;
};
