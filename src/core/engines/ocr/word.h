#pragma once

#include <QList>
#include <QMetaType>
#include <QRectF>
#include <QString>

namespace ocr {

// One recognised word, in PDF points of the rendered page (top-left origin,
// y downwards), the space of search hits.
struct Word
{
    QString text;
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    double confidence = 1.0;

    QRectF rect() const { return QRectF(QPointF(x0, y0), QPointF(x1, y1)); }
    bool operator==(const Word& other) const = default;
};

using Words = QList<Word>;

// Bounding box (x0, y0, x1, y1) of a non-empty list; throws
// std::invalid_argument on an empty one.
QRectF union_rect(const Words& words);
QRectF union_rect(const Word* const* words, int count);

} // namespace ocr

Q_DECLARE_METATYPE(ocr::Word)
Q_DECLARE_METATYPE(ocr::Words)
