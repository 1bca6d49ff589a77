// Poppler's side of page rendering, for pages with form fields: built as a
// module the program loads with the first such page, so a case without forms
// never loads Poppler and the libraries under it.
#include "core/services/pdf/poppler_page_module_api.h"

#include <QFile>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>
#include <mutex>

struct PopplerPageDocument
{
    std::unique_ptr<poppler::document> doc;
};

namespace {

void quiet(const std::string&, void*) {}

PopplerPageDocument* open_document(const QString& path)
{
    static std::once_flag silenced;
    // Damaged files are common in a case; their complaints belong in our log, not on stderr.
    std::call_once(silenced, [] { poppler::set_debug_error_function(&quiet, nullptr); });
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!doc || doc->is_locked())
        return nullptr;
    return new PopplerPageDocument{std::move(doc)};
}

void close_document(PopplerPageDocument* doc) { delete doc; }

void free_image(void* image) { delete static_cast<poppler::image*>(image); }

QImage render(PopplerPageDocument* doc, int page, double dpi, const QSize& size)
{
    if (!doc || page < 0 || page >= doc->doc->pages() || size.isEmpty() || !(dpi > 0))
        return {};
    const std::unique_ptr<poppler::page> p(doc->doc->create_page(page));
    if (!p)
        return {};
    // pdftoppm's settings: anti-aliased shapes and text on white paper.
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    auto image = std::make_unique<poppler::image>(
        renderer.render_page(p.get(), dpi, dpi, 0, 0, size.width(), size.height()));
    if (!image->is_valid() || image->width() != size.width() || image->height() != size.height())
        return {};
    // The picture keeps Poppler's buffer: no copy of a full page.
    uchar* bits = reinterpret_cast<uchar*>(image->data());
    const int stride = image->bytes_per_row();
    QImage out(bits, size.width(), size.height(), stride, QImage::Format_RGB32, &free_image, image.get());
    if (out.isNull())
        return {};
    image.release();
    return out;
}

} // namespace

extern "C" Q_DECL_EXPORT const PopplerPageModuleApi* qh_poppler_page_module_api()
{
    static const PopplerPageModuleApi api{POPPLER_PAGE_MODULE_ABI, &open_document, &close_document, &render};
    return &api;
}
