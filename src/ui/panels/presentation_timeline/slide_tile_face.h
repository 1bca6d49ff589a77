#pragma once

#include <QColor>
#include <QString>

// The colours of a slide tile's title bar and frame, and of the add tile's
// bar, on the timeline's dark or light face. The selected tile's gold border
// reads on both.
struct SlideTileFace
{
    QColor bar;
    QColor words;
    QColor selected_words;
    // The add tile's words, at rest and under the mouse.
    QColor quiet_words;
    QColor hover_words;
    QColor selected_ground;
    QColor hover_ground;
    QColor hover_border;
    // The in-place title editor's sheet.
    QString edit_sheet;
};

inline const SlideTileFace& slide_tile_face(bool light)
{
    static const SlideTileFace dark{{0x14, 0x14, 0x14},
                                    {0xee, 0xee, 0xee},
                                    {0xff, 0xff, 0xff},
                                    {0x88, 0x88, 0x88},
                                    {0xff, 0xff, 0xff},
                                    {0x44, 0x44, 0x44},
                                    {0x3d, 0x3d, 0x3d},
                                    {0x55, 0x55, 0x55},
                                    QStringLiteral("color: white; background: #333; border: 1px solid #777;"
                                                   " font-size: 11px;")};
    static const SlideTileFace bright{{0xd5, 0xd9, 0xdf},
                                      {0x2b, 0x2f, 0x34},
                                      {0x00, 0x00, 0x00},
                                      {0x6a, 0x70, 0x79},
                                      {0x1d, 0x1f, 0x22},
                                      {0xcf, 0xd4, 0xdb},
                                      {0xdd, 0xe1, 0xe6},
                                      {0xa4, 0xab, 0xb4},
                                      QStringLiteral("color: #1d1f22; background: #ffffff; border: 1px solid #b8bdc4;"
                                                     " font-size: 11px;")};
    return light ? bright : dark;
}
