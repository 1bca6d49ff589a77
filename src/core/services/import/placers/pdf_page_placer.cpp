/*
 * Builds the complete record of a PDF page dropped on a slide, without touching any scene or
 * store. It settles the scale first, derives the top left corner from it, and then writes the same
 * values into the record's own fields and its metadata sections.
 */
#include "core/services/import/placers/pdf_page_placer.h"

#include "core/canvas/identity/catalog_key.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace placers {

ObjectRecord pdf_page(const QString& file, int page, const QSizeF& page_pt, const Landing& landing,
                      std::optional<double> document_width, const PageIds& ids)
{
    double scale = 1.0;
    const QSizeF canvas = landing.canvas;
    // A page that already fits keeps scale 1 and is not enlarged. A 612 x 792 page on a 1000 x 800
    // canvas may take 850 x 680, so the scale is the smaller of 1.389 and 0.859.
    if (!page_pt.isEmpty() &&
        (page_pt.width() > PAGE_FIT * canvas.width() || page_pt.height() > PAGE_FIT * canvas.height()))
        scale = std::min(PAGE_FIT * canvas.width() / page_pt.width(), PAGE_FIT * canvas.height() / page_pt.height());
    // A given document width replaces the fitted scale, even when the page then exceeds its share
    // of the canvas: 306 for a 612 point page gives 0.5.
    if (document_width && page_pt.width() > 0)
        scale = *document_width / page_pt.width();
    const QPointF top_left = landing.drop - QPointF(page_pt.width() * scale / 2.0, page_pt.height() * scale / 2.0);
    const int z = int(landing.z);

    ObjectRecord r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.kind = QStringLiteral("PDF");
    r.slide = landing.slide;
    r.transform.rel_pos = top_left;
    // The size stays in unscaled page points; the scale is stored beside it in the Transform
    // section. Storing the scaled size here would apply the scale twice.
    r.transform.rel_size = page_pt;
    r.transform.z = z;
    r.sections[MetadataSection::Identity] = {
        {QStringLiteral("pdf_book_id"), ids.book.isEmpty() ? QVariant() : QVariant(ids.book)},
        {QStringLiteral("pdf_page_id"), ids.page.isEmpty() ? QVariant() : QVariant(ids.page)},
        {QStringLiteral("page_num"), page},
        {QStringLiteral("file_path"), document_reference(file, landing.case_folder)},
        {QStringLiteral("element_name"), QStringLiteral("PDF")},
    };
    r.sections[MetadataSection::Hierarchy] = {
        {QStringLiteral("z_index"), z},
        {QStringLiteral("parent_id"), QVariant()},
        {QStringLiteral("is_stage_object"), true},
    };
    r.sections[MetadataSection::Interaction] = {
        {QStringLiteral("interaction_mode"), QStringLiteral("Select")},
        {QStringLiteral("is_visible"), true},
        {QStringLiteral("is_locked"), false},
        {QStringLiteral("annotations_visible"), true},
    };
    r.sections[MetadataSection::Visuals] = {
        {QStringLiteral("pen_color"), QStringLiteral("#000000")},
        {QStringLiteral("brush_color"), QStringLiteral("#00000000")},
        {QStringLiteral("opacity"), 1.0},
    };
    r.sections[MetadataSection::Transform] = {
        {QStringLiteral("x"), top_left.x()},        {QStringLiteral("y"), top_left.y()},
        {QStringLiteral("width"), page_pt.width()}, {QStringLiteral("height"), page_pt.height()},
        {QStringLiteral("rel_w"), page_pt.width()}, {QStringLiteral("rel_h"), page_pt.height()},
        {QStringLiteral("rotation"), 0.0},          {QStringLiteral("scale"), scale},
    };
    r.other_metadata = {
        {QStringLiteral("creation_time"), QDateTime::currentMSecsSinceEpoch() / 1000.0},
        {QStringLiteral("slide_id"), landing.slide.value()},
    };
    return r;
}

} // namespace placers
