/*
 * Keeps a short queue of PDF documents opened ahead of use, each under the key that document_key
 * derives from its path. Preloading appends at the back and closes from the front once the cap is
 * passed. Claiming removes the entry, so neither eviction nor clear_cache() can close a document
 * that a caller has taken.
 */
#include "core/services/pdf/pdf_handoff_cache.h"

#include "core/diagnostics/logger.h"
#include "core/diagnostics/redaction.h"
#include "core/services/pdf/document_key.h"
#include "core/services/pdf/pdf_document.h"

#include <QFileInfo>
#include <exception>

static Logger& logger = get_logger("core.services.pdf.pdf_handoff_cache");

PdfHandoffCache::~PdfHandoffCache() { clear_cache(); }

void PdfHandoffCache::preload_file(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // The suffix is compared in lower case, so a name ending in .PDF is accepted too.
    if (!info.exists() || info.suffix().toLower() != QLatin1String("pdf"))
        return;
    const QString key = document_key::key_for(path);
    for (const auto& entry : std::as_const(m_preloaded_docs)) {
        if (entry.first == key)
            return; // a repeated hover keeps its place: eviction follows first opening
    }
    std::shared_ptr<PdfDocument> doc;
    try {
        doc = open_pdf(path);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("PdfHandoffCache: error pre-loading %1: %2")
                           .arg(redact_path(path), redact_text(QString::fromUtf8(e.what()))));
    }
    if (!doc)
        return;
    m_preloaded_docs.append({key, doc});
    // With a cap of 4, opening a fifth document closes the first one opened. Entries are appended
    // at the back, so the front is the oldest.
    while (m_preloaded_docs.size() > MAX_UNCLAIMED) {
        const auto oldest = m_preloaded_docs.takeFirst();
        try {
            oldest.second->close();
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("PdfHandoffCache: error closing evicted %1: %2")
                               .arg(redact_path(oldest.first), redact_text(QString::fromUtf8(e.what()))));
        }
    }
}

std::shared_ptr<PdfDocument> PdfHandoffCache::get_preloaded_doc(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    const QString key = document_key::key_for(path);
    for (qsizetype i = 0; i < m_preloaded_docs.size(); ++i) {
        if (m_preloaded_docs.at(i).first == key)
            return m_preloaded_docs.takeAt(i).second;
    }
    return nullptr;
}

void PdfHandoffCache::clear_cache()
{
    // The member is emptied before the first close, so the cache no longer lists documents that
    // are being closed.
    const auto docs = std::exchange(m_preloaded_docs, {});
    for (const auto& entry : docs) {
        // The destructor runs this too, and an exception leaving it would end the program; one
        // failed close also must not keep the rest open.
        try {
            entry.second->close();
        } catch (...) {
        }
    }
}

QStringList PdfHandoffCache::held_keys() const
{
    QStringList keys;
    for (const auto& entry : m_preloaded_docs)
        keys.append(entry.first);
    return keys;
}
