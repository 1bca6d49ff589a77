#include "core/presentation/slide_model.h"

#include "core/storage/identity_store.h"

#include <QHash>

#include <cstdio>

SlideModel::SlideModel(int page_number_, QByteArray image_data_, CanvasStateNode state_, QString pdf_path_, QString id_,
                       QString row_title_, QString title_, QVariantMap metadata_, QString deck_id_)
    : page_number(page_number_),
      image_data(std::move(image_data_)),
      state(std::move(state_)),
      pdf_path(std::move(pdf_path_)),
      id(id_.isEmpty() ? new_slide_id() : std::move(id_)),
      row_title(std::move(row_title_)),
      title(std::move(title_)),
      metadata(std::move(metadata_)),
      deck_id(std::move(deck_id_))
{
    friendly_name = title.isEmpty() ? QStringLiteral("Slide %1").arg(page_number) : title;
    // Buffered like the rest of standard output: a flush per slide made a
    // case of many slides write once per slide while it opened.
    std::printf("SlideModel: Registered slide with ID: %s\n", id.toUtf8().constData());
}

QString SlideModel::new_slide_id() { return IdentityStore::new_id(QStringLiteral("slide")); }

size_t qHash(const SlideModel& slide, size_t seed) noexcept { return qHash(slide.id, seed); }

StoredSlideValues SlideModel::values(qint64 slide_order) const
{
    return {deck_id, title, slide_order, page_number, pdf_path, state, metadata};
}
