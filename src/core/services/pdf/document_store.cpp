#include "core/services/pdf/document_store.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_document.h"

#include <exception>

static Logger& logger = get_logger("core.services.pdf.document_store");

DocumentStore::DocumentStore(int max_idle, Opener opener) : _ledger(max_idle), _opener(std::move(opener)) {}

DocumentStore::~DocumentStore()
{
    for (const auto& doc : std::as_const(_docs)) {
        if (doc)
            doc->close();
    }
}

DocumentStore* DocumentStore::get_instance()
{
    static DocumentStore* const store = new DocumentStore;
    return store;
}

DocumentHandle DocumentStore::acquire(const QString& path)
{
    if (path.isEmpty())
        return DocumentHandle(this, QString(), nullptr);
    const QString key = document_key::key_for(path);
    if (auto it = _docs.constFind(key); it != _docs.constEnd()) {
        _ledger.acquire(key);
        return DocumentHandle(this, key, it.value());
    }
    _ledger.acquire(key);
    std::shared_ptr<PdfDocument> doc;
    try {
        doc = _opener ? _opener(path) : open_pdf(path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("DocumentStore: could not open %1 — %2")
                           .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
    } catch (...) {
        logger.warning(QStringLiteral("DocumentStore: could not open %1 — unknown error").arg(redact_path(path)));
    }
    if (!doc) {
        _ledger.drop(key);
        return DocumentHandle(this, QString(), nullptr);
    }
    _docs.insert(key, doc);
    sweep();
    return DocumentHandle(this, key, doc);
}

void DocumentStore::release_key(const QString& key)
{
    _ledger.release(key);
    sweep();
}

void DocumentStore::close_key(const QString& key)
{
    std::shared_ptr<PdfDocument> doc = _docs.take(key);
    _ledger.drop(key);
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
    for (const QString& key : _ledger.to_evict())
        close_key(key);
}

QStringList DocumentStore::close_all()
{
    const QStringList keys = _docs.keys();
    for (const QString& key : keys) {
        if (!_ledger.is_live(key))
            close_key(key);
    }
    const QStringList held = _ledger.live_keys();
    if (!held.isEmpty())
        logger.warning(QStringLiteral("DocumentStore: %1 document(s) still held at close_all").arg(held.size()));
    return held;
}

bool DocumentStore::is_open(const QString& path) const { return _docs.contains(document_key::key_for(path)); }

int DocumentStore::refcount(const QString& path) const { return _ledger.refcount(document_key::key_for(path)); }
