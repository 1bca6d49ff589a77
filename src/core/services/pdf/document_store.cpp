/*
 * Maps each path to a key, keeps one open document per key and leaves the counting to the ledger.
 * acquire() opens a file or shares the open one; a handle's release comes back through
 * release_key, and sweep() then closes the oldest idle documents beyond the cap. m_docs and the
 * ledger must change together, which is why closing a single document goes through close_key.
 */
#include "core/services/pdf/document_store.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_document.h"

#include <exception>

static Logger& logger = get_logger("core.services.pdf.document_store");

DocumentStore::DocumentStore(int max_idle, Opener opener) : m_ledger(max_idle), m_opener(std::move(opener)) {}

DocumentStore::~DocumentStore()
{
    for (const auto& doc : std::as_const(m_docs)) {
        if (doc)
            doc->close();
    }
}

DocumentHandle DocumentStore::acquire(const QString& path)
{
    // The empty key makes the handle's release() skip the store, since nothing was counted.
    if (path.isEmpty())
        return DocumentHandle(this, QString(), nullptr);
    const QString key = document_key::key_for(path);
    if (auto it = m_docs.constFind(key); it != m_docs.constEnd()) {
        m_ledger.acquire(key);
        return DocumentHandle(this, key, it.value());
    }
    // Counted before opening; the drop() below takes the count back if no document results.
    m_ledger.acquire(key);
    std::shared_ptr<PdfDocument> doc;
    try {
        doc = m_opener ? m_opener(path) : open_pdf(path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DocumentStore: could not open %1 — %2")
                           .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("DocumentStore: could not open %1 — unknown error").arg(redact_path(path)));
    }
    // A failed open is not remembered, so the next acquire() of this path tries again. The caller
    // gets a handle whose document() is null.
    if (!doc) {
        m_ledger.drop(key);
        return DocumentHandle(this, QString(), nullptr);
    }
    m_docs.insert(key, doc);
    sweep();
    return DocumentHandle(this, key, doc);
}

void DocumentStore::release_key(const QString& key)
{
    m_ledger.release(key);
    sweep();
}

void DocumentStore::close_key(const QString& key)
{
    // The entry leaves both the map and the ledger before close() runs, so an error while closing
    // cannot leave a half-closed document to be handed out again.
    std::shared_ptr<PdfDocument> doc = m_docs.take(key);
    m_ledger.drop(key);
    if (!doc)
        return;
    try {
        doc->close();
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DocumentStore: error closing %1 — %2")
                           .arg(redact_path(key), redact_text(QString::fromUtf8(e.what()))));
    }
}

void DocumentStore::sweep()
{
    // to_evict() returns its own list, so close_key can change the idle queue during the loop.
    // With a cap of 8 and nine idle documents, the oldest one is closed.
    for (const QString& key : m_ledger.to_evict())
        close_key(key);
}

QStringList DocumentStore::close_all()
{
    // The keys are copied first because close_key removes entries from m_docs. Held documents stay
    // open and are reported.
    const QStringList keys = m_docs.keys();
    for (const QString& key : keys) {
        if (!m_ledger.is_live(key))
            close_key(key);
    }
    const QStringList held = m_ledger.live_keys();
    if (!held.isEmpty())
        logger.warning(QStringLiteral("DocumentStore: %1 document(s) still held at close_all").arg(held.size()));
    return held;
}

bool DocumentStore::is_open(const QString& path) const { return m_docs.contains(document_key::key_for(path)); }

int DocumentStore::refcount(const QString& path) const { return m_ledger.refcount(document_key::key_for(path)); }
