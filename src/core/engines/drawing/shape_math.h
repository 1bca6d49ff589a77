/*
 * Declares stateless generators that share one signature, a rectangle in and a point list out, so
 * that they can be stored as plain function pointers. Two of them take a further argument with a
 * default, which a call through a pointer would not fill in. Nothing is cached, and each call
 * builds a new list.
 */
#pragma once

#include "core/engines/drawing/path_point.h"

#include <QList>
#include <QRectF>

// Outline generators of the drawn shapes and symbols: each turns a rectangle
// in item-local coordinates into a clockwise list of vertices inside it.
class ShapeMath
{
public:
    // Cubic Bézier circle constant.
    static constexpr double K = 0.552284749831;

    static QList<PathPoint> get_rect_points(const QRectF& rect);
    // The radius is cut down to half the shorter side and never goes below 0.
    static QList<PathPoint> get_rounded_rect_points(const QRectF& rect, double radius = 10.0);
    static QList<PathPoint> get_ellipse_points(const QRectF& rect);
    static QList<PathPoint> get_hexagon_points(const QRectF& rect);
    // Gives two points per tip; fewer than two tips counts as two.
    static QList<PathPoint> get_star_points(const QRectF& rect, int tips = 5);
    static QList<PathPoint> get_trapezoid_points(const QRectF& rect);
    static QList<PathPoint> get_parallelogram_points(const QRectF& rect);
    static QList<PathPoint> get_diamond_points(const QRectF& rect);
    static QList<PathPoint> get_triangle_points(const QRectF& rect);
    static QList<PathPoint> get_right_triangle_points(const QRectF& rect);
    static QList<PathPoint> get_plus_points(const QRectF& rect);
    static QList<PathPoint> get_minus_points(const QRectF& rect);
    static QList<PathPoint> get_multiply_points(const QRectF& rect);
    // Holds two sub-paths in one list, the second starting at the point with is_move_to set.
    static QList<PathPoint> get_equals_points(const QRectF& rect);
    static QList<PathPoint> get_arrow_shape_points(const QRectF& rect);
    static QList<PathPoint> get_checkmark_points(const QRectF& rect);
    static QList<PathPoint> get_not_equals_points(const QRectF& rect);
    static QList<PathPoint> get_prohibited_points(const QRectF& rect);
};
