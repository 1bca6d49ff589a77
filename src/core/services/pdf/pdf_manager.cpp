/*
 * Stands between callers and the PDF service, the document store and the page renderer. It tracks
 * the current page, the default resolution and the sorted list of PDFs to step through. Page
 * requests that name a book or a path borrow a document from the store through resolve(); unnamed
 * ones use the service's loaded document. The manager holds keys and aliases for recently used
 * documents, not the documents themselves. Changes are announced by signals, sent after the state
 * they report has been updated.
 */
#include "core/services/pdf/pdf_manager.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/document_store.h"
#include "core/services/pdf/page_render_service.h"
#include "core/services/pdf/pdf_document.h"
#include "core/services/pdf/pdf_service.h"
#include "core/services/resources/resource_file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

static Logger& logger = get_logger("core.services.pdf.pdf_manager");

namespace {

// canonicalFilePath() follows links but is empty for a file that does not exist; the absolute path
// stands in then, so two missing files do not compare equal as empty strings.
QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

PDFManager::PDFManager(PDFService& service, DocumentStore& store, PageRenderService& renders, QObject* parent)
    : QObject(parent), m_service(&service), m_store(&store), m_renders(&renders)
{
    connect(m_service, &PDFService::document_changed, this, &PDFManager::document_changed);
    connect(m_service, &PDFService::pdf_loaded, this, [this](int count) {
        // Page and index are set before the signals go out, so a slot that asks the manager sees
        // the new document's state. The signal is emitted directly because set_page(0) would stay
        // silent when the page was already 0.
        m_current_page = 0;
        m_current_pdf_index = index_of_current();
        emit page_changed(0);
        emit pdf_loaded(count);
    });
}

PDFManager::~PDFManager() = default;

void PDFManager::set_case_folder(const QString& folder)
{
    m_case_folder = folder;
    // The list belongs to the case it was built for.
    m_pdf_list.clear();
    // An index into the cleared list would point at nothing; -1 stands for no entry until the list
    // is built again.
    m_current_pdf_index = -1;
}

void PDFManager::set_exhibit_paths_provider(ExhibitPaths provider) { m_exhibit_paths = std::move(provider); }

void PDFManager::set_workbench_folder(const QString& folder)
{
    m_workbench_folder = folder;
    m_service->set_workbench_folder(folder);
}

// Turns a path or a book id into a borrowed document. The path wins when both are given, and that
// call also records the id as an alias, so later calls can pass the id alone. An id never seen
// with a path resolves to an empty handle.
DocumentHandle PDFManager::resolve(const QString& book_id, const QString& path)
{
    QString key;
    if (!path.isEmpty())
        key = document_key::key_for(path);
    else if (!book_id.isEmpty())
        key = m_aliases.value(book_id);
    if (key.isEmpty())
        return {};
    const bool known = m_cache.contains(key);
    if (!known && path.isEmpty())
        return {};
    // The key is the absolute path, so an alias-only caller reaches the file too.
    DocumentHandle handle = m_store->acquire(path.isEmpty() ? key : path);
    // A failed open returns before the lists are touched, so a bad path neither pushes out a good
    // key nor leaves an alias.
    if (!handle.document())
        return {};
    // Removing and appending moves the key to the back, which keeps the list in order of last use.
    // With A, B, C held, asking for A gives B, C, A, and B is the next to go.
    m_cache.removeOne(key);
    m_cache.append(key);
    if (!book_id.isEmpty())
        m_aliases.insert(book_id, key);
    while (m_cache.size() > DOC_CACHE_MAX) {
        const QString evicted = m_cache.takeFirst();
        // Several book ids may share one document, so the whole map is searched. erase() returns
        // the next iterator; advancing after it as well would skip an entry.
        for (auto it = m_aliases.begin(); it != m_aliases.end();) {
            if (it.value() == evicted)
                it = m_aliases.erase(it);
            else
                ++it;
        }
    }
    return handle;
}

// The handle is handed out through borrow so that it lives in the caller's frame for as long as
// the raw pointer is used.
PdfDocument* PDFManager::document_for(const QString& book_id, const QString& path, DocumentHandle& borrow,
                                      bool& refused)
{
    const bool named = !book_id.isEmpty() || !path.isEmpty();
    if (named)
        borrow = resolve(book_id, path);
    PdfDocument* doc = named ? borrow.document() : m_service->doc();
    // Tells a named document that cannot be had from a request that named none. Using the
    // service's document for the former would return a page of the wrong file.
    refused = named && !doc;
    if (refused)
        logger.warning(QStringLiteral("PDF render: could not resolve document (book_id=%1 path=%2); refusing "
                                      "singleton fallback")
                           .arg(book_id.isEmpty() ? QString::fromLatin1(REDACTED_NONE) : book_id, redact_path(path)));
    return doc;
}

bool PDFManager::annotations_shown(int page, const QString& book_id, const QString& path) const
{
    // With no visibility function set, annotations are shown. An empty path is asked about as the
    // service's current file.
    return m_visibility ? m_visibility(path.isEmpty() ? m_service->pdf_file_path() : path, page, book_id) : true;
}

QByteArray PDFManager::get_page_as_image(int page, std::optional<double> dpi, const QString& book_id,
                                         const QString& path, std::optional<bool> show_annotations)
{
    const double render_dpi = dpi.value_or(m_default_dpi);
    bool refused = false;
    DocumentHandle borrow;
    PdfDocument* doc = document_for(book_id, path, borrow, refused);
    if (refused)
        return {};
    const bool show = show_annotations.value_or(annotations_shown(page, book_id, path));
    return m_service->get_page_as_image(page, render_dpi, doc, show);
}

QImage PDFManager::get_page_qimage(int page, std::optional<double> dpi, const QString& book_id, const QString& path,
                                   std::optional<bool> show_annotations)
{
    const double render_dpi = dpi.value_or(m_default_dpi);
    bool refused = false;
    DocumentHandle borrow;
    PdfDocument* doc = document_for(book_id, path, borrow, refused);
    // The null test covers both a refused document and an unnamed request with nothing loaded.
    if (!doc || page < 0 || page >= doc->page_count())
        return {};
    const bool show = show_annotations.value_or(annotations_shown(page, book_id, path));
    // The key is built from the document's own path, since the path argument may be empty when a
    // book id or the loaded document was meant.
    return m_renders->render_now(PageRenderKey::of(doc->path(), page, render_dpi, show), doc);
}

QList<QByteArray> PDFManager::get_any_pdf_thumbnails(const QString& filepath, double dpi) const
{
    return m_service->get_any_pdf_thumbnails(filepath, dpi);
}

void PDFManager::set_default_dpi(int dpi)
{
    // Setting the same value again sends no signal, so listeners are not made to render for
    // nothing.
    if (dpi == m_default_dpi)
        return;
    m_default_dpi = dpi;
    emit dpi_changed(dpi);
}

void PDFManager::set_page(int page, bool force)
{
    const int count = m_service->get_total_pages();
    // -1 passes although it is no page index; otherwise the page must lie within 0 to count - 1.
    // next_page() relies on this check to stop at the last page.
    if (page != -1 && (page < 0 || page >= count))
        return;
    if (page == m_current_page && !force)
        return;
    m_current_page = page;
    emit page_changed(page);
}

void PDFManager::next_page() { set_page(m_current_page + 1); }

void PDFManager::previous_page()
{
    // set_page() accepts -1, so without this test stepping back from page 0 would land on -1
    // instead of staying.
    if (m_current_page <= 0)
        return;
    set_page(m_current_page - 1);
}

void PDFManager::refresh_pdf_list()
{
    QStringList list;
    // A set case folder decides alone: the workbench is not scanned even when the case yields no
    // exhibits.
    if (!m_case_folder.isEmpty()) {
        const QStringList relative = m_exhibit_paths ? m_exhibit_paths() : QStringList();
        for (const QString& rel : relative) {
            const QString abs = rel.isEmpty()
                ? QString()
                : resource_file_system::get_safe_path(m_case_folder, rel).value_or(QString());
            if (abs.isEmpty()) {
                // An empty path, or one get_safe_path() gives no answer for, is logged and
                // skipped. An accepted path with no file behind it is left out without a warning.
                logger.warning(QStringLiteral("Skipping exhibit with out-of-project path: %1").arg(redact_path(rel)));
                continue;
            }
            if (QFileInfo(abs).isFile())
                list.append(abs);
        }
    } else if (!m_workbench_folder.isEmpty() && QFileInfo(m_workbench_folder).isDir()) {
        QDirIterator it(m_workbench_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                list.append(QFileInfo(file).absoluteFilePath());
        }
    }
    // Sorting gives the stepping order and must come before the index is looked up, since the
    // index counts positions in the sorted list.
    std::sort(list.begin(), list.end());
    m_pdf_list = list;
    m_current_pdf_index = index_of_current();
}

// Looks for the same file first, with links resolved on both sides. Failing that, it takes the
// first entry with the same file name and the same size.
int PDFManager::index_of_current() const
{
    const QString current = m_service->pdf_file_path();
    if (current.isEmpty())
        return -1;
    const QString target = resolved(current);
    for (int i = 0; i < m_pdf_list.size(); ++i) {
        if (resolved(m_pdf_list.at(i)) == target)
            return i;
    }
    // A file dropped into the case is shown from where it was dropped until
    // its copy in the case lands: that copy is where it stands in the list.
    const QFileInfo shown(current);
    if (!shown.isFile())
        return -1;
    for (int i = 0; i < m_pdf_list.size(); ++i) {
        const QFileInfo listed(m_pdf_list.at(i));
        if (listed.fileName() == shown.fileName() && listed.size() == shown.size())
            return i;
    }
    return -1;
}

void PDFManager::go_to_document(int step)
{
    // Read afresh at each step: exhibits land after the list was first
    // built, and the document shown may have changed under the index.
    refresh_pdf_list();
    const int n = int(m_pdf_list.size());
    if (n == 0)
        return;
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder. With 3 files at index 0, a step of -1 gives (-1 + 3) % 3 = 2, the last file; from
    // 2, a step of 1 gives 0.
    const int index = ((m_current_pdf_index + step) % n + n) % n;
    // With a single file in the list the step wraps onto the file already shown, which is not
    // loaded again.
    if (index == m_current_pdf_index)
        return;
    const QString path = m_pdf_list.at(index);
    m_service->load_pdf(path);
    emit document_changed(path);
}

void PDFManager::next_document() { go_to_document(1); }

void PDFManager::previous_document() { go_to_document(-1); }

void PDFManager::load_pdf(const QString& path)
{
    if (path.isEmpty()) {
        close_pdf();
        return;
    }
    m_service->load_pdf(path);
}

void PDFManager::close_pdf()
{
    // The documents are the store's; it closes them when the case closes.
    m_cache.clear();
    m_aliases.clear();
    // The service closes its document before pdf_closed goes out, so listeners are told after the
    // fact.
    m_service->close_pdf();
    emit pdf_closed();
}

bool PDFManager::is_pdf_loaded() const { return m_service->is_pdf_loaded(); }

int PDFManager::get_total_pages() const { return m_service->get_total_pages(); }

QString PDFManager::get_last_directory() const { return m_service->get_last_directory(); }

bool PDFManager::is_cached(const QString& path) const
{
    // Reports whether the key is among the recently resolved ones. It opens nothing and does not
    // change the order of use.
    const QString key = document_key::key_for(path);
    return m_cache.contains(key);
}
