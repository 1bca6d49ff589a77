/*
 * Reaches the PDF text reader through the separately loaded module and builds a document's word
 * index from such a reader. open_poppler_reader() takes ownership of the raw pointer the module
 * returns and gives null when the module is missing. read_text_index() works with whatever factory
 * it is given and returns null if that yields no reader or a stop is requested.
 */
#include "core/runtime/engine_module.h"
#include "core/services/ocr/ocr_document_reader.h"
#include "core/services/ocr/ocr_module_api.h"

#include <mutex>

const OcrModuleApi* ocr_module(QString* error)
{
    return engine_module::table<OcrModuleApi>(OCR_MODULE_NAME, OCR_MODULE_ENTRY, OCR_MODULE_ABI, "text recognition",
                                              error);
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
        // Checked before each page, so the last page read may carry the index past the limit; the
        // pages after it stay unset.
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
