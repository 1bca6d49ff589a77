#pragma once

#include <QBrush>
#include <QPen>

// Pens and brushes shared between items that draw with the same ones: each
// item of a slide of thousands otherwise kept a copy of its own of the same
// plain pen and fill. The copy answered shares the data of an equal one made
// before (Qt copies it on the first change), so nothing else changes.
QPen shared_pen(const QPen& pen);
QBrush shared_brush(const QBrush& brush);
