#include "core/runtime/engine_module.h"
#include "core/services/ocr/ocr_document_reader.h"
#include "core/services/ocr/ocr_module_api.h"

#include <mutex>

const OcrModuleApi* ocr_module(QString* error)
{
    static std::once_flag once;
    static const OcrModuleApi* api = nullptr;
    static QString failure;
    std::call_once(once, [] {
        QString reason;
        const auto entry = reinterpret_cast<OcrModuleEntry>(
            engine_module::resolve(QString::fromLatin1(OCR_MODULE_NAME), OCR_MODULE_ENTRY, &reason));
        const OcrModuleApi* found = entry ? entry() : nullptr;
        if (found && found->abi == OCR_MODULE_ABI)
            api = found;
        else
            failure = found ? QStringLiteral("the text recognition module is of another version") : reason;
    });
    if (!api && error)
        *error = failure;
    return api;
}

std::unique_ptr<OcrDocumentReader> open_poppler_reader(const QString& path)
{
    const OcrModuleApi* module = ocr_module();
    if (!module || !module->open_poppler_reader)
        return nullptr;
    return std::unique_ptr<OcrDocumentReader>(module->open_poppler_reader(path));
}

std::shared_ptr<DocumentTextIndex> read_text_index(const OcrReaderFactory& reader, const QString& path,
                                                   const std::atomic<bool>& stop)
{
    std::unique_ptr<OcrDocumentReader> pages = reader ? reader(path) : nullptr;
    if (!pages)
        return nullptr;
    auto index = std::make_shared<DocumentTextIndex>(pages->page_count());
    for (int i = 0; i < index->page_count(); ++i) {
        if (stop.load())
            return nullptr;
        if (index->char_count() > MAX_TEXT_INDEX_CHARS)
            break;
        try {
            if (const std::optional<text_index::PageWords> words = pages->page_words(i))
                index->set_page(i, *words);
        } catch (...) {
            // an unreadable page is searched page by page instead
        }
    }
    return index;
}
