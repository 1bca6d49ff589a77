#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

// One to five stars in the interface colour, with a hover preview, keys and a
// thumbs mark for a high or low committed score.
class UiRegistry;

class StarRating : public QWidget
{
    Q_OBJECT

public:
    static constexpr int STAR_SIZE = 20;
    static constexpr int STAR_SPACING = 4;
    static constexpr int PITCH = STAR_SIZE + STAR_SPACING;
    static constexpr int THUMB_GAP = 10;
    static constexpr int THUMB_WIDTH = 22;
    static constexpr int THUMB_GLYPH = 16;
    static constexpr double OUTLINE_INSET = 2.0;
    static constexpr int HOVER_ALPHA = 140;

    // `ui`: whose current colour the stars are filled with.
    explicit StarRating(QWidget* parent = nullptr, UiRegistry* ui = nullptr);

    int score() const { return m_score; }
    int hover() const { return m_hover; }
    // Restores a stored score without emitting; a score out of range is
    // ignored, never clamped into an answer the user did not give.
    void set_score(int score);
    void set_score(bool) = delete;
    QPointF star_center(int index) const;
    // "up", "down" or empty: what decides the painted mark.
    QString sentiment_mark() const;
    // The star glyph tinted, outlined or filled; null when the icon is missing.
    static QPixmap tinted_star(int size, const QColor& color, qreal ratio, bool outline);
    // The thumbs mark, up or down, tinted; null when the icon is missing.
    static QPixmap thumb_mark(int size, const QColor& color, qreal ratio, bool up);
    // Where the thumbs mark is drawn.
    QRect thumb_rect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void scoreChanged(int score);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<UiRegistry> m_ui;
    int star_at(double x) const;
    void set_hover(int index);
    void commit(int score);

    int m_count = 5;
    int m_score = 0;
    int m_hover = 0;
};
