/*
 * Loads files by kind and renders single PDF pages for placement. load_file takes the file part of
 * a virtual path, checks that the file exists and hands it to the loader for its kind; a kind
 * without a loader ends in loading_error. The loaders share m_current and m_current_path, replace
 * them only when make_current is set, and announce the new state through file_loaded. Page renders
 * use the current document when the path matches it, otherwise one borrowed from the store for
 * that call, and leave the current document as it was.
 */
#include "core/services/pdf/file_loader.h"
#include "core/services/pdf/page_render_service.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/engines/pdf/virtual_page_path.h"
#include "core/pictures/picture_reader.h"
#include "core/runtime/translation.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_handoff_cache.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <exception>

static Logger& logger = get_logger("core.services.pdf.file_loader");

namespace {

// Gives relative and absolute spellings of a path one form, so they compare equal. Symbolic links
// are not resolved.
QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Only the part after the last dot counts: "scan.v2.PDF" gives ".pdf". A name without a suffix
// gives an empty string, not a lone dot.
QString dotted_suffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
}

} // namespace

FileLoader::FileLoader(DocumentStore& store, PdfHandoffCache& handoff, PageRenderService& renders, QObject* parent)
    : QObject(parent),
      m_store(&store),
      m_handoff(&handoff),
      m_renders(&renders),
      m_kind_for(&FileLoader::default_kind_for)
{
}

FileLoader::~FileLoader()
{
    // Closed explicitly because load_pdf and get_current_document hand out shared pointers: while
    // a caller still holds one, releasing ours would not destroy the document.
    if (m_current)
        m_current->close();
}

QString FileLoader::kind_value(FormatKind kind)
{
    switch (kind) {
    case FormatKind::Document:
        return QStringLiteral("document");
    case FormatKind::Image:
        return QStringLiteral("image");
    case FormatKind::Video:
        return QStringLiteral("video");
    case FormatKind::Audio:
        return QStringLiteral("audio");
    case FormatKind::Transcript:
        return QStringLiteral("transcript");
    case FormatKind::Project:
        return QStringLiteral("project");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return {};
}

std::optional<FileLoader::FormatKind> FileLoader::default_kind_for(const QString& path)
{
    // Built on the first call and deliberately never freed, so no destructor runs at exit while a
    // late caller might still look something up.
    static const QHash<QString, FormatKind>* const table = [] {
        auto* t = new QHash<QString, FormatKind>;
        for (const char* e : {"pdf"})
            t->insert(QLatin1String(e), FormatKind::Document);
        for (const char* e : {"png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp"})
            t->insert(QLatin1String(e), FormatKind::Image);
        for (const char* e : {"mp4", "mov", "avi", "mkv", "wmv", "m4v", "mpg", "mpeg", "webm"})
            t->insert(QLatin1String(e), FormatKind::Video);
        for (const char* e : {"mp3", "wav", "m4a", "aac", "flac", "ogg", "wma"})
            t->insert(QLatin1String(e), FormatKind::Audio);
        for (const char* e : {"txt", "ptf"})
            t->insert(QLatin1String(e), FormatKind::Transcript);
        t->insert(QStringLiteral("qhproj"), FormatKind::Project);
        return t;
    }();
    // The table's keys are lower case, so the suffix is lowered to match: "Photo.JPG" is looked up
    // as "jpg" and gives Image. A missing or unlisted suffix gives nullopt.
    const auto it = table->constFind(QFileInfo(path).suffix().toLower());
    if (it == table->constEnd())
        return std::nullopt;
    return it.value();
}

std::pair<QString, int> FileLoader::parse_virtual_path(const QString& path) { return virtual_page_path::parse(path); }

LoadedFile FileLoader::load_file(const QString& path, int /*page_index*/, bool make_current)
{
    // An empty path is no error: it returns a null result without a signal, unlike a missing file.
    if (path.isEmpty())
        return {};
    const QString file_path = parse_virtual_path(path).first;
    // isFile() also turns away directories, which are reported as not found.
    if (!QFileInfo(file_path).isFile()) {
        emit loading_error(qh::tr("File not found: {file_path}", {{QStringLiteral("file_path"), file_path}}));
        return {};
    }
    // Calling an empty std::function would throw, so the built-in table stands in for it.
    const std::optional<FormatKind> kind = m_kind_for ? m_kind_for(file_path) : default_kind_for(file_path);
    const QString ext = dotted_suffix(file_path);
    if (!kind) {
        emit loading_error(qh::tr("Unsupported file type: {ext}", {{QStringLiteral("ext"), ext}}));
        return {};
    }
    // Only one half of LoadedFile is filled: the document for a PDF, the pixmap for an image or
    // video.
    switch (*kind) {
    case FormatKind::Document:
        return {load_pdf(file_path, make_current), {}};
    case FormatKind::Image:
        return {nullptr, load_image(file_path, make_current)};
    case FormatKind::Video:
        return {nullptr, load_video_placeholder(file_path, make_current)};
    // Audio, transcript and project files are known kinds but have no loader here: "talk.mp3"
    // reaches the message below with kind "audio" and ext ".mp3".
    default:
        break;
    }
    emit loading_error(qh::tr("FileLoader has no loader for {kind} files ({ext}); this format is imported "
                              "through ImportService, not load_file",
                              {{QStringLiteral("kind"), kind_value(*kind)}, {QStringLiteral("ext"), ext}}));
    return {};
}

std::shared_ptr<PdfDocument> FileLoader::load_pdf(const QString& path, bool make_current)
{
    try {
        const QString abs = absolute(path);
        // Asking again for the current file returns the same instance, whatever make_current says,
        // and emits no file_loaded.
        if (m_current && absolute(m_current_path) == abs)
            return m_current;
        // The old document goes before the new one is opened. If opening then throws, there is no
        // current document and the path is empty.
        if (make_current && m_current) {
            m_current->close();
            m_current.reset();
            m_current_path.clear();
        }
        // A document opened ahead is taken first; the file is opened here only when the cache has
        // none under this absolute path.
        std::shared_ptr<PdfDocument> doc = m_handoff ? m_handoff->get_preloaded_doc(abs) : nullptr;
        if (!doc)
            doc = open_pdf(abs);
        // Both members are set before the signal, so a slot that asks for the current document or
        // path sees the new ones.
        if (make_current) {
            m_current = doc;
            m_current_path = abs;
            emit file_loaded({doc, {}});
        }
        return doc;
    } catch (const std::exception& e) {
        // Exception text can carry a file path, so it is redacted before it reaches the message.
        emit loading_error(
            qh::tr("Error loading PDF: {e}", {{QStringLiteral("e"), redact_text(QString::fromUtf8(e.what()))}}));
    }
    return nullptr;
}

QPixmap FileLoader::load_image(const QString& path, bool make_current)
{
    try {
        const QPixmap pixmap = QPixmap::fromImage(picture_reader::read(path).image);
        // The reader can fail in two ways, by throwing or by giving a null image; each gets its
        // own message, and both return a null pixmap.
        if (pixmap.isNull()) {
            emit loading_error(qh::tr("Failed to load image: {file_path}", {{QStringLiteral("file_path"), path}}));
            return {};
        }
        if (make_current) {
            m_current_path = path;
            emit file_loaded({nullptr, pixmap});
        }
        return pixmap;
    } catch (const std::exception& e) {
        emit loading_error(
            qh::tr("Error loading image: {e}", {{QStringLiteral("e"), redact_text(QString::fromUtf8(e.what()))}}));
    }
    return {};
}

QPixmap FileLoader::load_video_placeholder(const QString& path, bool make_current)
{
    QPixmap pixmap(320, 180);
    pixmap.fill(QColor(QStringLiteral("#2b2b2b")));
    {
        // The inner block ends the painter before the pixmap is handed on, as a pixmap should not
        // be copied while it is being painted.
        QPainter painter(&pixmap);
        painter.setPen(Qt::white);
        // An outline covers one pixel more than its width and height, so 319 by 179 puts the far
        // edges on the last column and row of 320 by 180.
        painter.drawRect(0, 0, 319, 179);
        painter.setBrush(Qt::white);
        // The play triangle spans x 140 to 180 and y 70 to 110, centred on (160, 90), the middle
        // of the card.
        painter.drawPolygon(QPolygonF({QPointF(140, 70), QPointF(180, 90), QPointF(140, 110)}));
        painter.setFont(QFont(QStringLiteral("Arial"), 10));
        painter.drawText(QRect(10, 140, 300, 30), Qt::AlignCenter, QFileInfo(path).fileName());
    }
    if (make_current) {
        m_current_path = path;
        emit file_loaded({nullptr, pixmap});
    }
    return pixmap;
}

QPixmap FileLoader::render_pdf_page(const QString& path, int page_index, double zoom)
{
    const QImage image = render_pdf_page_image(path, page_index, zoom);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QImage FileLoader::render_pdf_page_image(const QString& path, int page_index, double zoom)
{
    const QString abs = absolute(path);
    try {
        // Declared outside the branch so that a borrowed document stays held until the render has
        // finished.
        DocumentHandle handle;
        PdfDocument* doc = nullptr;
        if (m_current && absolute(m_current_path) == abs) {
            doc = m_current.get();
        } else {
            handle = m_store->acquire(abs);
            doc = handle.document();
        }
        // Pages count from 0: with 5 pages, 0 to 4 pass and 5 gives a null image.
        if (!doc || page_index < 0 || page_index >= doc->page_count())
            return {};
        // Through the render cache: the page item placed next finds this render.
        return m_renders->render_now(PageRenderKey::of(abs, page_index, resolution::LOGICAL_DPI * zoom, true), doc);
    } catch (const std::exception& e) {
        // A failed render is only logged, with the path redacted; no loading_error is emitted and
        // the caller gets a null image.
        logger.warning(QStringLiteral("FileLoader: Failed to render PDF page %1 from %2: %3")
                           .arg(page_index)
                           .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
    }
    return {};
}

void FileLoader::close_current_document()
{
    if (m_current)
        m_current->close();
    m_current.reset();
    m_current_path.clear();
    // The empty result tells listeners that nothing is current. It is sent even when nothing was
    // open.
    emit file_loaded({});
}
