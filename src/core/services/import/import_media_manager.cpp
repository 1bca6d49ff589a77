/*
 * Reads a path as a picture or as one page of a document and returns a pixmap, with a null one for
 * whatever cannot be shown. Picture files are loaded directly; the rest goes to the file loader,
 * whose own pixmap is taken if it has one and whose document is otherwise rendered here.
 * Exceptions are logged with redacted paths and end in a null pixmap.
 */
#include "core/services/import/import_media_manager.h"

#include "core/case/file_format_registry.h"
#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/runtime/resolution.h"
#include "core/services/import/selectable_image_item.h"
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/pdf_document.h"

#include <QFileInfo>

namespace {

Logger& logger = get_logger("core.services.import.import_media_manager");

// The page a "#page=N" suffix names, counted from 0: N - 1, which is -1 for
// "#page=0" (no such page). None without a numeric suffix.
std::optional<int> suffix_page(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1String("#page="));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    // For "a.pdf#page=12" the suffix starts at 5, the text from 11 on is "12" and the result is
    // 11.
    const int n = path.mid(at + 6).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n - 1;
}

} // namespace

ImportMediaManager::ImportMediaManager(FileLoader* loader, QObject* parent) : QObject(parent), m_loader(loader) {}

FileLoader* ImportMediaManager::file_loader() const { return m_loader.data(); }

void ImportMediaManager::set_file_loader(FileLoader* loader) { m_loader = loader; }

QPixmap ImportMediaManager::import_from_path(const QString& path, std::optional<int> page_number) const
{
    if (path.isEmpty())
        return {};
    FileLoader* loader = file_loader();
    if (!loader)
        return {};
    try {
        const QString file = FileLoader::parse_virtual_path(path).first;
        // Pictures are measured from their header before anything is decoded.
        if (file_format_registry::kind_for(path) == FormatKind::IMAGE && QFileInfo(file).isFile())
            return SelectableImageItem::load_picture(file);

        // A call without a page asks the loader for page 0; the suffix is looked at only below, if
        // a document comes back.
        const LoadedFile loaded = loader->load_file(path, page_number.value_or(0), false);
        if (!loaded.pixmap.isNull())
            return loaded.pixmap;
        if (!loaded.document)
            return {};

        // A given page wins over the suffix. "#page=0" gives -1, which fails the range check, so
        // the pixmap stays null.
        int page = 0;
        if (page_number)
            page = *page_number;
        else if (const std::optional<int> from_suffix = suffix_page(path))
            page = *from_suffix;
        QPixmap pixmap;
        if (page >= 0 && page < loaded.document->page_count()) {
            // Has its own handler so that a page that fails to render still reaches the close()
            // below.
            try {
                pixmap.loadFromData(loaded.document->render_page_png(page, resolution::IMPORT_DPI), "PNG");
            } catch (const std::exception& e) {
                logger.error(QStringLiteral("rendering page %1 of %2 failed: %3")
                                 .arg(page)
                                 .arg(redact_path(file), redact_text(QString::fromUtf8(e.what()))));
                pixmap = QPixmap();
            }
        }
        // A document other than the loader's current one is closed here; the current one stays
        // open for the loader.
        if (loaded.document != loader->get_current_document())
            loaded.document->close();
        return pixmap;
    } catch (const std::exception& e) {
        logger.error(
            QStringLiteral("import of %1 failed: %2").arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
    }
    return {};
}
