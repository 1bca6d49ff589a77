/*
 * Plain values for the look of the caption band, usable in a QVariant through Qt's metatype
 * system.
 */
#pragma once

#include <QColor>
#include <QMetaType>

// The look of the projector's caption band.
struct CaptionStyle
{
    double band_fraction = 0.22;
    double font_scale = 1.0;
    QColor band_color = QColor(8, 8, 10);
    QColor current_color = QColor(255, 255, 255);
    QColor prior_color = QColor(150, 152, 158);
};

Q_DECLARE_METATYPE(CaptionStyle)

inline const CaptionStyle DEFAULT_CAPTION_STYLE{};
