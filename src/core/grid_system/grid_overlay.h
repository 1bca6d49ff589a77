#pragma once

#include <QColor>
#include <QGraphicsRectItem>
#include <QObject>

// The visible grid: lines or dots at a fixed spacing, every major_step-th one
// stronger. Pure decoration: it never takes input and is left out of renders.
class GridOverlay : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
public:
    static QColor default_minor_color() { return QColor(200, 200, 200, 60); }
    static QColor default_major_color() { return QColor(255, 255, 255, 180); }

    explicit GridOverlay(const QRectF& scene_rect, int spacing = 50, const QString& style = QStringLiteral("lines"),
                         int major_step = 5, const QColor& color_minor = default_minor_color(),
                         const QColor& color_major = default_major_color(), double opacity = 1.0, double z = 10.0);

    // Public on purpose: the grid system writes them and then repaints.
    int spacing = 50;
    QString style = QStringLiteral("lines");
    int major_step = 5;
    QColor color_minor;
    QColor color_major;

    static QString normalized_style(const QString& style);

public slots:
    void update_scene_rect(const QRectF& rect);

public:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
