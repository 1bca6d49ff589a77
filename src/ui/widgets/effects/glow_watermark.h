#pragma once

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

// The welcome page's animated wordmark: the name in large letters whose
// outline is lit by orbs travelling around the text, with a soft highlight
// under the mouse. Clicks pass through it. The orbs travel while the widget
// is shown and rest where they are while it is hidden; the main stage's
// empty state, which can stay up for hours, uses a static wordmark instead.
class GlowWatermark : public QWidget
{
    Q_OBJECT
public:
    // A frame every 60 ms: each repaint of the wordmark repaints the page
    // behind it, which at 20 ms cost a laptop's core over 2 % on an idle
    // start screen. The orbs keep their pace (a lap in about 27 s).
    static constexpr int TICK_MS = 60;
    static constexpr int LAP_MS = 26667;
    static constexpr int ORB_COUNT = 12;
    static constexpr int FIELD_SCALE = 4;
    static constexpr double MAX_POINT_SIZE = 180.0;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs while shown in a window that is neither minimised nor hidden.
    void follow_window();
    // The text's outline bounds at the reference point size.
    QSizeF reference_size() const;
    void tick();
    void update_paths();

    double m_t = 0.0;
    double m_perimeter = 1000.0;
    QPointF m_cursor{-9999.0, -9999.0};
    QTimer m_timer;
    QPainterPath m_outline; // the text, centred
    QImage m_edge_mask; // the outline's stroke, where the glow shows
    QImage m_body_mask; // the filled letters, where the highlight shows
    QImage m_body; // the letters' faint fill
    QImage m_layer;
    QImage m_highlight;
    QImage m_field; // the orbs' light at a quarter of the size each way
    QRect m_glow_area;
    QSize m_paths_size;
    QString m_paths_text;
    mutable std::optional<QSizeF> m_reference;
    mutable QString m_reference_text;
    qreal m_paths_ratio = 1.0;
    bool m_quitting = false;
    QPointer<QWidget> m_watched_window;
};
