/*
 * Translates between a stored slide row and a SlideModel in both directions. Viewport state and
 * metadata travel as JSON text, and the slide's position is passed in by the caller because the
 * model holds none.
 */
#include "core/presentation/slide_rows.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace slide_rows {

SlidePtr from_row(const QVariantMap& row, int row_index)
{
    const QVariant page = row.value(QStringLiteral("page_number"));
    // Only a missing or null page number takes row_index; a stored 0 stays 0.
    const int page_number = (page.isValid() && !page.isNull()) ? page.toInt() : row_index;
    // Text that isn't a JSON object leaves the metadata empty rather than failing the load.
    const QJsonDocument meta = QJsonDocument::fromJson(row.value(QStringLiteral("metadata_json")).toString().toUtf8());
    auto slide = std::make_shared<SlideModel>(
        page_number, QByteArray(), CanvasStateNode::from_json_text(row.value(QStringLiteral("state_json")).toString()),
        row.value(QStringLiteral("pdf_path")).toString(), row.value(QStringLiteral("slide_id")).toString(),
        QStringLiteral("Row"), row.value(QStringLiteral("title")).toString(),
        meta.isObject() ? meta.object().toVariantMap() : QVariantMap{},
        row.value(QStringLiteral("deck_id")).toString());
    // A new model starts dirty, so one just read from storage must be cleared here.
    slide->set_dirty(false);
    return slide;
}

SlideRecord to_record(const SlideModel& slide, qint64 slide_order)
{
    SlideRecord record;
    record.deck_id = slide.deck_id;
    record.title = slide.title;
    record.slide_order = slide_order;
    record.page_number = slide.page_number;
    record.pdf_path = slide.pdf_path;
    record.state_json = slide.state.to_json_text();
    record.metadata_json = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(slide.metadata)).toJson(QJsonDocument::Compact));
    return record;
}

} // namespace slide_rows
