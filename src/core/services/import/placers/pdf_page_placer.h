#pragma once

#include "core/models/object_record.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace placers {

// Where a dropped object is to land and what it must fit.
struct Landing
{
    // The drop point, in stage coordinates: the object's centre goes there.
    QPointF drop;
    QSizeF canvas;
    SlideId slide;
    // The case folder: stored file references are relative to it.
    QString case_folder;
    double z = 2.0;
};

// The page's durable ids in the case's catalogue; empty when not known.
struct PageIds
{
    QString book;
    QString page;
};

// Pages fit inside this share of the canvas.
inline constexpr double PAGE_FIT = 0.85;

// The record of one dropped PDF page of `page_pt` points (measured, or the
// provisional Letter): fitted into the canvas, or at `document_width` (the
// width another page of the same document shows at), centred on the drop.
ObjectRecord pdf_page(const QString& file, int page, const QSizeF& page_pt, const Landing& landing,
                      std::optional<double> document_width = std::nullopt, const PageIds& ids = {});

} // namespace placers
