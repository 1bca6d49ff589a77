#include "core/services/ocr/ocr_document_reader.h"

#include <QFile>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>
#include <mutex>

namespace {

void quiet(const std::string&, void*) {}

class PopplerDocumentReader final : public OcrDocumentReader
{
public:
    explicit PopplerDocumentReader(std::unique_ptr<poppler::document> document) : doc(std::move(document)) {}

    int page_count() const override { return doc->pages(); }

    std::optional<QString> page_text(int index) const override
    {
        if (index < 0 || index >= doc->pages())
            return std::nullopt;
        std::unique_ptr<poppler::page> page(doc->create_page(index));
        if (!page)
            return std::nullopt;
        const poppler::byte_array utf8 = page->text().to_utf8();
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }

    QSizeF page_size(int index) const override
    {
        if (index < 0 || index >= doc->pages())
            return {};
        std::unique_ptr<poppler::page> page(doc->create_page(index));
        if (!page)
            return {};
        const poppler::rectf box = page->page_rect(poppler::crop_box);
        return QSizeF(box.width(), box.height());
    }

private:
    std::unique_ptr<poppler::document> doc;
};

} // namespace

std::unique_ptr<OcrDocumentReader> open_poppler_reader(const QString& path)
{
    static std::once_flag silenced;
    // Damaged files are common in a case; their complaints belong in our log, not on stderr.
    std::call_once(silenced, [] { poppler::set_debug_error_function(&quiet, nullptr); });
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!doc || doc->is_locked())
        return nullptr;
    return std::make_unique<PopplerDocumentReader>(std::move(doc));
}
